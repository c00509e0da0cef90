// Runs a piece of a test where files can really be made unreadable. Root reads every file
// whatever its permissions say, and the tests run as root on the project's machines, so the
// piece runs in a child process that has left root for the user "nobody" first; run by any
// other user, the child stays that user. Either way its permissions are checked by the kernel
// as a student's would be.
#pragma once

#include <functional>
#include <string>

// Runs `body` in a child process without root's privileges, in a fresh folder of its own
// (its working directory, removed afterwards), and returns the text `body` returned; or a
// line that says why it could not run, which no test expects.
std::string RunWithoutPrivileges(const std::function<std::string()>& body);

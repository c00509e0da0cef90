// Captures what a call writes to standard output and standard error.
//
// Works at the file-descriptor level, so printf, std::cout, std::cerr and fprintf(stderr)
// are all caught, in the order they reached each stream.
#pragma once

#include <functional>
#include <string>

struct CapturedOutput {
    std::string out;  // standard output
    std::string err;  // standard error
};

CapturedOutput CaptureOutput(const std::function<void()>& call);

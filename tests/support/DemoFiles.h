// Where the demo's tests find their files: the demo's run directory (its working directory,
// with the GLSL files and the textures) and the reference pictures of the scene.
#pragma once

#include <string>

// PHONG_RUN_DIR, else the run directory of the build the test belongs to (for a test binary
// started by hand). Never the current directory: a test runs in its own scratch directory.
std::string DemoRunDirectory();

// Empty when `dir` holds every file the demo reads at start; else a message that names the
// directory, the missing files and how to provide them.
std::string MissingRunFiles(const std::string& dir = DemoRunDirectory());

// The whole text of `file` in the run directory as the demo ships it ("Lumora.glsl"); "" when
// it cannot be read.
std::string RunFileText(const std::string& file);

// A fresh copy of the run directory, named `name`, in the current directory: for a test that
// removes or breaks a file in it. Its path.
std::string CopyOfRunDirectory(const std::string& name);

// The reference picture tests/app/reference/<name>.png.
std::string ReferencePath(const std::string& name);

// Which OpenGL context the demo runs on.
//
// The window is first made with no hints, so the context is whatever the driver gives by
// default. Where that is older than OpenGL 3.1, which the shaders need, the demo asks for a
// 3.3 core forward-compatible context instead: macOS, for one, gives 2.1 unless a core
// profile is asked for. The first window is kept until the core one exists: where no core
// context can be made, the demo goes on with the default one, which may well run the scene.
#pragma once

#include <string>

struct GlContextChoice {
    bool makeCoreContext = false;  // try a window with core hints in place of the first one
    std::string notice;            // the line for standard error when it does; else empty
    std::string keepNotice;        // the line for standard error when that try fails; or empty
};

// The choice for a default context of OpenGL major.minor, as the window library reports it.
GlContextChoice ChooseGlContext(int major, int minor);

// Sets the window hints of the 3.3 core forward-compatible context, for the next window.
void HintCoreGlContext();

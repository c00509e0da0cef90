// Which OpenGL context the demo runs on.
//
// The window is first made with no hints, so the context is whatever the driver gives by
// default. Where that is older than OpenGL 3.1, which the shaders need, the demo asks for a
// 3.3 core forward-compatible context instead: macOS, for one, gives 2.1 unless a core
// profile is asked for.
#pragma once

#include <string>

struct GlContextChoice {
    bool makeCoreContext = false;  // destroy the first window and make one with core hints
    std::string notice;            // the line for standard error when it does; else empty
};

// The choice for a default context of OpenGL major.minor, as the window library reports it.
GlContextChoice ChooseGlContext(int major, int minor);

// Sets the window hints of the 3.3 core forward-compatible context, for the next window.
void HintCoreGlContext();

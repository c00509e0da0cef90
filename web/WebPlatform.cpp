// WebPlatform: the demo in the browser (app/Platform.h), and the page's view of its state.
#include "web/WebPlatform.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/Controls.h"
#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/Platform.h"
#include "app/scene/SceneSetup.h"

namespace {

GLFWwindow* demoWindow = nullptr;

// The page's side (web/page.js): each call tells it one thing, when it listens.
EM_JS(void, TellPageStarted, (), {
    if (Module.onDemoStarted)
        Module.onDemoStarted();
});
EM_JS(void, TellPageState, (), {
    if (Module.onDemoState)
        Module.onDemoState();
});
// Emscripten's GLFW listens for keys on the whole window, and cancels Tab: a demo running
// anywhere on the page would take every key and keep the focus. Its key listeners move to the
// canvas, so that the demo hears keys only while the canvas has the focus, and Tab is left to
// the browser, which moves the focus on. (The listeners' release on glfwTerminate then finds
// nothing on the window; the canvas's stay, and do nothing once GLFW has no window.)
EM_JS(void, TakeKeysFromCanvasOnly, (), {
    var canvas = Module.canvas;
    var listeners = {keydown : GLFW.onKeydown, keypress : GLFW.onKeyPress, keyup : GLFW.onKeyup};
    Object.keys(listeners).forEach(function(type) {
        window.removeEventListener(type, listeners[type], true);
        canvas.addEventListener(
            type,
            function(event) {
                if (event.key != 'Tab') {
                    listeners[type](event);
                }
            },
            true);
    });
});
EM_JS(void, TellPageEnded, (), {
    if (Module.onDemoEnded)
        Module.onDemoEnded();
});

}  // namespace

// The page shows standard error as it comes, line by line (web/page-lines.js).
void OnGlfwError(int /*code*/, const char* description) {
    std::fputs(description, stderr);
}

// The "Phong Demo" canvas with its context; a page always gets WebGL 2, so there is no
// context to choose (WebPlatform.h).
GLFWwindow* CreateDemoWindow() {
    return glfwCreateWindow(windowWidth, windowHeight, "Phong Demo", nullptr, nullptr);
}

// No loader runs in a browser.
std::string LoaderLine() {
    return "Using no OpenGL loader: the calls are Emscripten's WebGL 2 bindings.\n";
}

std::string AddedKeysLine() {
    return "";  // the page's key panel lists every key
}

// The page reads the values itself, from the parameter table (WebParameters.cpp).
void ShowStateOnPage() {
    TellPageState();
}

namespace {

// The key callback in the browser: the demo's own, then the panel.
void OnKeyInBrowser(GLFWwindow* window, int key, int scancode, int action, int mods) {
    OnKey(window, key, scancode, action, mods);
    if (action != GLFW_RELEASE) {
        ShowStateOnPage();
    }
}

// One turn of the desktop loop: the close flag, a frame, the swap. The wait for events is
// the time until the browser calls again.
void BrowserFrame() {
    if (glfwWindowShouldClose(demoWindow)) {
        emscripten_cancel_main_loop();
        glfwTerminate();
        TellPageEnded();
        return;
    }
    // Before the frame's drawing, which clears it: what is drawn into the drawing buffer
    // after a frame would be shown with it.
    PrepareOtherShadingModels();
    RenderDemoFrame();  // the probe reads the frame back while it is still the drawing buffer's
    glfwSwapBuffers(demoWindow);
}

}  // namespace

void RunFrameLoop(GLFWwindow* window) {
    demoWindow = window;
    glfwSetKeyCallback(window, OnKeyInBrowser);
    TakeKeysFromCanvasOnly();
    // The page now sizes the canvas as it is shown, through the framebuffer-size callback.
    TellPageStarted();
    ShowStateOnPage();
    emscripten_set_main_loop(BrowserFrame, 0, true);  // 0: at the display's refresh rate
}

// --- Called by the page ---------------------------------------------------------------------
extern "C" {

// A key pressed and released, as from the keyboard: the panel's buttons send their keys here.
EMSCRIPTEN_KEEPALIVE void PhongWebPressKey(int key, int mods) {
    if (demoWindow == nullptr) {
        return;  // not running (yet, or any more)
    }
    OnKeyInBrowser(demoWindow, key, 0, GLFW_PRESS, mods);
    OnKeyInBrowser(demoWindow, key, 0, GLFW_RELEASE, mods);
}

// Stops the animation with its clock at `clock` (in [0, 1)): a still picture of a known
// moment, as the page's ?clock= asks for. May come before main; the clock is kept.
EMSCRIPTEN_KEEPALIVE void PhongWebStopClockAt(double clock) {
    runAnimation = false;
    animationClock = clock - std::floor(clock);
    if (demoWindow != nullptr) {
        ShowStateOnPage();
    }
}

}  // extern "C"

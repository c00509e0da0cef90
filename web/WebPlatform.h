// WebPlatform: what the browser build of the demo does differently from the desktop.
//
// The browser build (web/CMakeLists.txt) compiles the same sources with Emscripten for
// WebGL 2 and reads the same two GLSL files. Every difference, and where it lives:
//
// - The frame loop. A page must never block: the browser calls one frame function per
//   display refresh, and key and resize events arrive between frames, as they do inside the
//   desktop loop's wait. WebPlatform.cpp's RunFrameLoop (app/Platform.h) hands the frames
//   over to the browser.
// - The loader line of the banner. No loader runs: Emscripten binds the OpenGL calls to WebGL 2
//   itself, and its GLEW stand-in only pretends to be GLEW 1.10. WebPlatform.cpp's LoaderLine
//   says so instead of giving the GLEW version.
// - Buffer mapping. WebGL 2 maps no buffers; Emscripten emulates glMapBufferRange for a write
//   that may discard the old contents, which is what geom/GlGeomBase.cpp asks for here.
// - The context. The page asks for WebGL 2, whose GLSL ES 3.00 the shaders meet once their
//   version line is rewritten (below), so WebPlatform.cpp's CreateDemoWindow makes no choice
//   of context version.
// - The GLSL version line and wireframe: stand-ins for glShaderSource, glPolygonMode and
//   glDrawElements (with glUniformMatrix4fv and the buffer writes, whose data the wireframe
//   reads) in WebGlStandIns.cpp. The stand-in for glGetUniformBlockIndex there records
//   GL_INVALID_VALUE for a program that failed to link, where WebGL would throw and end the
//   program.
//
// - The keys. Emscripten's GLFW listens for them on the whole window and cancels Tab; the
//   frame loop's start moves its listeners to the canvas (WebPlatform.cpp), so that the demo
//   hears keys only while the canvas has the focus, and Tab moves the focus on.
//
// The page around the canvas (web/index.html, web/page.js) shows what the program prints, and
// a panel of the state each key changes; this file keeps that panel up to date. The page's
// parameter panel and its link to the view read and write the parameter table through
// WebParameters.cpp.
#pragma once

// The platform's functions (app/Platform.h) are defined in WebPlatform.cpp. Its RunFrameLoop
// draws RenderFrame and swaps once per display refresh, until Escape closes the window; then
// the window library is shut down and the page told. It does not return: the browser keeps
// calling the frame function after main has gone.

// Tells the page that the state changed (Module.onDemoState in web/page.js): it reads the
// parameter table's values again, once for its key panel and its parameter panel. Called after
// every key and every write from the page (WebParameters.cpp).
void ShowStateOnPage();

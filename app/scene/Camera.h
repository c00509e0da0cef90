// The orbiting camera: view matrix from azimuth, elevation and zoom; projection from the
// window's shape and the zoom.
//
// The camera aims at (0, 3.5, 0) from a distance of 29 + zoom. The near plane lies at
// 20 + zoom and the frustum scales with it, so the field of view depends on the window's
// shape alone (tan of the half angles 0.4 by 0.3 for 4:3) and zooming only moves the eye.
#pragma once

#include "common/MathConstants.h"
#include "math/LinearR4.h"

// --- How far the camera may go, and a key's step (the azimuth wraps at -pi and pi) ---------
constexpr double angleStep = 0.01;               // radians per key event
constexpr double maxElevation = kHalfPi - 0.05;  // 1.5207963267948965: never straight down/up
constexpr double zoomStep = 0.2;
constexpr double minZoom = -15.0;  // nearest
constexpr double maxZoom = 50.0;   // farthest

// T(0, 0, -D) * Rx(elevation) * Ry(-azimuth) * T(0, -3.5, 0) with D = 29 + zoom.
Matrix4 OrbitViewMatrix(double azimuth, double elevation, double zoom);

// The frustum for a width x height framebuffer (both at least 1) at the given zoom.
Matrix4 OrbitProjectionMatrix(int width, int height, double zoom);

// A point of the picture that stays on the same point of the scene whatever the window's
// shape: x across and y up the 4:3 rectangle that every window shows whole, 0 to 1 over it
// (a window wider than 4:3 also shows x below 0 and above 1 at its sides, a narrower one y so).
struct PicturePoint {
    double x = 0.5;
    double y = 0.5;
};
// The point at the centre of framebuffer pixel (x, y), from the bottom left, of a width x
// height framebuffer; and the pixel under a point, clamped into the framebuffer.
PicturePoint PicturePointOfPixel(int x, int y, int width, int height);
void PixelOfPicturePoint(const PicturePoint& point, int width, int height, int& x, int& y);

// viewMatrix from cameraAzimuth, cameraElevation and cameraZoom.
void ComputeViewMatrix();

// projMatrix from windowWidth, windowHeight and cameraZoom, uploaded as "projectionMatrix"
// to each of texturedProgram and proceduralProgram that exists.
void ComputeProjection();

// Camera and projection.
#include "app/scene/Camera.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "app/scene/DemoGlobals.h"
#include "app/scene/GlErrorReport.h"

namespace {

const double aimHeight = 3.5;            // the camera looks at (0, aimHeight, 0)
const double baseDistance = 29.0;        // eye to aim point at zoom 0
const double baseNear = 20.0;            // eye to near plane at zoom 0
const double depthHalfRange = 9.0;       // the aim point sits midway between near and far
const double referenceHalfWidth = 8.0;   // half-extents at the near plane at zoom 0 ...
const double referenceHalfHeight = 6.0;  // ... for a 4:3 window

// The 4:3 rectangle's width and height in pixels, of a width x height framebuffer.
void ReferenceRectangle(int width, int height, double& pixelsAcross, double& pixelsUp) {
    const double r = (width * referenceHalfHeight) / (height * referenceHalfWidth);
    pixelsAcross = r > 1.0 ? width / r : width;
    pixelsUp = r > 1.0 ? height : height * r;
}

void UploadProjection(GLuint program, const float* matrix) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE, matrix);
}

}  // namespace

Matrix4 OrbitViewMatrix(double azimuth, double elevation, double zoom) {
    Matrix4 view;
    view.SetTranslation(0.0, 0.0, -(baseDistance + zoom));
    view.PostRotate(elevation, Vector3(1.0, 0.0, 0.0));
    view.PostRotate(-azimuth, Vector3(0.0, 1.0, 0.0));
    view.PostTranslate(0.0, -aimHeight, 0.0);
    return view;
}

Matrix4 OrbitProjectionMatrix(int width, int height, double zoom) {
    // Wider than 4:3 widens the view; narrower raises it: the 8 x 6 rectangle always fits.
    const double r = (width * referenceHalfHeight) / (height * referenceHalfWidth);
    double w = referenceHalfWidth;
    double h = referenceHalfHeight;
    if (r > 1.0) {
        w = referenceHalfWidth * r;
    } else {
        h = referenceHalfHeight / r;
    }
    const double n = baseNear + zoom;
    const double s = n / baseNear;
    const double f = (n + depthHalfRange) + depthHalfRange;
    Matrix4 projection;
    projection.SetFrustum(-s * w, s * w, -s * h, s * h, n, f);
    return projection;
}

PicturePoint PicturePointOfPixel(int x, int y, int width, int height) {
    double across = 0.0, up = 0.0;
    ReferenceRectangle(width, height, across, up);
    PicturePoint point;
    point.x = (x + 0.5 - 0.5 * (width - across)) / across;
    point.y = (y + 0.5 - 0.5 * (height - up)) / up;
    return point;
}

void PixelOfPicturePoint(const PicturePoint& point, int width, int height, int& x, int& y) {
    double across = 0.0, up = 0.0;
    ReferenceRectangle(width, height, across, up);
    const double column = std::floor(0.5 * (width - across) + point.x * across);
    const double row = std::floor(0.5 * (height - up) + point.y * up);
    x = static_cast<int>(std::clamp(column, 0.0, width - 1.0));
    y = static_cast<int>(std::clamp(row, 0.0, height - 1.0));
}

void ComputeViewMatrix() {
    viewMatrix = OrbitViewMatrix(cameraAzimuth, cameraElevation, cameraZoom);
}

void ComputeProjection() {
    projMatrix = OrbitProjectionMatrix(windowWidth, windowHeight, cameraZoom);
    float matrix[16];
    projMatrix.CopyToFloats(matrix);
    if (glIsProgram(texturedProgram)) {
        // Report what earlier work left queued before the uploads add to it: OpenGL may keep
        // just the first error until it is read (Mesa does), so a leftover could hide an
        // error of the upload. The procedural upload gets no report of its own: with both
        // programs there, only the textured upload, the same call with the same matrix, runs
        // between this report and it.
        ReportGlErrors();
        UploadProjection(texturedProgram, matrix);
    }
    if (glIsProgram(proceduralProgram)) {
        UploadProjection(proceduralProgram, matrix);
    }
    ReportGlErrors();
}

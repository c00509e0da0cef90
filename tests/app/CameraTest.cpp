// The orbiting camera's view matrix and the projection, and its upload to both programs.
#include "app/scene/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/scene/DemoGlobals.h"
#include "common/MathConstants.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

// Checks the orbiting camera's projection and view matrices, the mapping between window pixels and
// picture points, and the upload of the projection to OpenGL. The matrix tests compare the
// functions with values worked out separately here, while the picture point tests project scene
// points into pairs of windows and compare the pixels. The upload tests need an OpenGL context and
// read the uniforms back from small programs linked for the purpose. Tests that write the camera,
// window or program globals set them to the start values again at their end, because later tests
// count on those.
struct Frustum {
    double left, right, bottom, top, nearDist, farDist;
};

struct ProjectionCase {
    const char* what;
    int width, height;
    double zoom;
    Frustum expected;
};

// The start frustum is 16 x 12 at near distance 20. A window wider than 4:3 keeps the height and
// widens: 1000 x 500 gives 6 * 2 = 12 to each side. A narrower one keeps the width and grows
// taller: 600 x 800 gives 8 / 0.75, which is 6 / 0.5625. Zoom shifts near and far and scales the
// sides with near, so the angle of view stays: at -15, near is 5, a quarter of 20, and 8 becomes
// 2.
const ProjectionCase projectionCases[] = {
    {"start, 800 x 600", 800, 600, 0.0, {-8, 8, -6, 6, 20, 38}},
    {"exactly 4:3 takes the second branch", 1024, 768, 0.0, {-8, 8, -6, 6, 20, 38}},
    {"wide 1000 x 500", 1000, 500, 0.0, {-12, 12, -6, 6, 20, 38}},
    {"tall 600 x 800", 600, 800, 0.0, {-8, 8, -6 / 0.5625, 6 / 0.5625, 20, 38}},
    {"nearest zoom", 800, 600, -15.0, {-2, 2, -1.5, 1.5, 5, 23}},
    {"farthest zoom", 800, 600, 50.0, {-28, 28, -21, 21, 70, 88}},
    {"a 1 x 1 window", 1, 1, 0.0, {-8, 8, -8, 8, 20, 38}},
};

// Entries of the classic frustum matrix, written out independently of SetFrustum.
void ExpectFrustum(const Matrix4& m, const Frustum& f, const char* what) {
    const double tol = 1e-12;
    const double n = f.nearDist, fa = f.farDist;
    EXPECT_NEAR(m.m[0], 2 * n / (f.right - f.left), tol) << what;
    EXPECT_NEAR(m.m[5], 2 * n / (f.top - f.bottom), tol) << what;
    // Entries 8 and 9 carry the frustum's sideways offset, which is zero as left and right, and
    // bottom and top, mirror each other.
    EXPECT_NEAR(m.m[8], 0.0, tol) << what;
    EXPECT_NEAR(m.m[9], 0.0, tol) << what;
    EXPECT_NEAR(m.m[10], (fa + n) / (n - fa), tol) << what;
    // This entry makes the clip w the negated eye z, which gives the perspective divide.
    EXPECT_EQ(m.m[11], -1.0) << what;
    // The tolerance is wider because this entry is far larger than the others: about -684 for near
    // 70 and far 88.
    EXPECT_NEAR(m.m[14], 2 * fa * n / (n - fa), 1e-10) << what;
    for (int i : {1, 2, 3, 4, 6, 7, 12, 13, 15}) {
        EXPECT_EQ(m.m[i], 0.0) << what << ", entry " << i;
    }
}

// The point comes by value because TransformPoint overwrites its argument, and the caller's point
// must stay as it was.
Vector3 Apply(const Matrix4& m, Vector3 p) {
    m.TransformPoint(p);
    return p;
}

void ExpectNear(const Vector3& a, const Vector3& b, double tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST(OrbitProjectionMatrix, FollowsTheWindowShapeAndTheZoom) {
    for (const ProjectionCase& c : projectionCases) {
        ExpectFrustum(OrbitProjectionMatrix(c.width, c.height, c.zoom), c.expected, c.what);
    }
}

TEST(OrbitProjectionMatrix, StartValuesAreTheFamiliarNumbers) {
    const Matrix4 m = OrbitProjectionMatrix(800, 600, 0.0);
    // With near 20, far 38 and a 16 x 12 opening: 40 / 16, 40 / 12, -(38 + 20) / 18 and -2 * 38 *
    // 20 / 18.
    EXPECT_DOUBLE_EQ(m.m[0], 2.5);
    EXPECT_DOUBLE_EQ(m.m[5], 40.0 / 12.0);
    EXPECT_DOUBLE_EQ(m.m[10], -58.0 / 18.0);
    EXPECT_DOUBLE_EQ(m.m[14], -1520.0 / 18.0);
    EXPECT_EQ(m.m[15], 0.0);
}

// The pixel that a point of the scene projects to, of a width x height framebuffer.
void ProjectedPixel(const Vector3& point, int width, int height, int& x, int& y) {
    Vector3 eye = point;
    // The view is fixed and has no zoom, so two calls with different sizes differ only by the
    // shape of the window.
    OrbitViewMatrix(0.3, 0.2, 0.0).TransformPoint(eye);
    const Matrix4 projection = OrbitProjectionMatrix(width, height, 0.0);
    const double* m = projection.m;  // by columns
    // The matrix is multiplied out by hand because w is needed for the divide.
    const double w = m[3] * eye.x + m[7] * eye.y + m[11] * eye.z + m[15];
    const double ndcX = (m[0] * eye.x + m[4] * eye.y + m[8] * eye.z + m[12]) / w;
    const double ndcY = (m[1] * eye.x + m[5] * eye.y + m[9] * eye.z + m[13]) / w;
    // floor, not the cast alone, because a point just left of the window must give -1, and a cast
    // would cut -0.4 to 0. The range -1 to 1 is stretched over the width, so 0 falls on pixel 400
    // of 800.
    x = static_cast<int>(std::floor((ndcX * 0.5 + 0.5) * width));
    y = static_cast<int>(std::floor((ndcY * 0.5 + 0.5) * height));
}

// A point of the picture is the same point of the scene in every window: a scene point's
// pixel in one window, taken to a picture point and back into another window, is (within the
// pixel's own size) the pixel that the point projects to there.
TEST(PicturePoint, StaysOnTheScenePointWhateverTheWindowsShape) {
    const int sizes[][2] = {{800, 600}, {1920, 1080}, {600, 800}, {333, 97}, {7, 1000}};
    const Vector3 points[] = {{0, 3.5, 0}, {-4.5, 1, 2}, {5, 6, -3}, {0.3, -0.2, 4}};
    for (const auto& from : sizes) {
        for (const auto& to : sizes) {
            for (const Vector3& point : points) {
                int x0, y0, x1, y1, x, y;
                ProjectedPixel(point, from[0], from[1], x0, y0);
                ProjectedPixel(point, to[0], to[1], x1, y1);
                const PicturePoint picturePoint = PicturePointOfPixel(x0, y0, from[0], from[1]);
                PixelOfPicturePoint(picturePoint, to[0], to[1], x, y);
                // One pixel of the first window covers this many of the second.
                const auto rectangleWidth = [](const int* size) {
                    // The width of the largest 4:3 rectangle that fits the window: 1920 x 1080
                    // gives min(1920, 1440) = 1440.
                    return std::min(1.0 * size[0], size[1] * 4.0 / 3.0);
                };
                // From 800 x 600 to 1920 x 1080 this allows 1440 / 800 + 1 = 2.8 pixels, the 1
                // being for rounding to a whole pixel in the second window. The rectangle keeps
                // its shape, so the same bound serves x and y.
                const double across = rectangleWidth(to) / rectangleWidth(from) + 1.0;
                // A scene point may project outside the second window, while PixelOfPicturePoint
                // stops at the edge, so the expected pixel is held to the edge as well.
                int cx = std::clamp(x1, 0, to[0] - 1), cy = std::clamp(y1, 0, to[1] - 1);
                EXPECT_LE(std::abs(x - cx), across) << from[0] << "x" << from[1] << " to " << to[0]
                                                    << "x" << to[1] << ", point " << point.x;
                EXPECT_LE(std::abs(y - cy), across) << from[0] << "x" << from[1] << " to " << to[0]
                                                    << "x" << to[1] << ", point " << point.x;
            }
        }
    }
}

// Every pixel's picture point gives the pixel back, the centre of the 4:3 rectangle is the
// window's, and a point off the window lands on its nearest edge.
TEST(PicturePoint, GivesEveryPixelBackAndKeepsPointsOffTheWindowOnItsEdge) {
    const int sizes[][2] = {{800, 600}, {1920, 1080}, {600, 800}, {1, 1}, {3, 1000}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        // Large windows are sampled, with steps of 11 and 21 pixels for 1920 x 1080. The max keeps
        // the step at 1 when the division gives 0, as the loop would otherwise never end.
        for (int y = 0; y < h; y += std::max(1, h / 97)) {
            for (int x = 0; x < w; x += std::max(1, w / 89)) {
                int bx, by;
                PixelOfPicturePoint(PicturePointOfPixel(x, y, w, h), w, h, bx, by);
                // ASSERT stops at the first wrong pixel, where EXPECT could report thousands.
                ASSERT_EQ(bx, x) << w << "x" << h;
                ASSERT_EQ(by, y) << w << "x" << h;
            }
        }
        int x, y;
        // A default PicturePoint is the centre, so a window 3 pixels wide gives pixel 1.
        PixelOfPicturePoint(PicturePoint(), w, h, x, y);
        EXPECT_EQ(x, w / 2) << w << "x" << h;
        EXPECT_EQ(y, h / 2) << w << "x" << h;
        PixelOfPicturePoint({-1000.0, 1000.0}, w, h, x, y);
        EXPECT_EQ(x, 0) << w << "x" << h;
        EXPECT_EQ(y, h - 1) << w << "x" << h;
    }
    // The 4:3 rectangle fills a 4:3 window: its corner pixels are the window's.
    const PicturePoint corner = PicturePointOfPixel(0, 0, 800, 600);
    // A pixel stands for its centre, half a pixel in from the corner, as a fraction of the
    // rectangle's side.
    EXPECT_DOUBLE_EQ(corner.x, 0.5 / 800);
    EXPECT_DOUBLE_EQ(corner.y, 0.5 / 600);
}

TEST(OrbitViewMatrix, PutsTheEyeOnTheOrbitAndTheAimPointAhead) {
    struct Case {
        const char* what;
        double azimuth, elevation, zoom;
    };
    // The third elevation is 0.05 short of a quarter turn, close to looking straight down, and the
    // zooms give orbit distances of 14 and 79.
    const Case cases[] = {
        {"start", 0.0, 0.25, 0.0},
        {"quarter turn", kHalfPi, 0.0, 0.0},
        {"high, behind, near", -3.0, 1.5207963267948965, -15.0},
        {"low and far", 1.0, -1.0, 50.0},
    };
    for (const Case& c : cases) {
        const double d = 29.0 + c.zoom;
        // The eye's place on a sphere of radius d around the aim point (0, 3.5, 0), with azimuth 0
        // on the +z side.
        const Vector3 eye(d * std::cos(c.elevation) * std::sin(c.azimuth),
                          3.5 + d * std::sin(c.elevation),
                          d * std::cos(c.elevation) * std::cos(c.azimuth));
        const Matrix4 view = OrbitViewMatrix(c.azimuth, c.elevation, c.zoom);
        EXPECT_TRUE(view.IsAffine()) << c.what;
        EXPECT_EQ(view.m[15], 1.0) << c.what;
        ExpectNear(Apply(view, eye), Vector3(0, 0, 0), 1e-12, c.what);
        // The aim point must land straight ahead on -z at the orbit's full distance, so this
        // checks the direction and the scale together.
        ExpectNear(Apply(view, Vector3(0, 3.5, 0)), Vector3(0, 0, -d), 1e-12, c.what);
    }
}

TEST(OrbitViewMatrix, StartEyeAndQuarterTurnDirection) {
    // At the start the eye is at about (0, 10.67, 28.10).
    const Matrix4 start = OrbitViewMatrix(0.0, 0.25, 0.0);
    ExpectNear(Apply(start, Vector3(0, 3.5 + 29 * std::sin(0.25), 29 * std::cos(0.25))),
               Vector3(0, 0, 0), 1e-12, "start eye");
    EXPECT_NEAR(3.5 + 29 * std::sin(0.25), 10.67, 0.005);
    EXPECT_NEAR(29 * std::cos(0.25), 28.10, 0.005);

    // A quarter turn puts the eye on +x, looking along -x; up stays up.
    const Matrix4 quarter = OrbitViewMatrix(kHalfPi, 0.0, 0.0);
    Vector3 forward(-1, 0, 0), up(0, 1, 0);
    // These are directions, so the view's shift must not enter: with it, the 29 units to the eye
    // would show in the result.
    quarter.TransformDirection(forward);
    quarter.TransformDirection(up);
    ExpectNear(forward, Vector3(0, 0, -1), 1e-12, "looking along -x");
    ExpectNear(up, Vector3(0, 1, 0), 1e-12, "up stays up");
}

TEST(ComputeViewMatrix, UsesTheCameraGlobals) {
    cameraAzimuth = 0.3;
    cameraElevation = -0.2;
    cameraZoom = 4.0;
    ComputeViewMatrix();
    const Matrix4 expected = OrbitViewMatrix(0.3, -0.2, 4.0);
    // Compared without a tolerance, as equal arguments must give the very same matrix.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(viewMatrix.m[i], expected.m[i]) << i;
    }
    // The start values again: the upload test below expects a projection with zoom 0.
    cameraAzimuth = 0.0;
    cameraElevation = 0.25;
    cameraZoom = 0.0;
}

namespace {

// A program that declares "projectionMatrix", as both demo programs do.
GLuint MakeProgramWithProjection() {
    // The uniform is used in gl_Position because a linker may drop an unused one, and its location
    // would then be -1.
    const char* vertexText =
        "#version 330 core\n"
        "uniform mat4 projectionMatrix;\n"
        "layout(location = 0) in vec3 position;\n"
        "void main() { gl_Position = projectionMatrix * vec4(position, 1.0); }\n";
    const char* fragmentText =
        "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    GLuint program = glCreateProgram();
    for (auto [type, text] :
         {std::pair{GL_VERTEX_SHADER, vertexText}, std::pair{GL_FRAGMENT_SHADER, fragmentText}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    return program;
}

using ComputeProjectionTest = GlTest;

}  // namespace

TEST_F(ComputeProjectionTest, UploadsTheProjectionToBothProgramsAndLeavesTheProceduralCurrent) {
    texturedProgram = MakeProgramWithProjection();
    proceduralProgram = MakeProgramWithProjection();
    // A shape other than the start's, so a projection left over from 800 x 600 would not pass.
    windowWidth = 1000;
    windowHeight = 500;
    const CapturedOutput output = CaptureOutput([] { ComputeProjection(); });
    EXPECT_EQ(output.out, "") << "no OpenGL error";

    float expected[16];
    OrbitProjectionMatrix(1000, 500, 0.0).CopyToFloats(expected);
    for (GLuint program : {texturedProgram, proceduralProgram}) {
        // Zeroed first, so a read that fails shows up as a mismatch in entry 0.
        float uploaded[16] = {};
        glGetUniformfv(program, glGetUniformLocation(program, "projectionMatrix"), uploaded);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(uploaded[i], expected[i]) << "program " << program << ", entry " << i;
        }
    }
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), proceduralProgram);

    glDeleteProgram(texturedProgram);
    glDeleteProgram(proceduralProgram);
    // The deleted handles must not stay in the globals, where a later call would take them for
    // programs.
    texturedProgram = proceduralProgram = 0;
    windowWidth = 800;
    windowHeight = 600;
}

TEST_F(ComputeProjectionTest, SkipsHandlesThatAreNoProgramsWithoutAnError) {
    // Zero and a number that OpenGL never gave out are the two kinds of handle without a program
    // behind them. Setting a uniform through either would raise an error, which the checks below
    // would see.
    texturedProgram = 0;
    proceduralProgram = 424242;
    const CapturedOutput output = CaptureOutput([] { ComputeProjection(); });
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // 2.5 is the value for 800 x 600 and zoom 0, so this relies on the tests before it having put
    // the window size and the camera back.
    EXPECT_DOUBLE_EQ(projMatrix.m[0], 2.5) << "the matrix is still computed";
    proceduralProgram = 0;
}

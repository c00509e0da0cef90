// The default view drawn on a 3.3 core forward-compatible context, the kind the demo makes
// where the default context is too old (macOS): set up as the program sets itself up, and
// compared with the default-view reference, which is drawn on the default context. A core
// context has no default vertex array and none of the removed fixed-function calls, so any
// draw or call that relies on them shows up as an OpenGL error or a changed picture.
#include <gtest/gtest.h>

#include <string>

#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "support/CoreGlTest.h"
#include "support/DemoFiles.h"
#include "support/OffscreenTarget.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

using CoreProfileRender = CoreGlTest;

TEST_F(CoreProfileRender, DefaultViewMatchesItsReference) {
    GLint major = 0, minor = 0, flags = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    EXPECT_GE(10 * major + minor, 33);
    EXPECT_NE(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT, 0);

    const std::string missing = MissingRunFiles();
    ASSERT_TRUE(missing.empty()) << missing;
    const CapturedOutput setup = PrepareDemoInRunDirectory();
    EXPECT_NE(setup.out.find("(Core Profile)"), std::string::npos) << setup.out;
    EXPECT_EQ(setup.out.find("OpenGL ERROR"), std::string::npos) << setup.out;
    EXPECT_EQ(setup.err, "");

    // The program's first frame, which is the default-view reference.
    OffscreenTarget target(800, 600);
    ASSERT_TRUE(target.IsComplete());
    const CapturedOutput drawing = CaptureOutput([] {
        RenderFrame();
        glFinish();
    });
    EXPECT_EQ(drawing.out, "") << "no OpenGL error while drawing";
    RgbaImage frame{800, 600, target.ReadRgba()};
    for (size_t i = 3; i < frame.rgba.size(); i += 4) {
        frame.rgba[i] = 255;  // the references are stored opaque
    }
    RgbaImage reference;
    const std::string referencePath = ReferencePath("default-view");
    ASSERT_TRUE(ReadPng(referencePath, reference)) << referencePath;
    EXPECT_TRUE(PictureMatches(frame, reference, sceneTolerance, "default-view-core"));
}

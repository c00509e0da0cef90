// The parameter panel over the real scene on a 3.3 core forward-compatible context, the kind
// the demo makes where the default context is too old: a core context has no default vertex
// array and none of the removed calls, so the panel must do without them too.
#include <gtest/gtest.h>

#include "PanelOverFrame.h"
#include "support/CoreGlTest.h"

using DesktopPanelCore = CoreGlTest;

TEST_F(DesktopPanelCore, ParameterPanelIsDrawnOnlyWhileTabbed) {
    const CapturedOutput setup = PrepareDemoInRunDirectory();
    ASSERT_EQ(setup.out.find("OpenGL ERROR"), std::string::npos) << setup.out;
    ASSERT_EQ(setup.err, "");

    ExpectPanelOnlyWhileTabbed(window, 800, 600, "panel-core.png");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

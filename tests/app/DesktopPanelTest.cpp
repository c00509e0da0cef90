// The parameter panel over the real scene on the default context, which under Mesa's
// version overrides (the test's second registration) is an OpenGL 3.1 context.
#include "desktop/DesktopPanel.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DemoScene.h"
#include "PanelOverFrame.h"

TEST_F(DemoSceneTest, ParameterPanelIsDrawnOnlyWhileTabbed) {
    const char* version = std::getenv("MESA_GL_VERSION_OVERRIDE");
    if (version != nullptr) {
        const std::string context = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_EQ(context.rfind(version, 0), 0u) << context;
    }
    ExpectPanelOnlyWhileTabbed(GlTestContext::Window(), 800, 600,
                               version != nullptr ? "panel-gl31.png" : "panel.png");
}

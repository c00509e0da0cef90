// The choice of OpenGL context from the version of the default one, without OpenGL.
#include "desktop/GlContextChoice.h"

#include <gtest/gtest.h>

TEST(ChooseGlContext, KeepsA31OrLaterDefaultAndReplacesAnOlderOneByACoreContext) {
    struct Case {
        int major, minor;
        bool makeCoreContext;
    };
    // 3.0 and 3.1 stand on either side of the border; 2.9 catches a comparison of minor numbers
    // alone, since its 9 is above the 1 of 3.1.
    const Case cases[] = {
        {2, 1, true},  {3, 0, true},  {1, 5, true},  {2, 9, true},  {0, 0, true},
        {3, 1, false}, {3, 2, false}, {3, 3, false}, {4, 1, false}, {4, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        const GlContextChoice choice = ChooseGlContext(c.major, c.minor);
        EXPECT_EQ(choice.makeCoreContext, c.makeCoreContext);
        // Both notices are empty exactly when the default context is kept: for 3.1 makeCoreContext
        // is false, so empty() must be true.
        EXPECT_EQ(choice.notice.empty(), !c.makeCoreContext);
        EXPECT_EQ(choice.keepNotice.empty(), !c.makeCoreContext);
    }
}

TEST(ChooseGlContext, NoticesAreOneLineEachNamingTheVersions) {
    // 2.1 is below the border, so both notices are filled; a kept version would leave nothing to
    // compare.
    const GlContextChoice choice = ChooseGlContext(2, 1);
    EXPECT_EQ(choice.notice,
              "PhongDemo: the default OpenGL context is 2.1, older than the 3.1 the shaders "
              "need; making an OpenGL 3.3 core profile context instead.\n");
    // The whole text is compared, final newline included, so a rewording must be made here too.
    EXPECT_EQ(choice.keepNotice,
              "PhongDemo: no OpenGL 3.3 core profile context could be made; going on with the "
              "default 2.1 context.\n");
}

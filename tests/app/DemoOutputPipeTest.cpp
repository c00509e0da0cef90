// The real demo's standard output on a pipe, as under `| tee`, an IDE console or a log: each
// line must arrive when printed, not when the program ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PipedDemo.h"

namespace {

const char* const kBannerEnd = "Press ESCAPE to exit.\n";

using DemoOutputPipe = PipedDemoTest;

}  // namespace

TEST_F(DemoOutputPipe, BannerArrivesWhileTheProgramRuns) {
    PipedDemo demo;
    ASSERT_TRUE(demo.Start(DemoRunDirectory()));
    EXPECT_TRUE(demo.WaitForOutput(kBannerEnd)) << demo.Out() << demo.Err();
    EXPECT_TRUE(demo.IsRunning());
    EXPECT_EQ(demo.Out().rfind("Renderer: ", 0), 0u) << demo.Out();
}  // the demo is killed here, as a user might end it

TEST_F(DemoOutputPipe, MessagesOnStandardErrorFollowTheBannerPrintedBeforeThem) {
    // Without one texture, the reader's message comes during the set-up, after the banner.
    namespace fs = std::filesystem;
    const fs::path runDir = fs::current_path() / "run-without-marble";
    fs::remove_all(runDir);
    fs::copy(DemoRunDirectory(), runDir, fs::copy_options::recursive);
    fs::remove(runDir / "marble-background.bmp");

    PipedDemo demo;
    ASSERT_TRUE(demo.Start(runDir.string(), {}, /*mergeErrors=*/true));
    const std::string message = "Unable to open file: marble-background.bmp\n";
    ASSERT_TRUE(demo.WaitForOutput(message)) << demo.Out();
    const size_t bannerEnd = demo.Out().find(kBannerEnd);
    ASSERT_NE(bannerEnd, std::string::npos) << demo.Out();
    EXPECT_LT(bannerEnd, demo.Out().find(message)) << demo.Out();
}

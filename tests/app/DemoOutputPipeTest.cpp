// The real demo's standard output on a pipe, as under `| tee`, an IDE console or a log: each
// line must arrive when printed, not when the program ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/DemoFiles.h"
#include "support/DemoProcess.h"

namespace {

const char* const kBannerEnd = "Press ESCAPE to exit.\n";

using DemoOutputPipe = DemoOnDisplayTest;

}  // namespace

TEST_F(DemoOutputPipe, BannerArrivesWhileTheProgramRuns) {
    ASSERT_TRUE(demo.Start());
    EXPECT_TRUE(demo.WaitForOutput(kBannerEnd)) << demo.Out() << demo.Err();
    EXPECT_TRUE(demo.IsRunning());
    EXPECT_EQ(demo.Out().rfind("Renderer: ", 0), 0u) << demo.Out();
}  // the demo is killed here, as a user might end it

TEST_F(DemoOutputPipe, MessagesOnStandardErrorFollowTheBannerPrintedBeforeThem) {
    // Without one texture, the reader's message comes during the set-up, after the banner.
    DemoStart start;
    start.runDir = CopyOfRunDirectory("run-without-marble");
    std::filesystem::remove(start.runDir + "/marble-background.bmp");
    start.mergeErrors = true;

    ASSERT_TRUE(demo.Start(start));
    const std::string message = "Unable to open file: marble-background.bmp\n";
    ASSERT_TRUE(demo.WaitForOutput(message)) << demo.Out();
    const std::string out = demo.Out();
    const size_t bannerEnd = out.find(kBannerEnd);
    ASSERT_NE(bannerEnd, std::string::npos) << out;
    EXPECT_LT(bannerEnd, out.find(message)) << out;
}

// The probe's pair of a link to the view: written while the probe is on, in few digits that
// give its pixel back, and read strictly.
#include "app/ViewLink.h"

#include <gtest/gtest.h>

#include <string>

#include "app/scene/DemoGlobals.h"
#include "app/ParameterTable.h"

namespace {

struct ProbeTextCase {
    const char* text;
    const char* problem;  // "" when it is read
    double x, y;
};

const ProbeTextCase probeTextCases[] = {
    {"0.3125,0.4517", "", 0.3125, 0.4517},
    {"-2,3", "", -2.0, 3.0},
    {"0,1e-3", "", 0.0, 0.001},
    {"0.5", "is not two numbers apart by a comma", 0, 0},
    {"0.5,0.5,0.5", "is not two numbers apart by a comma", 0, 0},
    {"0.5 0.5", "is not two numbers apart by a comma", 0, 0},
    {"0.5,", "is not one number", 0, 0},
    {"nan,0.5", "is not a finite number", 0, 0},
    {"0x1,0.5", "is not a decimal number", 0, 0},
    {"3.5,0", "is outside -2 to 3", 0, 0},
    {"0,-2.01", "is outside -2 to 3", 0, 0},
};

TEST(ProbeLinkValue, IsTwoNumbersInTheRangeOfPicturePoints) {
    for (const ProbeTextCase& c : probeTextCases) {
        PicturePoint point{7.0, 7.0};
        const std::string problem = ReadProbeLinkValue(c.text, point);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.text;
            EXPECT_EQ(point.x, c.x) << c.text;
            EXPECT_EQ(point.y, c.y) << c.text;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
            EXPECT_EQ(point.x, 7.0) << c.text << ": a refused text leaves the point alone";
        }
    }
}

// The link holds the probe only while it is on, and what it holds gives back the pixel of a
// window of the writer's size.
TEST(ProbeLinkValue, IsWrittenWhileTheProbeIsOnAndGivesItsPixelBack) {
    RecordParameterStartValues();
    probeOn = false;
    EXPECT_EQ(ViewLinkFragment(), "");
    probeOn = true;
    const int sizes[][2] = {{800, 600}, {1917, 1080}, {331, 977}};
    for (const auto& size : sizes) {
        for (int x = 0; x < size[0]; x += 37) {
            const int y = (x * 7) % size[1];
            probePoint = PicturePointOfPixel(x, y, size[0], size[1]);
            const std::string link = ViewLinkFragment();
            const std::string prefix = std::string(probeLinkName) + "=";
            ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
            PicturePoint read;
            ASSERT_EQ(ReadProbeLinkValue(link.substr(prefix.size()), read), "") << link;
            int bx, by;
            PixelOfPicturePoint(read, size[0], size[1], bx, by);
            EXPECT_EQ(bx, x) << link;
            EXPECT_EQ(by, y) << link;
            EXPECT_LE(link.size(), prefix.size() + 15) << "four decimals at most: " << link;
        }
    }
    probePoint = PicturePoint();
    EXPECT_EQ(ViewLinkFragment(), "probe=0.5,0.5");
    probeOn = false;
}

}  // namespace

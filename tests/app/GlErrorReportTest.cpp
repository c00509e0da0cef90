// The OpenGL error report, with errors really queued by the driver.
#include "app/scene/GlErrorReport.h"

#include <gtest/gtest.h>

#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

struct NameCase {
    unsigned int code;
    const char* name;
};

// The whole name table, plus codes just outside the known range.
const NameCase nameCases[] = {
    {0x0500, "GL_INVALID_ENUM"},
    {0x0501, "GL_INVALID_VALUE"},
    {0x0502, "GL_INVALID_OPERATION"},
    {0x0503, "GL_STACK_OVERFLOW"},
    {0x0504, "GL_STACK_UNDERFLOW"},
    {0x0505, "GL_OUT_OF_MEMORY"},
    {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {0x0507, "Unknown OpenGL error"},
    {0x04FF, "Unknown OpenGL error"},
    {0x0000, "Unknown OpenGL error"},
    {0x8031, "Unknown OpenGL error"},
};

using GlErrorReportTest = GlTest;

}  // namespace

TEST(GlErrorName, NamesEveryCodeOfTheTableAndCallsTheRestUnknown) {
    for (const NameCase& c : nameCases) {
        EXPECT_STREQ(GlErrorName(c.code), c.name) << "code 0x" << std::hex << c.code;
    }
}

TEST_F(GlErrorReportTest, EmptyQueuePrintsNothingAndReturnsFalse) {
    bool result = true;
    const CapturedOutput output = CaptureOutput([&] { result = ReportGlErrors(); });
    EXPECT_FALSE(result);
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
}

TEST_F(GlErrorReportTest, OneQueuedErrorPrintsOneLine) {
    glBindVertexArray(987654);  // not a vertex array name: GL_INVALID_OPERATION
    bool result = false;
    const CapturedOutput output = CaptureOutput([&] { result = ReportGlErrors(); });
    EXPECT_TRUE(result);
    EXPECT_EQ(output.out, "OpenGL ERROR: GL_INVALID_OPERATION.\n");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the queue is drained";
}

TEST_F(GlErrorReportTest, SeveralErrorsPrintOneLineEachStartingWithTheFirstRaised) {
    glEnable(0x1234);          // not a capability: GL_INVALID_ENUM
    glViewport(0, 0, -1, -1);  // negative size: GL_INVALID_VALUE
    bool result = false;
    const CapturedOutput output = CaptureOutput([&] { result = ReportGlErrors(); });
    EXPECT_TRUE(result);
    // Mesa keeps only the first error until it is read; drivers that queue one flag per
    // kind add the second line. Either way the first raised comes first.
    const std::string enumLine = "OpenGL ERROR: GL_INVALID_ENUM.\n";
    const std::string valueLine = "OpenGL ERROR: GL_INVALID_VALUE.\n";
    EXPECT_TRUE(output.out == enumLine || output.out == enumLine + valueLine) << output.out;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the queue is drained";
    glViewport(0, 0, 800, 600);
}

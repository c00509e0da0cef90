// The per-pixel programs as the start builds them, recorded at the shader manager's calls
// into OpenGL: the vertex shader is the block vertexShader_PhongPhong alone, compiled once
// and attached to both programs; each fragment shader is fragmentShader_PhongPhong,
// calcPhongLighting and its texturing block, joined in that order. The programs linked so
// draw the default view's reference picture.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoScene.h"
#include "ShaderMgrCallLog.h"
#include "app/scene/DemoGlobals.h"
#include "support/DemoFiles.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

namespace {

// What the scene's set-up handed to OpenGL, recorded around the first SetUp, which builds it.
std::vector<ShaderMgrCall> startCalls;

class StartProgramsTest : public DemoSceneTest {
  protected:
    void SetUp() override {
        static bool recorded = false;
        if (recorded || !GlTestContext::Acquire()) {
            DemoSceneTest::SetUp();  // which fails or skips without a context
            return;
        }
        recorded = true;
        ShaderMgrCallLog::Start();
        DemoSceneTest::SetUp();
        startCalls = ShaderMgrCallLog::Stop();
    }
};

using Blocks = std::vector<std::string>;

}  // namespace

TEST_F(StartProgramsTest, ThePerPixelProgramsAreLinkedFromTheBlockListsInTheirOrder) {
    // The set-up's first five calls, in order; each link names the calls that compiled its
    // shaders, vertex first.
    const struct {
        const char* what;
        ShaderMgrCall::Kind kind;
        Blocks blocks;             // Compile
        std::vector<int> shaders;  // Link: indices of the compiles
    } expected[] = {
        {"vertex shader", ShaderMgrCall::Compile, {"vertexShader_PhongPhong"}, {}},
        {"textured fragment shader",
         ShaderMgrCall::Compile,
         {"fragmentShader_PhongPhong", "calcPhongLighting", "applyTextureMap"},
         {}},
        {"textured program", ShaderMgrCall::Link, {}, {0, 1}},
        {"procedural fragment shader",
         ShaderMgrCall::Compile,
         {"fragmentShader_PhongPhong", "calcPhongLighting", "MyProcTextureDemo"},
         {}},
        {"procedural program", ShaderMgrCall::Link, {}, {0, 3}},
    };
    const int count = static_cast<int>(sizeof expected / sizeof expected[0]);
    ASSERT_GE(static_cast<int>(startCalls.size()), count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].what);
        const ShaderMgrCall& call = startCalls[static_cast<size_t>(i)];
        ASSERT_EQ(call.kind, expected[i].kind);
        EXPECT_EQ(call.blocks, expected[i].blocks);
        std::vector<GLuint> shaders;
        for (int compile : expected[i].shaders) {
            shaders.push_back(startCalls[static_cast<size_t>(compile)].object);
        }
        EXPECT_EQ(call.shaders, shaders);
    }
    EXPECT_EQ(startCalls[2].object, texturedProgram);
    EXPECT_EQ(startCalls[4].object, proceduralProgram);
    // Whatever is built later (the other stage, the probe) compiles the vertex shader no
    // more: asked for alone again, it is the same object, with no call into OpenGL.
    for (size_t i = 1; i < startCalls.size(); ++i) {
        for (const std::string& block : startCalls[i].blocks) {
            EXPECT_NE(block, "vertexShader_PhongPhong") << "call " << i;
        }
    }
    RgbaImage reference;
    ASSERT_TRUE(ReadPng(ReferencePath("default-view"), reference));
    EXPECT_TRUE(PictureMatches(FirstFrame(), reference, sceneTolerance, "start-programs"));
}

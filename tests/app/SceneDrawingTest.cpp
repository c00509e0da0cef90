// The draw calls of one frame, recorded on their way to the driver and compared with the
// drawing steps: what each draw takes (primitive, count, first element, program, vertex
// array, texture) for the light markers, the floor, the wall, the surface's strips, the two
// spheres and the cylinder's side and caps.
#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "DrawCallLog.h"
#include "app/Controls.h"
#include "app/scene/DemoGlobals.h"
#include "app/PhongDemo.h"
#include "app/probe/Probe.h"
#include "app/probe/ProbeArrowDrawing.h"
#include "app/scene/SceneMeshes.h"
#include "app/scene/SceneSetup.h"
#include "app/scene/ShaderPrograms.h"
#include "support/CaptureOutput.h"
#include "support/DemoFiles.h"
#include "support/PictureCheck.h"

namespace {

const int bytesPerIndex = 4;
const int markerElements = 540;  // the 10 x 10 marker sphere
const int quadIndices = 4;

void Press(int key, int times = 1, int mods = 0) {
    for (int i = 0; i < times; ++i) {
        OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, mods);
    }
}

std::string ProgramName(GLint program) {
    if (GLuint(program) == proceduralProgram) {
        return "proceduralProgram";
    }
    if (GLuint(program) == texturedProgram) {
        return "texturedProgram";
    }
    return "program " + std::to_string(program);
}

std::string VertexArrayName(GLint vao) {
    if (GLuint(vao) == floorVao) {
        return "floorVao";
    }
    if (GLuint(vao) == wallVao) {
        return "wallVao";
    }
    if (GLuint(vao) == surfaceVao) {
        return "surfaceVao";
    }
    return vao == 0 ? "no vertex array" : "a mesh's own vertex array";
}

// The texture only matters where it is applied.
std::string TextureName(GLint activeTexture, GLint texture, GLint applyTexture) {
    if (applyTexture == 0) {
        return "untextured";
    }
    std::string unit = activeTexture == GL_TEXTURE0 ? "" : " on another unit than 0";
    for (int i = 0; i < numTextures; ++i) {
        if (GLuint(texture) == textures[i]) {
            return "texture " + std::to_string(i) + unit;
        }
    }
    return "texture object " + std::to_string(texture) + unit;
}

std::string Describe(const DrawCall& c) {
    std::string text = c.arrays ? "glDrawArrays " : "glDrawElements ";
    text += c.mode == GL_TRIANGLES        ? "GL_TRIANGLES"
            : c.mode == GL_TRIANGLE_STRIP ? "GL_TRIANGLE_STRIP"
                                          : "mode " + std::to_string(c.mode);
    text += " " + std::to_string(c.count);
    if (!c.arrays) {
        text += c.type == GL_UNSIGNED_INT ? " uint" : " type " + std::to_string(c.type);
    }
    text += " from " + std::to_string(c.first) + ", " + ProgramName(c.program) + ", " +
            VertexArrayName(c.vertexArray) + " with " + std::to_string(c.elementBufferBytes) +
            " bytes of elements, " + TextureName(c.activeTexture, c.texture, c.applyTexture);
    return text;
}

// One expected glDrawElements of unsigned ints, in the words of Describe.
std::string Expected(const char* mode, int count, int firstElement, const std::string& program,
                     const std::string& vertexArray, int elements, int texture) {
    return std::string("glDrawElements ") + mode + " " + std::to_string(count) + " uint from " +
           std::to_string(firstElement * bytesPerIndex) + ", " + program + ", " + vertexArray +
           " with " + std::to_string(elements * bytesPerIndex) + " bytes of elements, " +
           (texture < 0 ? "untextured" : "texture " + std::to_string(texture));
}

// The frame's draws at mesh resolution n, with the given lights and objects shown.
std::vector<std::string> ExpectedDraws(int n, const std::vector<bool>& markers, bool objects) {
    const std::string mesh = "a mesh's own vertex array";
    std::vector<std::string> draws;
    for (bool shown : markers) {
        if (shown) {
            draws.push_back(Expected("GL_TRIANGLES", markerElements, 0, "proceduralProgram", mesh,
                                     markerElements, -1));
        }
    }
    draws.push_back(Expected("GL_TRIANGLE_STRIP", quadIndices, 0, "proceduralProgram", "floorVao",
                             quadIndices, 5));
    draws.push_back(Expected("GL_TRIANGLE_STRIP", quadIndices, 0, "texturedProgram", "wallVao",
                             quadIndices, 0));
    if (!objects) {
        return draws;
    }
    const int strip = 2 * n + 1;  // the surface: n strips fanning out from the apex
    for (int i = 0; i < n; ++i) {
        draws.push_back(Expected("GL_TRIANGLE_STRIP", strip, i * strip, "texturedProgram",
                                 "surfaceVao", n * strip, 1));
    }
    const int sphere = 6 * (n - 1) * n;  // n slices, n stacks: the whole sphere, twice
    draws.push_back(Expected("GL_TRIANGLES", sphere, 0, "texturedProgram", mesh, sphere, 3));
    draws.push_back(Expected("GL_TRIANGLES", sphere, 0, "texturedProgram", mesh, sphere, 4));
    // The cylinder's elements: bottom cap, top cap, side; n slices, stacks and cap rings.
    const int cap = 3 * n * (2 * n - 1);
    const int side = 6 * n * n;
    const int cylinder = 2 * cap + side;
    draws.push_back(Expected("GL_TRIANGLES", side, 2 * cap, "texturedProgram", mesh, cylinder, 2));
    draws.push_back(Expected("GL_TRIANGLES", cap, 0, "texturedProgram", mesh, cylinder, 6));
    draws.push_back(Expected("GL_TRIANGLES", cap, cap, "texturedProgram", mesh, cylinder, 6));
    return draws;
}

// The lists agree, or the first draw where they part.
::testing::AssertionResult SameDraws(const std::vector<std::string>& made,
                                     const std::vector<std::string>& expected) {
    for (size_t i = 0; i < std::max(made.size(), expected.size()); ++i) {
        if (i >= made.size() || i >= expected.size() || made[i] != expected[i]) {
            return ::testing::AssertionFailure()
                   << made.size() << " draws made, " << expected.size() << " expected; draw " << i
                   << "\n  made:     " << (i < made.size() ? made[i] : "none")
                   << "\n  expected: " << (i < expected.size() ? expected[i] : "none");
        }
    }
    return ::testing::AssertionSuccess();
}

struct FrameCase {
    const char* name;
    std::function<void()> prepare;  // keys pressed before the frame
    int resolution;
    std::vector<bool> markers;  // lights 0, 1 and 2 shown
    bool objects;
};

using SceneDrawingTest = DemoSceneTest;

}  // namespace

TEST_F(SceneDrawingTest, FrameMakesTheDrawCallsOfEachStep) {
    const FrameCase cases[] = {
        {"default view", [] {}, 4, {true, true, true}, true},
        {"resolution 80",
         [] { Press(GLFW_KEY_M, 76, GLFW_MOD_SHIFT); },
         80,
         {true, true, true},
         true},
        {"objects hidden, light 1 off",
         [] {
             Press(GLFW_KEY_Q);
             Press(GLFW_KEY_2);
         },
         4,
         {true, false, true},
         false},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreStartState();
        c.prepare();
        DrawCallLog::Start();
        const RgbaImage frame = RenderFrameOffscreen(windowWidth, windowHeight);
        std::vector<std::string> draws;
        for (const DrawCall& call : DrawCallLog::Stop()) {
            draws.push_back(Describe(call));
        }
        EXPECT_TRUE(SameDraws(draws, ExpectedDraws(c.resolution, c.markers, c.objects)));
        if (c.resolution == 4 && c.objects) {
            // The recorded draws went on to the driver and drew the scene.
            RgbaImage reference;
            ASSERT_TRUE(ReadPng(ReferencePath("default-view"), reference));
            EXPECT_TRUE(PictureMatches(frame, reference, sceneTolerance, "recorded-default-view"));
        }
    }
}

// The programs not drawn yet are made ready by drawing with them, so that the driver makes
// their code then, each with the vertex array, texture and state it will draw with: asked for
// at start and by each rebuild, one program a frame once a frame has drawn with the programs
// in use (never delaying that frame): the other stage's textured program in the frame's
// textured draws, then its procedural one in the procedural draws, the probe's pass with its
// two programs, and the arrows' program. Then nothing more, and the frame after draws as before.
TEST_F(SceneDrawingTest, TheProgramsNotDrawnYetAreDrawnOneAFrameOnceAFrameHasBeenDrawn) {
    GLuint inUse[2] = {};  // the textured and procedural programs in use, once asked
    // The draws of one call, each named by Describe with its program as the frame's would be:
    // a per-vertex program as the per-pixel one of its kind, one in use as -1; `fresh` gets
    // the programs drawn that are neither in use nor per vertex.
    const auto draws = [&](const std::function<void()>& drawing, std::vector<GLint>& fresh) {
        const StagePrograms& perVertex = stagePrograms[static_cast<int>(LightingStage::PerVertex)];
        DrawCallLog::Start();
        drawing();
        std::vector<std::string> described;
        for (DrawCall call : DrawCallLog::Stop()) {
            if (GLuint(call.program) == perVertex.textured && perVertex.textured != 0) {
                call.program = GLint(inUse[0]);
            } else if (GLuint(call.program) == perVertex.procedural && perVertex.procedural != 0) {
                call.program = GLint(inUse[1]);
            } else if (GLuint(call.program) == inUse[0] || GLuint(call.program) == inUse[1]) {
                call.program = -1;
            } else if (std::find(fresh.begin(), fresh.end(), call.program) == fresh.end()) {
                fresh.push_back(call.program);
            }
            described.push_back(Describe(call));
        }
        return described;
    };
    // The frame's draws, those of the `other` program drawn by the one in use.
    const auto only = [](const std::string& other) {
        std::vector<std::string> frame = ExpectedDraws(4, {true, true, true}, true);
        for (std::string& draw : frame) {
            const std::size_t at = draw.find(other);
            if (at != std::string::npos) {
                draw.replace(at, other.size(), "program -1");
            }
        }
        return frame;
    };
    const struct {
        const char* asker;
        std::function<void()> ask;
        std::vector<std::size_t> probeSteps;  // the programs each of the probe's steps draws
    } askers[] = {
        {"the set-up, nothing of the probe made yet",
         [] {
             ReleaseProbe();
             ReleaseProbeArrows();
             PrepareOtherStagesAfterNextFrame();
         },
         {2, 1}},
        {"a rebuild",
         [] {
             const CapturedOutput output = CaptureOutput([] {
                 RebuildPrograms(RunFileText("Lumora.glsl"), RunFileText("MyShadersDemo.glsl"));
             });
             ASSERT_NE(output.out.find("Shader programs rebuilt"), std::string::npos) << output.err;
         },
         {2}},  // the arrows' program is the probe's own, which no rebuild changes
    };
    for (const auto& asker : askers) {
        SCOPED_TRACE(asker.asker);
        RestoreStartState();
        asker.ask();
        inUse[0] = texturedProgram;
        inUse[1] = proceduralProgram;
        std::vector<GLint> fresh;
        EXPECT_TRUE(draws(PrepareOtherShadingModels, fresh).empty()) << "no frame drawn yet";
        EXPECT_TRUE(WarmUpPending());
        const std::vector<std::string> stageSteps[] = {only("proceduralProgram"),
                                                       only("texturedProgram")};
        for (const std::vector<std::string>& step : stageSteps) {
            RenderFrameOffscreen(windowWidth, windowHeight);
            EXPECT_TRUE(SameDraws(draws(PrepareOtherShadingModels, fresh), step));
            EXPECT_TRUE(draws(PrepareOtherShadingModels, fresh).empty()) << "one step a frame";
        }
        EXPECT_TRUE(fresh.empty()) << "the stages' steps draw only the stages' programs";
        for (std::size_t programs : asker.probeSteps) {
            RenderFrameOffscreen(windowWidth, windowHeight);
            std::vector<GLint> step;
            EXPECT_FALSE(draws(PrepareOtherShadingModels, step).empty());
            EXPECT_EQ(step.size(), programs);
            EXPECT_TRUE(draws(PrepareOtherShadingModels, step).empty()) << "one step a frame";
        }
        RenderFrameOffscreen(windowWidth, windowHeight);
        EXPECT_TRUE(draws(PrepareOtherShadingModels, fresh).empty()) << "every step taken";
        EXPECT_FALSE(WarmUpPending());
        std::vector<std::string> next;
        DrawCallLog::Start();
        RenderFrameOffscreen(windowWidth, windowHeight);
        for (const DrawCall& call : DrawCallLog::Stop()) {
            next.push_back(Describe(call));
        }
        EXPECT_TRUE(SameDraws(next, ExpectedDraws(4, {true, true, true}, true)))
            << "the frame after, with the programs in use";
    }
}

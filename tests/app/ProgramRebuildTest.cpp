// The programs rebuilt from edited GLSL texts, in-process on the real scene: an edit that
// builds replaces the programs, with Lumora's layout learnt again; one that does not leaves
// the programs drawn and the picture as they were, with the manager's messages.
#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/ShaderPrograms.h"
#include "support/CaptureOutput.h"
#include "support/DemoFiles.h"

namespace {

using ProgramRebuildTest = DemoSceneTest;

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines;
}

// `text` with the first `from` replaced by `to`; fails the test when there is none.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "no " << from << " in the shipped text";
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// `text` with the light array's length, whatever it is written as, replaced by `length`.
std::string LightArrayOf(std::string text, const std::string& length) {
    const std::size_t begin = text.find("phLight Lights[");
    const std::size_t end = text.find("];", begin);
    EXPECT_NE(end, std::string::npos) << "no light array in the shipped text";
    return end == std::string::npos ? text
                                    : text.replace(begin, end - begin, "phLight Lights[" + length);
}

struct Texts {
    std::string lumora, shadersDemo;
};

// The first members of phGlobal, and the definition of a function of the lighting block.
const char kAmbientThenCount[] = "vec3 GlobalAmbientColor;\n    int NumLights;";
const char kCountThenAmbient[] = "int NumLights;\n    vec3 GlobalAmbientColor;";
const char kGuardedPow[] = "float guardedPow(float base, float exponent) {";

const char kRebuilt[] = "Shader programs rebuilt from Lumora.glsl and MyShadersDemo.glsl.\n";
const char kKept[] = "Shader programs not rebuilt: the programs drawn stay as they are.\n";

struct RebuildCase {
    const char* name;
    int model;                         // the shading model in use at the rebuild
    std::function<Texts(Texts)> edit;  // of the shipped texts
    bool rebuilt;
    // Lines of standard error in order, from the edited texts and what the driver said there.
    std::function<std::string(const Texts&, const std::string& err)> errors;
};

const RebuildCase rebuildCases[] = {
    {"the shipped texts again", 0, [](Texts t) { return t; }, true,
     [](const Texts&, const std::string&) { return ""; }},
    {"the shipped texts again, per vertex with the halfway vector", 3, [](Texts t) { return t; },
     true, [](const Texts&, const std::string&) { return ""; }},
    // std140 puts NumLights at byte 0 and the colour at 16 now: written at the old offsets,
    // the lighting would be wrong.
    {"phGlobal's first two members swapped: its layout is learnt again", 0,
     [](Texts t) {
         t.lumora = Edited(t.lumora, kAmbientThenCount, kCountThenAmbient);
         return t;
     },
     true, [](const Texts&, const std::string&) { return ""; }},
    {"a line that is not GLSL in the lighting block", 0,
     [](Texts t) {
         t.lumora = Edited(t.lumora, kGuardedPow, std::string("this is not GLSL;\n") + kGuardedPow);
         return t;
     },
     false,
     [](const Texts&, const std::string&) {
         return std::string("GlShaderMgr compilation::Shader compilation failed!\n") +
                "   Above errors from compiling: fragmentShader_PhongPhong, calcPhongLighting, "
                "applyTextureMap.\n";
     }},
    {"a block left open at the end of MyShadersDemo.glsl", 0,
     [](Texts t) {
         t.shadersDemo += "#beginglsl codeblock unfinished\n";
         return t;
     },
     false,
     [](const Texts& t, const std::string&) {
         return "GlShaderMgr::LoadShaderSource: Unexpected EOF encountered, missing #endglsl.\n"
                "     Error on line " +
                std::to_string(LineCount(t.shadersDemo) + 1) + " of MyShadersDemo.glsl.\n";
     }},
    // A block that no shader can name: said where it is, not as a block that is missing.
    {"a block with no name in MyShadersDemo.glsl", 0,
     [](Texts t) {
         t.shadersDemo += "#beginglsl vertexshader\n#endglsl\n";
         return t;
     },
     false,
     [](const Texts& t, const std::string&) {
         return "Shader programs: a #beginglsl line with no block name; no shader can use its "
                "block.\n     Error on line " +
                std::to_string(LineCount(t.shadersDemo) - 1) + " of MyShadersDemo.glsl.\n";
     }},
    {"Lumora.glsl over 1 MiB", 0,
     [](Texts t) {
         t.lumora += std::string(1024 * 1024, '/') + "\n";
         return t;
     },
     false,
     [](const Texts& t, const std::string&) {
         return "GlShaderMgr::LoadShaderSource: Lumora.glsl holds " +
                std::to_string(t.lumora.size() / 1000000) + "," +
                std::to_string(t.lumora.size() / 1000 % 1000 + 1000).substr(1) + "," +
                std::to_string(t.lumora.size() % 1000 + 1000).substr(1) +
                " bytes, more than the 1,048,576 (1 MiB) a shader source file may hold; it is "
                "not read.\n";
     }},
    // The compiler's log line at the file's line, besides the manager's messages.
    {"an undeclared name in the lighting block", 0,
     [](Texts t) {
         t.lumora = Edited(t.lumora, "max(nDotL, 0.0)", "max(nDotLL, 0.0)");
         return t;
     },
     false,
     [](const Texts& t, const std::string& err) {
         // The driver's first line after the manager's, whatever its words.
         const std::string failed = "Shader compilation failed!\n";
         const std::size_t from = err.find(failed) + failed.size();
         const std::string logLine = err.substr(from, err.find('\n', from) + 1 - from);
         const std::size_t at = t.lumora.find("nDotLL");
         return logLine + "Lumora.glsl:" + std::to_string(LineCount(t.lumora.substr(0, at)) + 1) +
                ": " + logLine;
     }},
    // It compiles and links, but four lights are not the eight elements Lumora writes. The
    // layout learnt from it, phGlobal's included, must not stay: the old one comes back.
    {"the light array cut to four lights, phGlobal laid out otherwise", 0,
     [](Texts t) {
         t.lumora = Edited(t.lumora, kAmbientThenCount, kCountThenAmbient);
         t.lumora = LightArrayOf(t.lumora, "4");
         return t;
     },
     false,
     [](const Texts&, const std::string&) {
         return "Lumora: Likely error in layout with shaders.\n";
     }},
};

// Standard error holds `expected`'s lines in order, maybe among others (the driver's log).
bool HoldsInOrder(const std::string& err, const std::string& expected) {
    std::size_t at = 0;
    for (std::size_t start = 0; start < expected.size();) {
        const std::size_t end = expected.find('\n', start) + 1;
        at = err.find(expected.substr(start, end - start), at);
        if (at == std::string::npos) {
            return false;
        }
        start = end;
    }
    return true;
}

}  // namespace

TEST_F(ProgramRebuildTest, AnEditThatBuildsIsDrawnAndOneThatDoesNotKeepsThePicture) {
    const Texts shipped{RunFileText("Lumora.glsl"), RunFileText("MyShadersDemo.glsl")};
    ASSERT_NE(shipped.lumora, "");
    ASSERT_NE(shipped.shadersDemo, "");
    for (const RebuildCase& c : rebuildCases) {
        SCOPED_TRACE(c.name);
        const double clock = animationClock;
        ASSERT_TRUE(SelectShadingModel(c.model));
        const RgbaImage before = RenderFrameOffscreen(windowWidth, windowHeight);
        const GLuint programBefore = texturedProgram;

        const Texts edited = c.edit(shipped);
        bool rebuilt = false;
        const CapturedOutput output =
            CaptureOutput([&] { rebuilt = RebuildPrograms(edited.lumora, edited.shadersDemo); });
        EXPECT_EQ(rebuilt, c.rebuilt);
        EXPECT_EQ(output.out, c.rebuilt ? kRebuilt : "");
        const std::string errors = c.errors(edited, output.err);
        if (c.rebuilt) {
            EXPECT_EQ(output.err, "");
            EXPECT_NE(texturedProgram, programBefore) << "new programs draw";
        } else {
            EXPECT_TRUE(HoldsInOrder(output.err, errors + kKept)) << output.err;
            EXPECT_EQ(texturedProgram, programBefore) << "the programs drawn stay";
        }
        EXPECT_EQ(shadingModel, c.model);
        animationClock = clock;
        EXPECT_EQ(RenderFrameOffscreen(windowWidth, windowHeight).rgba, before.rgba)
            << "each edit draws the same picture, or keeps it";

        CaptureOutput([&] { EXPECT_TRUE(RebuildPrograms(shipped.lumora, shipped.shadersDemo)); });
        RestoreStartState();
    }
}

TEST_F(ProgramRebuildTest, F5RebuildsFromTheFilesOfTheWorkingDirectory) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(DemoRunDirectory().c_str()), 0);
    const GLuint programBefore = texturedProgram;
    const CapturedOutput output =
        CaptureOutput([] { OnKey(GlTestContext::Window(), GLFW_KEY_F5, 0, GLFW_PRESS, 0); });
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(output.out, kRebuilt);
    EXPECT_EQ(output.err, "");
    EXPECT_NE(texturedProgram, programBefore);
    EXPECT_EQ(RenderFrameOffscreen(windowWidth, windowHeight).rgba, FirstFrame().rgba);
}

// The per-vertex programs are built when G first needs them, from the blocks in the store: a
// rebuild that failed, in the reading or in the compiling, must have left the blocks of the
// programs drawn there.
TEST_F(ProgramRebuildTest, AfterAFailedRebuildGStillReachesEveryShadingModel) {
    const Texts shipped{RunFileText("Lumora.glsl"), RunFileText("MyShadersDemo.glsl")};
    const struct {
        const char* name;
        Texts texts;
    } failures[] = {
        {"a file that does not load", {shipped.lumora, "#endglsl\n"}},
        {"a lighting block that does not compile",
         {Edited(shipped.lumora, kGuardedPow, std::string("not GLSL;\n") + kGuardedPow),
          shipped.shadersDemo}},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        StagePrograms& perVertex = stagePrograms[static_cast<int>(LightingStage::PerVertex)];
        glDeleteProgram(perVertex.textured);  // as at start: not built until G needs them
        glDeleteProgram(perVertex.procedural);
        perVertex = StagePrograms();
        CaptureOutput([&] {
            EXPECT_FALSE(RebuildPrograms(failure.texts.lumora, failure.texts.shadersDemo));
        });
        for (int model = 1; model <= numShadingModels; ++model) {
            bool selected = false;
            const CapturedOutput output =
                CaptureOutput([&] { selected = SelectShadingModel(model % numShadingModels); });
            EXPECT_TRUE(selected) << "model " << model << ": " << output.err;
            EXPECT_EQ(output.err, "");
        }
        RestoreStartState();
    }
}

// What a failed rebuild said, as the list the error overlay and the page's editor show: its
// outcome first, then each fault at the line of the file it is on, with the block it is in.
TEST_F(ProgramRebuildTest, AFailedRebuildListsItsFaultsAtTheFilesLines) {
    using Severity = GlslDiagnostic::Severity;
    const Texts shipped{RunFileText("Lumora.glsl"), RunFileText("MyShadersDemo.glsl")};
    const Texts notCompiled{
        Edited(shipped.lumora, kGuardedPow, std::string("not GLSL;\n") + kGuardedPow),
        shipped.shadersDemo};
    // The edited line of Lumora.glsl, and the name of the block it is in.
    int editedLine = 0;
    std::string editedBlock;
    {
        std::istringstream lines(notCompiled.lumora);
        std::string line;
        for (int n = 1; std::getline(lines, line) && editedLine == 0; ++n) {
            if (line.rfind("#beginglsl", 0) == 0) {
                editedBlock = line.substr(line.find_last_of(' ') + 1);
            }
            editedLine = line == "not GLSL;" ? n : 0;
        }
    }
    ASSERT_NE(editedLine, 0);
    GlslDiagnostic outcome{"", 0, Severity::Error, kKept, ""};
    outcome.message.pop_back();  // the line, without its newline
    const int shadersDemoLines = LineCount(shipped.shadersDemo);
    const struct {
        const char* name;
        Texts texts;
        GlslDiagnostic expected;  // among the list, after the outcome
    } failures[] = {
        {"a lighting block that does not compile", notCompiled,
         {"Lumora.glsl", editedLine, Severity::Error, "", editedBlock}},
        {"a file that does not load",
         {shipped.lumora, "#endglsl\n"},
         {"MyShadersDemo.glsl", 1, Severity::Error,
          "GlShaderMgr::LoadShaderSource: Unexpected #endglsl encountered.", ""}},
        {"a block with no name",
         {shipped.lumora, shipped.shadersDemo + "#beginglsl vertexshader\n#endglsl\n"},
         {"MyShadersDemo.glsl", shadersDemoLines + 1, Severity::Error,
          "Shader programs: a #beginglsl line with no block name; no shader can use its block.",
          ""}},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        CaptureOutput([&] {
            EXPECT_FALSE(RebuildPrograms(failure.texts.lumora, failure.texts.shadersDemo));
        });
        const std::vector<GlslDiagnostic>& list = LastRebuildDiagnostics();
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front(), outcome);
        const GlslDiagnostic& expected = failure.expected;
        const auto at = std::find_if(list.begin() + 1, list.end(), [&](const GlslDiagnostic& d) {
            return d.file == expected.file && d.line == expected.line &&
                   d.severity == expected.severity && d.block == expected.block &&
                   (expected.message.empty() ? d.message.find("0:") != std::string::npos
                                             : d.message == expected.message);
        });
        std::string shown;
        for (const GlslDiagnostic& d : list) {
            shown += d.file + ":" + std::to_string(d.line) + " [" + d.block + "] " + d.message + "\n";
        }
        EXPECT_NE(at, list.end()) << shown;
    }
    CaptureOutput([&] { EXPECT_TRUE(RebuildPrograms(shipped.lumora, shipped.shadersDemo)); });
    EXPECT_EQ(LastRebuildDiagnostics(), std::vector<GlslDiagnostic>()) << "nothing to show";
}

// Compiling shaders from code blocks and linking programs with the real OpenGL driver.
//
// The blocks come from one file that the suite writes and loads once. The block store is
// one per process and only grows, so each test compares what it sees before and after its
// own calls. Whether a call made a new OpenGL object is read from the driver itself: every
// shader and program name in use answers glIsShader or glIsProgram.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "shader/GlShaderMgr.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

using Mgr = GlShaderMgr;

// cmp_version stands in its own block so that the typed block of a list can be anywhere but
// first. cmp_cachedVertex, cmp_brokenAlone and cmp_noContextAlone are each compiled alone by
// one test only, since those tests watch the single-block cache from its empty start;
// cmp_fragmentAlone is a plain fragment shader that two link tests share: they only need it
// compiled, whichever of them compiles it first.
const char kBlockFile[] =
    "// Blocks for the compile and link tests.\n"
    "#beginglsl codeblock cmp_version\n"
    "#version 330 core\n"
    "#endglsl\n"
    "#beginglsl vertexshader cmp_vertex\n"
    "#version 330 core\n"
    "layout(location = 0) in vec3 position;\n"
    "out vec3 colour;\n"
    "void main() { colour = position; gl_Position = vec4(position, 1.0); }\n"
    "#endglsl\n"
    "#beginglsl vertexshader cmp_cachedVertex\n"
    "#version 330 core\n"
    "void main() { gl_Position = vec4(0.0); }\n"
    "#endglsl\n"
    "#beginglsl fragmentshader cmp_fragment\n"
    "in vec3 colour;\n"
    "out vec4 fragColour;\n"
    "vec3 Shade(vec3 c);\n"
    "void main() { fragColour = vec4(Shade(colour), 1.0); }\n"
    "#endglsl\n"
    "#beginglsl codeblock cmp_shade\n"
    "vec3 Shade(vec3 c) { return 0.5 * c; }\n"
    "#endglsl\n"
    "#beginglsl codeblock cmp_tint\n"
    "vec3 Shade(vec3 c) { return c.bgr; }\n"
    "#endglsl\n"
    "#beginglsl fragmentshader cmp_fragmentBroken\n"
    "out vec4 fragColour;\n"
    "vec3 Shade(vec3 c);\n"
    "void main() { fragColour = vec4(Shade(undeclaredColour), 1.0); }\n"
    "#endglsl\n"
    "#beginglsl fragmentshader cmp_brokenAlone\n"
    "#version 330 core\n"
    "void main() { undeclaredCall(); }\n"
    "#endglsl\n"
    "#beginglsl fragmentshader cmp_fragmentAlone\n"
    "#version 330 core\n"
    "out vec4 fragColour;\n"
    "void main() { fragColour = vec4(1.0); }\n"
    "#endglsl\n"
    "#beginglsl vertexshader cmp_vertexWithoutMain\n"
    "#version 330 core\n"
    "vec4 Helper() { return vec4(0.0); }\n"
    "#endglsl\n"
    "#beginglsl fragmentshader cmp_noContextAlone\n"
    "#version 330 core\n"
    "void main() {}\n"
    "#endglsl\n";

// Names handed out so far stay far below this in a test binary.
constexpr GLuint kNameScanLimit = 4096;

std::set<GLuint> LiveShaderNames() {
    std::set<GLuint> names;
    for (GLuint name = 1; name < kNameScanLimit; ++name) {
        if (glIsShader(name)) {
            names.insert(name);
        }
    }
    return names;
}

std::set<GLuint> LiveProgramNames() {
    std::set<GLuint> names;
    for (GLuint name = 1; name < kNameScanLimit; ++name) {
        if (glIsProgram(name)) {
            names.insert(name);
        }
    }
    return names;
}

struct Outcome {
    GLuint handle;
    std::string err;
};

Outcome Compile(int count, const char* const* names) {
    Outcome outcome{};
    outcome.err = CaptureOutput([&] { outcome.handle = Mgr::CompileShader(count, names); }).err;
    return outcome;
}

Outcome Compile(const std::vector<const char*>& names) {
    return Compile(static_cast<int>(names.size()), names.data());
}

Outcome Link(int count, const GLuint* shaders) {
    Outcome outcome{};
    outcome.err = CaptureOutput([&] { outcome.handle = Mgr::LinkProgram(count, shaders); }).err;
    return outcome;
}

Outcome Link(const std::vector<GLuint>& shaders) {
    return Link(static_cast<int>(shaders.size()), shaders.data());
}

const Mgr::ShaderRecord* FindRecord(const std::string& name) {
    for (const Mgr::ShaderRecord& record : Mgr::Records()) {
        if (record.name == name) {
            return &record;
        }
    }
    return nullptr;
}

// The records as one comparable text, so that a test can show the store did not change.
std::string DescribeRecords() {
    std::string text;
    for (const Mgr::ShaderRecord& r : Mgr::Records()) {
        text += std::to_string(r.type) + " [" + r.name + "] " + std::to_string(r.shader) + " " +
                std::to_string(r.source.size()) + "\n";
    }
    return text;
}

bool Compiled(GLuint shader) {
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status != 0;
}

// What the driver says about these texts compiled together, asked directly.
std::string DriverCompileLog(GLenum type, const std::vector<const char*>& blockNames) {
    std::vector<const GLchar*> texts;
    std::vector<GLint> lengths;
    for (const char* name : blockNames) {
        const Mgr::ShaderRecord* record = FindRecord(name);
        texts.push_back(record->source.data());
        lengths.push_back(static_cast<GLint>(record->source.size()));
    }
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(texts.size()), texts.data(), lengths.data());
    glCompileShader(shader);
    GLint n = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &n);
    std::string log(static_cast<std::size_t>(n), '\0');
    glGetShaderInfoLog(shader, n, nullptr, &log[0]);
    glDeleteShader(shader);
    return log.c_str();
}

// What the driver says about linking these shaders, asked directly.
std::string DriverLinkLog(const std::vector<GLuint>& shaders) {
    const GLuint program = glCreateProgram();
    for (GLuint shader : shaders) {
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    GLint n = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &n);
    std::string log(static_cast<std::size_t>(n), '\0');
    glGetProgramInfoLog(program, n, nullptr, &log[0]);
    glDeleteProgram(program);
    return log.c_str();
}

std::set<GLuint> AttachedShaders(GLuint program) {
    GLuint attached[8] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 8, &count, attached);
    return std::set<GLuint>(attached, attached + count);
}

// Releases the test context for its lifetime: with no current context every OpenGL call is
// a no-op that creates nothing, which is how a failed allocation looks to the manager.
class NoCurrentContext {
  public:
    NoCurrentContext() { glfwMakeContextCurrent(nullptr); }
    ~NoCurrentContext() { glfwMakeContextCurrent(GlTestContext::Window()); }
};

bool blocksLoaded = false;

class ShaderMgrTest : public GlTest {
  protected:
    static void SetUpTestSuite() {
        if (!blocksLoaded) {
            std::ofstream("blocks.glsl", std::ios::binary) << kBlockFile;
            blocksLoaded = Mgr::LoadShaderSource("blocks.glsl");
        }
    }
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(blocksLoaded);
    }
};

using CompileShader = ShaderMgrTest;
using LinkProgram = ShaderMgrTest;

}  // namespace

TEST_F(CompileShader, BlockCompiledAloneIsCompiledOnceAndThenReused) {
    ASSERT_EQ(FindRecord("cmp_cachedVertex")->shader, 0u);
    const Outcome first = Compile({"cmp_cachedVertex"});
    ASSERT_NE(first.handle, 0u);
    EXPECT_EQ(first.err, "");
    EXPECT_TRUE(glIsShader(first.handle));
    EXPECT_TRUE(Compiled(first.handle));
    EXPECT_EQ(FindRecord("cmp_cachedVertex")->shader, first.handle);

    // The first object stays alive, so a second glCreateShader could not hand out its name
    // again: any OpenGL object made by the second call would show up as a new name.
    const std::set<GLuint> shadersBefore = LiveShaderNames();
    const std::string recordsBefore = DescribeRecords();
    const Outcome second = Compile({"cmp_cachedVertex"});

    EXPECT_EQ(second.handle, first.handle);
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(LiveShaderNames(), shadersBefore);
    EXPECT_EQ(DescribeRecords(), recordsBefore);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CompileShader, ListOfBlocksIsCompiledAnewEachTimeWithANamelessRecordEach) {
    // The typed block stands in the middle; #version must reach the driver first.
    const std::vector<const char*> names = {"cmp_version", "cmp_fragment", "cmp_shade"};
    const std::size_t recordsBefore = Mgr::Records().size();

    const Outcome first = Compile(names);
    const Outcome second = Compile(names);

    ASSERT_NE(first.handle, 0u);
    ASSERT_NE(second.handle, 0u);
    EXPECT_NE(first.handle, second.handle);
    EXPECT_EQ(first.err + second.err, "");
    for (GLuint shader : {first.handle, second.handle}) {
        EXPECT_TRUE(Compiled(shader));
        GLint type = 0;
        glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        EXPECT_EQ(type, GL_FRAGMENT_SHADER);
    }
    const std::vector<Mgr::ShaderRecord>& records = Mgr::Records();
    ASSERT_EQ(records.size(), recordsBefore + 2);
    const GLuint expected[2] = {first.handle, second.handle};
    for (std::size_t i = 0; i < 2; ++i) {
        const Mgr::ShaderRecord& added = records[recordsBefore + i];
        EXPECT_EQ(added.type, Mgr::FragmentShader);
        EXPECT_EQ(added.name, "");
        EXPECT_EQ(added.source, "");
        EXPECT_EQ(added.shader, expected[i]);
    }
    EXPECT_EQ(FindRecord("cmp_fragment")->shader, 0u);  // only a block alone is cached
}

TEST_F(CompileShader, NameAndTypeFaultsReportTheFirstFaultAndMakeNothing) {
    struct Case {
        const char* label;
        std::vector<const char*> names;
        int count;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"null name",
         {"cmp_version", nullptr, "cmp_fragment"},
         3,
         "GlShaderMgr::CompileShader: Null shader name not permitted.\n"},
        {"empty name", {""}, 1, "GlShaderMgr::CompileShader: Null shader name not permitted.\n"},
        {"only the first unknown name",
         {"cmp_version", "cmp_misspelt", "cmp_alsoMissing"},
         3,
         "GlShaderMgr::CompileShader: No shader with name 'cmp_misspelt'.\n"},
        {"names are case-sensitive",
         {"CMP_VERTEX"},
         1,
         "GlShaderMgr::CompileShader: No shader with name 'CMP_VERTEX'.\n"},
        {"code block alone",
         {"cmp_shade"},
         1,
         "GlShaderMgr::CompileShader: Cannot compile code block 'cmp_shade' by itself!\n"},
        {"two code blocks",
         {"cmp_version", "cmp_shade"},
         2,
         "GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
         "compile!\n"},
        {"two typed blocks",
         {"cmp_version", "cmp_vertex", "cmp_fragment"},
         3,
         "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: should be "
         "exactly one!\n"},
        {"typed block named twice",
         {"cmp_fragmentAlone", "cmp_fragmentAlone"},
         2,
         "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: should be "
         "exactly one!\n"},
        {"names after the first fault are not looked at",
         {"cmp_vertex", "cmp_fragmentAlone", nullptr},
         3,
         "GlShaderMgr::CompileShader: Found two code blocks specifying shader type: should be "
         "exactly one!\n"},
        {"count of zero",
         {},
         0,
         "GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
         "compile!\n"},
        {"negative count",
         {"cmp_vertex"},
         -1,
         "GlShaderMgr::CompileShader: No code block specifies the shader type. Unable to "
         "compile!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string recordsBefore = DescribeRecords();
        const std::set<GLuint> shadersBefore = LiveShaderNames();

        const Outcome outcome = Compile(c.count, c.names.empty() ? nullptr : c.names.data());

        EXPECT_EQ(outcome.handle, 0u);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(DescribeRecords(), recordsBefore);
        EXPECT_EQ(LiveShaderNames(), shadersBefore);
    }
}

TEST_F(CompileShader, GlslErrorPrintsTheDriverLogThenTheNamesOfTheBlocks) {
    const std::vector<const char*> names = {"cmp_version", "cmp_fragmentBroken", "cmp_shade"};
    const std::string log = DriverCompileLog(GL_FRAGMENT_SHADER, names);
    ASSERT_NE(log.find("undeclaredColour"), std::string::npos) << log;
    const std::string recordsBefore = DescribeRecords();

    const Outcome outcome = Compile(names);

    EXPECT_EQ(outcome.handle, 0u);
    EXPECT_EQ(outcome.err, "GlShaderMgr compilation::Shader compilation failed!\n" + log +
                               "\n   Above errors from compiling: cmp_version, "
                               "cmp_fragmentBroken, cmp_shade.\n");
    EXPECT_EQ(DescribeRecords(), recordsBefore);
}

TEST_F(CompileShader, FailedBlockAloneIsNotCachedAndFailsAgain) {
    const std::string log = DriverCompileLog(GL_FRAGMENT_SHADER, {"cmp_brokenAlone"});
    ASSERT_NE(log.find("undeclaredCall"), std::string::npos) << log;
    const std::string expected = "GlShaderMgr compilation::Shader compilation failed!\n" + log +
                                 "\n   Above errors from compiling: cmp_brokenAlone.\n";

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const Outcome outcome = Compile({"cmp_brokenAlone"});
        EXPECT_EQ(outcome.handle, 0u);
        EXPECT_EQ(outcome.err, expected);
        EXPECT_EQ(FindRecord("cmp_brokenAlone")->shader, 0u);
    }
}

TEST_F(CompileShader, ShaderThatCannotBeCreatedIsReportedAsNotAShader) {
    Outcome outcome{};
    {
        NoCurrentContext noContext;
        outcome = Compile({"cmp_noContextAlone"});
    }
    EXPECT_EQ(outcome.handle, 0u);
    EXPECT_EQ(outcome.err,
              "GlShaderMgr compilation: Not a shader! Possibly an allocation error.\n"
              "   Above errors from compiling: cmp_noContextAlone.\n");
    EXPECT_EQ(FindRecord("cmp_noContextAlone")->shader, 0u);
    // Back with a context, the same block compiles: nothing of the failure was kept.
    EXPECT_NE(Compile({"cmp_noContextAlone"}).handle, 0u);
}

TEST_F(LinkProgram, OneVertexShaderLinksIntoTwoProgramsThatAreRecorded) {
    const GLuint vertex = Compile({"cmp_vertex"}).handle;
    const GLuint shaded = Compile({"cmp_version", "cmp_fragment", "cmp_shade"}).handle;
    const GLuint tinted = Compile({"cmp_version", "cmp_fragment", "cmp_tint"}).handle;
    ASSERT_NE(vertex, 0u);
    ASSERT_NE(shaded, 0u);
    ASSERT_NE(tinted, 0u);
    std::vector<GLuint> expectedPrograms = Mgr::Programs();

    const Outcome first = Link({vertex, shaded});
    const Outcome second = Link({vertex, tinted});

    ASSERT_NE(first.handle, 0u);
    ASSERT_NE(second.handle, 0u);
    EXPECT_NE(first.handle, second.handle);
    EXPECT_EQ(first.err + second.err, "");
    for (GLuint program : {first.handle, second.handle}) {
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_NE(linked, 0);
    }
    EXPECT_EQ(AttachedShaders(first.handle), (std::set<GLuint>{vertex, shaded}));
    EXPECT_EQ(AttachedShaders(second.handle), (std::set<GLuint>{vertex, tinted}));
    expectedPrograms.push_back(first.handle);
    expectedPrograms.push_back(second.handle);
    EXPECT_EQ(Mgr::Programs(), expectedPrograms);
}

TEST_F(LinkProgram, InvalidOrSameTypeShadersAreRefusedBeforeAProgramExists) {
    const GLuint vertex = Compile({"cmp_vertex"}).handle;
    const GLuint fragment = Compile({"cmp_fragmentAlone"}).handle;
    const GLuint otherFragment = Compile({"cmp_version", "cmp_fragment", "cmp_shade"}).handle;
    ASSERT_NE(vertex, 0u);
    ASSERT_NE(fragment, 0u);
    ASSERT_NE(otherFragment, 0u);
    // A shader object made outside the manager that did not compile.
    const GLuint uncompiled = glCreateShader(GL_FRAGMENT_SHADER);
    const GLchar* junk = "this is not GLSL";
    glShaderSource(uncompiled, 1, &junk, nullptr);
    glCompileShader(uncompiled);
    ASSERT_FALSE(Compiled(uncompiled));
    const GLuint aProgram = glCreateProgram();

    const std::string notValid =
        "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n";
    const std::string sameType =
        "GlShaderMgr::check_ok_to_link: Cannot link with two shaders of the same type!\n";
    struct Case {
        const char* label;
        std::vector<GLuint> shaders;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"two fragment shaders", {fragment, otherFragment}, sameType},
        {"a 0 handle", {vertex, 0}, notValid},
        {"a shader that did not compile", {uncompiled, vertex}, notValid},
        {"a program instead of a shader", {vertex, aProgram}, notValid},
        {"shaders are checked in order", {vertex, vertex, 0}, sameType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<GLuint> programsBefore = Mgr::Programs();
        const std::set<GLuint> programNamesBefore = LiveProgramNames();

        const Outcome outcome = Link(c.shaders);

        EXPECT_EQ(outcome.handle, 0u);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(Mgr::Programs(), programsBefore);
        EXPECT_EQ(LiveProgramNames(), programNamesBefore);
    }
    glDeleteShader(uncompiled);
    glDeleteProgram(aProgram);
}

TEST_F(LinkProgram, LinkFailurePrintsTheDriverLog) {
    const GLuint vertex = Compile({"cmp_vertexWithoutMain"}).handle;
    const GLuint fragment = Compile({"cmp_fragmentAlone"}).handle;
    ASSERT_NE(vertex, 0u);
    ASSERT_NE(fragment, 0u);
    const std::string log = DriverLinkLog({vertex, fragment});
    ASSERT_NE(log.find("main"), std::string::npos) << log;
    const std::vector<GLuint> programsBefore = Mgr::Programs();

    const Outcome outcome = Link({vertex, fragment});

    EXPECT_EQ(outcome.handle, 0u);
    EXPECT_EQ(outcome.err, "GlShaderMgr linking: Shader program link failed!\n" + log + "\n");
    EXPECT_EQ(Mgr::Programs(), programsBefore);
}

TEST_F(LinkProgram, ProgramThatCannotBeCreatedIsReportedAsNotAProgram) {
    const std::vector<GLuint> programsBefore = Mgr::Programs();
    Outcome outcome{};
    {
        // No shaders to check, so the first OpenGL object is the program itself.
        NoCurrentContext noContext;
        outcome = Link(0, nullptr);
    }
    EXPECT_EQ(outcome.handle, 0u);
    EXPECT_EQ(outcome.err,
              "GlShaderMgr linking: Not a shader program! Possibly an allocation error.\n");
    EXPECT_EQ(Mgr::Programs(), programsBefore);
}
// With nothing to check, the program is made and linked without shaders, and the driver
// decides: a compatibility context, the one the demo gets, accepts it as a program of the
// fixed-function stages. A negative count is read as none, never as a size.
TEST_F(LinkProgram, CountOfZeroOrLessLinksAProgramWithoutShaders) {
    const GLuint vertex = Compile({"cmp_vertex"}).handle;
    ASSERT_NE(vertex, 0u);
    for (int count : {0, -1}) {
        SCOPED_TRACE(count);
        std::vector<GLuint> expectedPrograms = Mgr::Programs();

        const Outcome outcome = Link(count, &vertex);

        ASSERT_NE(outcome.handle, 0u);
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(AttachedShaders(outcome.handle).empty());
        expectedPrograms.push_back(outcome.handle);
        EXPECT_EQ(Mgr::Programs(), expectedPrograms);
    }
}

// Helpers for the mesh tests: plain-array fills, shape checks and offscreen rendering.
#include "MeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <unordered_map>

#include "support/OffscreenTarget.h"

// Gives the mesh tests their common tools. Fill has a mesh write into plain arrays padded with
// sentinels and returns a FilledMesh, which the fault checkers then compare, weld or measure; they
// return an empty string when they find nothing and otherwise describe the first problem met. The
// GL half reads buffers back and draws with a small lit shader into an offscreen image, whose
// pixels the counting helpers examine. The layouts here steer both fill and checks: offsets and
// stride count floats, and -1 marks an attribute that is not stored.
const std::array<Layout, 4> kLayouts = {{
    {"positions", -1, -1, 3, -1, -1},
    {"positions+normals", 1, -1, 6, 3, -1},
    {"positions+texcoords", -1, 2, 5, -1, 3},
    {"positions+normals+texcoords", 1, 2, 8, 3, 6},
}};

namespace {

constexpr std::uint32_t kFloatSentinel = 0x7FA5A5A5u;  // a NaN no mesh computes
// Far above any real index: the largest vertex count in these tests is 65536.
constexpr unsigned int kIndexSentinel = 0xFFFFFFFFu;
constexpr int kGuard = 16;  // sentinel values past the end of each array

// Comparing bits rather than values lets the sentinel, a NaN that never equals itself, be
// recognised, and keeps -0 distinct from +0.
std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float SentinelFloat() {
    float f;
    std::memcpy(&f, &kFloatSentinel, sizeof f);
    return f;
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
// The result points to the side from which a, then b, turns counterclockwise, which is what makes
// the sign test in WindingFault meaningful.
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

// Relies on positions sitting at offset 0 of each vertex, as Fill requests.
Vec3 FilledMesh::Position(unsigned int v) const {
    const float* p = &vertices[static_cast<size_t>(v) * layout.stride];
    return {p[0], p[1], p[2]};
}

// Valid only when the layout stores normals; an offset of -1 would read the float before the
// vertex.
Vec3 FilledMesh::Normal(unsigned int v) const {
    const float* p = &vertices[static_cast<size_t>(v) * layout.stride + layout.normalOffset];
    return {p[0], p[1], p[2]};
}

// Needs a layout with texture coordinates, for the same reason as Normal.
std::array<float, 2> FilledMesh::Tex(unsigned int v) const {
    const float* p = &vertices[static_cast<size_t>(v) * layout.stride + layout.texOffset];
    return {p[0], p[1]};
}

// The texture offset alone decides between the textured and plain vertex counts, because only
// texture coordinates need duplicated seam vertices. The checks are non-fatal, so a mesh is
// returned even after a failure.
FilledMesh Fill(GlGeomBase& mesh, const Layout& layout) {
    FilledMesh out;
    out.layout = layout;
    out.vertexCount =
        layout.texOffset >= 0 ? mesh.GetVertexCountTextured() : mesh.GetVertexCountPlain();
    const size_t floatCount = static_cast<size_t>(out.vertexCount) * layout.stride;
    const size_t elementCount = static_cast<size_t>(mesh.GetNumElements());
    // Everything starts as a sentinel: one surviving inside the array reveals a gap, one missing
    // from the guard reveals an overrun of up to 16 values.
    out.vertices.assign(floatCount + kGuard, SentinelFloat());
    out.elements.assign(elementCount + kGuard, kIndexSentinel);
    mesh.FillMeshBuffers(out.vertices.data(), out.elements.data(), 0, layout.normalOffset,
                         layout.texOffset, static_cast<unsigned int>(layout.stride));
    size_t unwritten = 0;
    for (size_t i = 0; i < floatCount; i++) {
        unwritten += Bits(out.vertices[i]) == kFloatSentinel;
    }
    size_t overrun = 0;
    for (size_t i = floatCount; i < floatCount + kGuard; i++) {
        overrun += Bits(out.vertices[i]) != kFloatSentinel;
    }
    size_t unwrittenElements = 0;
    for (size_t i = 0; i < elementCount; i++) {
        unwrittenElements += out.elements[i] == kIndexSentinel;
    }
    size_t elementOverrun = 0;
    for (size_t i = elementCount; i < elementCount + kGuard; i++) {
        elementOverrun += out.elements[i] != kIndexSentinel;
    }
    EXPECT_EQ(unwritten, 0u) << layout.name << ": floats of the vertex array left unwritten";
    EXPECT_EQ(overrun, 0u) << layout.name << ": floats written past the vertex array";
    EXPECT_EQ(unwrittenElements, 0u) << layout.name << ": elements left unwritten";
    EXPECT_EQ(elementOverrun, 0u) << layout.name << ": elements written past the element array";
    // Dropping the guard matters to the checkers, which walk elements to its end and would take
    // the leftover sentinels for vertex indices.
    out.vertices.resize(floatCount);
    out.elements.resize(elementCount);
    return out;
}

// Demands identical bits, not closeness, and stops at the first difference.
std::string VertexBitsFault(const FilledMesh& mesh, const std::vector<FullVertex>& expected) {
    // Checked first so that the loop below cannot read past the shorter of the two arrays.
    if (expected.size() != static_cast<size_t>(mesh.vertexCount)) {
        std::ostringstream s;
        s << mesh.vertexCount << " vertices, " << expected.size() << " expected";
        return s.str();
    }
    // Where each float of a full vertex sits in this layout, -1 when it is not stored.
    const int n = mesh.layout.normalOffset, t = mesh.layout.texOffset;
    // For positions+texcoords this becomes {0, 1, 2, -1, -1, -1, 3, 4}, so the three normal floats
    // are skipped.
    const int offsets[8] = {
        0, 1, 2, n, n < 0 ? -1 : n + 1, n < 0 ? -1 : n + 2, t, t < 0 ? -1 : t + 1};
    for (size_t v = 0; v < expected.size(); v++) {
        for (int k = 0; k < 8; k++) {
            if (offsets[k] < 0) {
                continue;
            }
            const float actual = mesh.vertices[v * mesh.layout.stride + offsets[k]];
            if (Bits(actual) != Bits(expected[v][k])) {
                std::ostringstream s;
                // Hexadecimal floats show the exact value, where decimal rounding could print two
                // different numbers alike.
                s << "vertex " << v << ", float " << k
                  << " of (position, normal, s, t): " << std::hexfloat << actual << " instead of "
                  << expected[v][k];
                return s.str();
            }
        }
    }
    return "";
}

std::vector<unsigned int> IndicesOutOfRange(const FilledMesh& mesh) {
    std::vector<unsigned int> bad;
    for (unsigned int e : mesh.elements) {
        if (e >= static_cast<unsigned int>(mesh.vertexCount)) {
            bad.push_back(e);
        }
    }
    return bad;
}

// A closed, consistently oriented surface uses each directed edge once and its reverse once. With
// weld set, vertices at equal positions count as one; without it the indices themselves must
// close. Indices must already be in range.
std::string ClosureFault(const FilledMesh& mesh, bool weld) {
    // Vertex -> welded id: equal positions (with -0 == +0) share an id.
    std::vector<unsigned int> id(mesh.vertexCount);
    std::map<std::array<float, 3>, unsigned int> byPosition;
    for (int v = 0; v < mesh.vertexCount; v++) {
        if (!weld) {
            id[v] = v;
            continue;
        }
        const float* p = &mesh.vertices[static_cast<size_t>(v) * mesh.layout.stride];
        const std::array<float, 3> key = {p[0] + 0.0f, p[1] + 0.0f, p[2] + 0.0f};
        // The current map size serves as the next free id, and emplace keeps the old id when the
        // position is known. In a textured 3 x 2 sphere, vertex 5 on the seam gets id 2, the id of
        // vertex 2.
        id[v] = byPosition.emplace(key, static_cast<unsigned int>(byPosition.size())).first->second;
    }
    std::unordered_map<std::uint64_t, int> directed;
    // Each id fits in 32 bits, so the packed key is unique to its ordered pair, and a->b differs
    // from b->a.
    auto key = [](std::uint64_t a, std::uint64_t b) { return (a << 32) | b; };
    for (size_t t = 0; t + 2 < mesh.elements.size(); t += 3) {
        for (int k = 0; k < 3; k++) {
            const unsigned int a = id[mesh.elements[t + k]];
            const unsigned int b = id[mesh.elements[t + (k + 1) % 3]];
            // A collapsed triangle would add an edge from a vertex to itself, so it is reported
            // before it confuses the edge counts.
            if (a == b) {
                std::ostringstream s;
                s << "triangle " << t / 3 << " has two corners at one position";
                return s.str();
            }
            directed[key(a, b)]++;
        }
    }
    for (const auto& [edge, count] : directed) {
        const std::uint64_t a = edge >> 32;
        const std::uint64_t b = edge & 0xFFFFFFFFu;
        const auto reverse = directed.find(key(b, a));
        const int reverseCount = reverse == directed.end() ? 0 : reverse->second;
        // A reverse count of 0 means a hole, while a count of 2 means that two triangles run along
        // the edge in the same direction, as when one of them is flipped.
        if (count != 1 || reverseCount != 1) {
            std::ostringstream s;
            s << "edge " << a << "->" << b << " used " << count << " times, reverse "
              << reverseCount << " times";
            return s.str();
        }
    }
    return "";
}

// Compares the geometric normal of each triangle with the stored normals of its three corners, so
// the layout must have normals.
std::string WindingFault(const FilledMesh& mesh) {
    for (size_t t = 0; t + 2 < mesh.elements.size(); t += 3) {
        const unsigned int a = mesh.elements[t], b = mesh.elements[t + 1], c = mesh.elements[t + 2];
        const Vec3 pa = mesh.Position(a);
        const Vec3 g = Cross(Sub(mesh.Position(b), pa), Sub(mesh.Position(c), pa));
        std::ostringstream s;
        // Written as a negated comparison so that a NaN area is reported as well.
        if (!(Dot(g, g) > 0.0)) {
            s << "triangle " << t / 3 << " (" << a << ", " << b << ", " << c << ") has no area";
            return s.str();
        }
        for (unsigned int v : {a, b, c}) {
            if (!(Dot(g, mesh.Normal(v)) > 0.0)) {
                s << "triangle " << t / 3 << " (" << a << ", " << b << ", " << c
                  << ") faces away from the normal of vertex " << v;
                return s.str();
            }
        }
    }
    return "";
}

// --- GL side ---------------------------------------------------------------------------------

GLint BufferSize(GLuint buffer) {
    // A failed query leaves the variable untouched, so -1 signals the failure. The copy-read
    // binding point is used because it leaves the array and element bindings alone.
    GLint size = -1;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return size;
}

std::vector<unsigned char> BufferBytes(GLuint buffer) {
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max(BufferSize(buffer), 0)));
    // BufferSize has just unbound the buffer, so it must be bound again before reading.
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

// --- Rendering -----------------------------------------------------------------------------

namespace {

// The normal is passed on without the matrix, so lighting happens in model space and turning the
// view does not turn the light.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
out vec3 modelNormal;
void main() {
    modelNormal = normal;
    gl_Position = mvp * vec4(position, 1.0);
}
)";

// The 0.2 floor keeps surfaces facing away from the light at about 51 of 255, distinguishable from
// the black background.
const char* const kFragmentSource = R"(#version 330 core
in vec3 modelNormal;
uniform vec3 lightDir;
out vec4 colour;
void main() {
    float d = max(dot(normalize(modelNormal), normalize(lightDir)), 0.0);
    colour = vec4(vec3(0.2 + 0.8 * d), 1.0);
}
)";

// Returns the shader even when compiling fails; the error text goes into the log, and linking then
// fails too.
GLuint Compile(GLenum type, const char* source, std::string& log) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log += text;
    }
    return shader;
}

}  // namespace

NormalShadedProgram::NormalShadedProgram() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource, log_);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource, log_);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Deleting an attached shader only marks it, and GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(program_, sizeof text, nullptr, text);
        log_ += text;
        glDeleteProgram(program_);
        // Zero marks the program as unusable and tells the destructor that nothing is left to
        // delete.
        program_ = 0;
    }
}

NormalShadedProgram::~NormalShadedProgram() {
    // Deleting the program in use would be deferred by GL, so it is released first.
    glUseProgram(0);
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
}

void NormalShadedProgram::Use(const std::array<float, 16>& mvp, const Vec3& lightDir) const {
    // Uniform calls act on the program in use, so this has to come before them.
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "mvp"), 1, GL_FALSE, mvp.data());
    glUniform3f(glGetUniformLocation(program_, "lightDir"), static_cast<float>(lightDir[0]),
                static_cast<float>(lightDir[1]), static_cast<float>(lightDir[2]));
}

std::array<float, 16> OrthoView(double scale, double pitch, double yaw) {
    // rotation = Ry(yaw) * Rx(pitch), then x, y scaled and z mapped to depth (nearer = +z).
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    const double cy = std::cos(yaw), sy = std::sin(yaw);
    const double r[3][3] = {{cy, sy * sp, sy * cp}, {0, cp, -sp}, {-sy, cy * sp, cy * cp}};
    // Depth is negated because nearer fragments need smaller values under GL_LEQUAL, and halved to
    // stay within the clip range: at scale 0.8, a point at z = 1 lands at -0.4.
    const double rowScale[3] = {scale, scale, -scale * 0.5};
    std::array<float, 16> m = {};
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            // Stored column by column, matching the GL_FALSE transpose argument in Use.
            m[4 * col + row] = static_cast<float>(rowScale[row] * r[row][col]);
        }
    }
    m[15] = 1.0f;
    return m;
}

RgbaImage RenderOffscreen(int size, const std::function<void()>& draw) {
    OffscreenTarget target(size, size);
    EXPECT_TRUE(target.IsComplete());
    target.Bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Culling makes winding visible: a mesh wound the wrong way loses its near side. No front face
    // is set here, so the GL default of counterclockwise applies.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    draw();
    RgbaImage image;
    image.width = size;
    image.height = size;
    image.rgba = target.ReadRgba();
    // Switched off again so that later GL work in the same context starts without culling or depth
    // testing.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    OffscreenTarget::Unbind();
    return image;
}

int CountLitPixels(const RgbaImage& image, int threshold) {
    int count = 0;
    // Steps one RGBA pixel at a time and looks at red only, which suffices because the shader
    // writes greys.
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        count += image.rgba[i] > threshold;
    }
    return count;
}

int CountPixelsIn(const RgbaImage& image, const std::function<bool(double x, double y)>& region,
                  bool lit, int threshold) {
    int count = 0;
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            // The region sees pixel centres in the range -1 to 1: with a width of 256, x = 0 gives
            // about -0.996 and x = 128 about 0.004.
            const double nx = 2.0 * (x + 0.5) / image.width - 1.0;
            const double ny = 2.0 * (y + 0.5) / image.height - 1.0;
            // With lit false this counts dark pixels instead, which is how a test finds gaps.
            if (region(nx, ny) && (RedAt(image, x, y) > threshold) == lit) {
                count++;
            }
        }
    }
    return count;
}

// The coordinates are not checked, so callers must keep them inside the image.
int RedAt(const RgbaImage& image, int x, int y) {
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

// A relative name, so pictures go to the directory the tests run in.
std::string PicturePath(const std::string& name) {
    return name + ".png";
}

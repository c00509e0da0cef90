// GlGeomBase on the real driver: one set of GL objects per mesh, the four vertex layouts, the
// buffers filled in place, the element buffer kept by the vertex array, the assertions, the
// handling of a failed mapping and the release of the objects.
#include "geom/GlGeomBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "MeshTestSupport.h"
#include "geom/GlGeomCylinder.h"
#include "geom/GlGeomSphere.h"
#include "geom/GlGeomTorus.h"
#include "support/CaptureOutput.h"
#include "support/GlTestContext.h"

namespace {

// The smallest mesh: one triangle, with a fourth vertex when textured (as a seam would add).
// Records what InitializeAttribLocations hands to FillMeshBuffers.
class RecordingMesh : public GlGeomBase {
  public:
    int GetNumElements() const override { return 3; }
    int GetVertexCountTextured() const override { return 4; }
    int GetVertexCountPlain() const override { return 3; }
    // Stride and offsets count floats, not bytes. The fill writes every float the layout calls
    // for, 4 * 8 = 32 with all attributes and 3 * 3 = 9 with positions only, so the base must have
    // sized the buffer by the matching vertex count.
    void FillMeshBuffers(float* vertexBuffer, unsigned int* EBOdataBuffer, int vertPosOffset,
                         int normalOffset, int texCoordsOffset, unsigned int stride) override {
        fills++;
        gotPosOffset = vertPosOffset;
        gotNormalOffset = normalOffset;
        gotTexOffset = texCoordsOffset;
        gotStride = static_cast<int>(stride);
        // A texture offset of -1 means no texture coordinates, and then the plain count applies.
        const int vertices = texCoordsOffset >= 0 ? 4 : 3;
        for (int i = 0; i < vertices * static_cast<int>(stride); i++) {
            vertexBuffer[i] = static_cast<float>(i);
        }
        EBOdataBuffer[0] = 0;
        EBOdataBuffer[1] = 1;
        EBOdataBuffer[2] = 2;
    }
    const char* ClassName() const override { return "RecordingMesh"; }

    // Goes straight to the base's DrawElementRange with no initialization of its own, which lets
    // the death test below reach the assertion.
    void DrawAll() { DrawElementRange(3, 0); }
    GLuint Vao() const { return vao; }
    GLuint Vbo() const { return vbo; }
    GLuint Ebo() const { return ebo; }
    // A fresh vertex buffer under the same mesh, as if a refused mapping had gone away.
    void ReplaceVertexBuffer() {
        // The new name goes into the base's own vbo field, so the next InitializeAttribLocations
        // finds a name there and fills that buffer. It has no storage until then, so nothing may
        // be drawn in between.
        glDeleteBuffers(1, &vbo);
        glGenBuffers(1, &vbo);
    }

    int fills = 0;
    // -2 stands for "never filled": -1 would not do, as it is what a fill receives for an absent
    // attribute.
    int gotPosOffset = -2, gotNormalOffset = -2, gotTexOffset = -2, gotStride = -2;
};

class GlGeomBaseGl : public GlTest {};

TEST_F(GlGeomBaseGl, InitializingTwiceCreatesTheObjectsOnceAndRefillsThem) {
    Inspectable<GlGeomSphere> sphere(4, 4);
    sphere.InitializeAttribLocations(0, 1, 2);
    const GLuint vao = sphere.Vao(), vbo = sphere.Vbo(), ebo = sphere.Ebo();
    ASSERT_NE(vao, 0u);
    EXPECT_TRUE(glIsVertexArray(vao));
    EXPECT_TRUE(glIsBuffer(vbo));
    EXPECT_TRUE(glIsBuffer(ebo));
    EXPECT_NE(vbo, ebo);

    sphere.SetResolution(6, 5);
    sphere.InitializeAttribLocations(0, 1, 2);
    EXPECT_EQ(sphere.Vao(), vao);
    EXPECT_EQ(sphere.Vbo(), vbo);
    EXPECT_EQ(sphere.Ebo(), ebo);
    // 144 elements of 4 bytes are 576 bytes; by the same formula the 4 by 4 sphere had 288, so a
    // buffer left from the first call would fail here.
    EXPECT_EQ(BufferSize(ebo), (6 * 5 - 6) * 6 * 4) << "refilled for the new counts";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A location or offset of -1 marks an absent attribute. Positions with texture, for example, take
// 3 + 2 = 5 floats, the texture starts at float 3, and the textured count of 4 vertices applies.
struct LayoutCase {
    int posLoc, normalLoc, texLoc;
    int stride, normalOffset, texOffset;  // floats, as the fill receives them
    int vertices;                         // which count sizes the vertex buffer
};

TEST_F(GlGeomBaseGl, EachLayoutGivesTheFillItsOffsetsAndTheVertexArrayItsPointers) {
    const LayoutCase cases[] = {
        {0, -1, -1, 3, -1, -1, 3}, {0, 1, -1, 6, 3, -1, 3}, {0, -1, 2, 5, -1, 3, 4},
        {0, 1, 2, 8, 3, 6, 4},     {4, 7, 5, 8, 3, 6, 4},  // any locations, not only 0, 1 and 2
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "locations " << c.posLoc << ", " << c.normalLoc << ", " << c.texLoc);
        RecordingMesh mesh;
        mesh.InitializeAttribLocations(c.posLoc, c.normalLoc, c.texLoc);
        EXPECT_EQ(mesh.fills, 1);
        EXPECT_EQ(mesh.gotPosOffset, 0);
        EXPECT_EQ(mesh.gotNormalOffset, c.normalOffset);
        EXPECT_EQ(mesh.gotTexOffset, c.texOffset);
        EXPECT_EQ(mesh.gotStride, c.stride);
        // From 3 * 3 * 4 = 36 bytes for positions alone to 4 * 8 * 4 = 128 for the full layout.
        EXPECT_EQ(BufferSize(mesh.Vbo()), c.vertices * c.stride * 4);
        EXPECT_EQ(BufferSize(mesh.Ebo()), 12);

        // Attribute state belongs to the vertex array, so the queries below need this one bound.
        glBindVertexArray(mesh.Vao());
        struct Expected {
            int loc, size, byteOffset;
        };
        std::vector<Expected> enabled = {{c.posLoc, 3, 0}};
        if (c.normalLoc != -1) {
            // The fill counts floats while OpenGL counts bytes: a normal at float 3 is at byte 12.
            enabled.push_back({c.normalLoc, 3, 4 * c.normalOffset});
        }
        if (c.texLoc != -1) {
            enabled.push_back({c.texLoc, 2, 4 * c.texOffset});
        }
        for (const Expected& e : enabled) {
            GLint isEnabled = 0, size = 0, stride = 0, type = 0, buffer = 0;
            void* pointer = nullptr;
            glGetVertexAttribiv(e.loc, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &isEnabled);
            glGetVertexAttribiv(e.loc, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
            glGetVertexAttribiv(e.loc, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            glGetVertexAttribiv(e.loc, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
            // Each attribute remembers the buffer that was bound when its pointer was set, so this
            // holds although GL_ARRAY_BUFFER is unbound by now.
            glGetVertexAttribiv(e.loc, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
            glGetVertexAttribPointerv(e.loc, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            EXPECT_EQ(isEnabled, GL_TRUE) << "location " << e.loc;
            EXPECT_EQ(size, e.size) << "location " << e.loc;
            EXPECT_EQ(stride, c.stride * 4) << "location " << e.loc;
            EXPECT_EQ(type, GL_FLOAT) << "location " << e.loc;
            EXPECT_EQ(static_cast<GLuint>(buffer), mesh.Vbo()) << "location " << e.loc;
            // With a buffer behind the attribute, the "pointer" is a byte offset into it.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer),
                      static_cast<std::uintptr_t>(e.byteOffset))
                << "location " << e.loc;
        }
        // Eight locations cover the highest one used in the cases, 7.
        for (int loc = 0; loc < 8; loc++) {
            if (loc != c.posLoc && loc != c.normalLoc && loc != c.texLoc) {
                // Starts at the value that fails, so a query that writes nothing cannot pass; the
                // enabled locations above start at 0 for the same reason.
                GLint isEnabled = 1;
                glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &isEnabled);
                EXPECT_EQ(isEnabled, GL_FALSE) << "location " << loc;
            }
        }
        glBindVertexArray(0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Initializes the mesh in each layout and compares both GL buffers, read back, with the
// same mesh filled into plain arrays.
template <class Mesh>
void ExpectBuffersEqualPlainFill(Inspectable<Mesh>& mesh) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(testing::Message() << mesh.ClassName() << " " << layout.name);
        // The same mesh goes through all layouts, so each pass must also replace the sizes and
        // contents of the one before.
        mesh.InitializeAttribLocations(0, layout.normalLoc, layout.texCoordsLoc);
        const FilledMesh filled = Fill(mesh, layout);
        // Bytes are compared rather than floats, so even 0 and -0 would count as different.
        EXPECT_EQ(BufferBytes(mesh.Vbo()), BytesOf(filled.vertices));
        EXPECT_EQ(BufferBytes(mesh.Ebo()), BytesOf(filled.elements));
    }
}

TEST_F(GlGeomBaseGl, BuffersHoldExactlyWhatTheFillWritesIntoPlainArrays) {
    Inspectable<GlGeomSphere> sphere(5, 4);
    Inspectable<GlGeomCylinder> cylinder(5, 3, 2);
    Inspectable<GlGeomTorus> torus(5, 4, 0.6f);
    ExpectBuffersEqualPlainFill(sphere);
    ExpectBuffersEqualPlainFill(cylinder);
    ExpectBuffersEqualPlainFill(torus);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlGeomBaseGl, NothingStaysBoundYetTheVertexArrayKeepsItsElementBuffer) {
    RecordingMesh mesh;
    mesh.InitializeAttribLocations(0, 1, 2);
    // None of these may start at 0, the value expected, or a failed query would pass unnoticed.
    GLint vertexArray = -1, arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // This binding is part of the vertex array's state. Read while array 0 is bound, it tells
    // nothing about the mesh's own array, which is why it is read again below with that array
    // bound.
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(vertexArray, 0);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);

    glBindVertexArray(mesh.Vao());
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(static_cast<GLuint>(elementBuffer), mesh.Ebo());
    glBindVertexArray(0);

    mesh.DrawAll();
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(vertexArray, 0) << "a draw leaves no vertex array bound";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlGeomBaseGl, ReleaseDeletesTheThreeObjectsAndDestructionLeavesThemToTheContext) {
    Inspectable<GlGeomSphere> sphere(4, 4);
    sphere.InitializeAttribLocations(0, 1, 2);
    // The names are copied first because the release sets the mesh's own to 0, and the checks
    // after it need the old ones.
    const GLuint vao = sphere.Vao(), vbo = sphere.Vbo(), ebo = sphere.Ebo();
    ASSERT_TRUE(glIsVertexArray(vao));
    sphere.ReleaseGlObjects();
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_FALSE(glIsBuffer(vbo));
    EXPECT_FALSE(glIsBuffer(ebo));
    EXPECT_EQ(sphere.Vao(), 0u) << "as if new: drawing now fails the assertion";
    sphere.InitializeAttribLocations(0, 1, 2);
    EXPECT_TRUE(glIsVertexArray(sphere.Vao())) << "a later initialization makes new objects";

    // The destructor runs at exit too, when no context may be current: it calls no OpenGL.
    auto unreleased = std::make_unique<Inspectable<GlGeomSphere>>(4, 4);
    unreleased->InitializeAttribLocations(0, 1, 2);
    // Taken before the reset, since the names are the only way left to reach the objects once the
    // mesh is gone.
    GLuint kept[3] = {unreleased->Vao(), unreleased->Vbo(), unreleased->Ebo()};
    unreleased.reset();
    EXPECT_TRUE(glIsVertexArray(kept[0]));
    EXPECT_TRUE(glIsBuffer(kept[1]));
    glDeleteVertexArrays(1, &kept[0]);
    // Deletes kept[1] and kept[2], the two buffers; the mesh did not, so the test has to.
    glDeleteBuffers(2, &kept[1]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Makes a buffer's storage immutable and unmappable, so that the next glMapBuffer on it
// returns null: the one way to see a real driver refuse a mapping of a live buffer.
bool MakeUnmappable(GLuint buffer) {
    // Without the extension the function pointer may be null, so report failure before calling it;
    // callers assert on the result.
    if (!GLEW_ARB_buffer_storage) {
        return false;
    }
    // A copy target is used because no vertex array records it, so the mesh's own bindings stay as
    // they are.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    GLint size = 0;
    // The buffer must have been filled before: glBufferStorage refuses a size of 0.
    glGetBufferParameteriv(GL_COPY_WRITE_BUFFER, GL_BUFFER_SIZE, &size);
    // Flags of 0 grant no mapping at all, and immutable storage makes later glBufferData calls
    // fail too, so the mesh cannot get mappable storage back under this name.
    glBufferStorage(GL_COPY_WRITE_BUFFER, size, nullptr, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // An error still pending from earlier calls would also give false here, so callers drain
    // errors before using this again.
    return glGetError() == GL_NO_ERROR;
}

GLint IsMapped(GLuint buffer) {
    // -1 equals neither GL_TRUE nor GL_FALSE, so a failed query shows up in the comparison.
    GLint mapped = -1;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_MAPPED, &mapped);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return mapped;
}

// After the vertex buffer refuses its mapping: the class's message, the element buffer
// unmapped again, the mesh left stale, so that the next draw retries, without a new message.
template <class Mesh, class Change, class Draw>
void ExpectFailedMappingIsReportedAndRetried(Inspectable<Mesh>& mesh, Change change, Draw draw,
                                             const std::string& expectedMessage) {
    SCOPED_TRACE(mesh.ClassName());
    // A good fill has to come first: it gives the vertex buffer the size that MakeUnmappable
    // reads.
    mesh.InitializeAttribLocations(0, 1, 2);
    draw(mesh);
    ASSERT_TRUE(MakeUnmappable(mesh.Vbo())) << "GL_ARB_buffer_storage is needed";
    // The new resolution makes the mesh stale; otherwise the next draw would have no reason to map
    // anything.
    change(mesh);
    const int callsBefore = mesh.initCalls;
    const CapturedOutput first = CaptureOutput([&] { draw(mesh); });
    EXPECT_EQ(first.err, expectedMessage);
    // The draw itself initializes again, once, without the test asking for it.
    EXPECT_EQ(mesh.initCalls, callsBefore + 1);
    EXPECT_EQ(IsMapped(mesh.Ebo()), GL_FALSE) << "the mapped element buffer is unmapped";
    const CapturedOutput second = CaptureOutput([&] { draw(mesh); });
    EXPECT_EQ(second.err, "") << "reported once, not at every frame";
    EXPECT_EQ(mesh.initCalls, callsBefore + 2) << "still stale: the next draw tries again";
    // Left pending, these would make MakeUnmappable return false for the next mesh.
    GlTestContext::DrainErrors();  // the refused glBufferData and glMapBuffer calls
}

TEST_F(GlGeomBaseGl, RefusedMappingIsReportedNeverWrittenThroughAndRetriedAtTheNextDraw) {
    Inspectable<GlGeomSphere> sphere(4, 4);
    ExpectFailedMappingIsReportedAndRetried(
        sphere, [](auto& m) { m.SetResolution(5, 5); }, [](auto& m) { m.Draw(); },
        "GlGeomSphere: glMapBuffer failed; mesh not filled.\n");
    Inspectable<GlGeomCylinder> cylinder(4, 4, 4);
    ExpectFailedMappingIsReportedAndRetried(
        cylinder, [](auto& m) { m.SetResolution(5, 5, 5); }, [](auto& m) { m.DrawSide(); },
        "GlGeomCylinder: glMapBuffer failed; mesh not filled.\n");
    EXPECT_FALSE(cylinder.BuffersCurrent());
    Inspectable<GlGeomTorus> torus(4, 4, 0.75f);
    // The minor radius is passed back unchanged, so the resolution alone makes the torus stale.
    ExpectFailedMappingIsReportedAndRetried(
        torus, [](auto& m) { m.SetResolution(5, 5, m.GetMinorRadius()); },
        [](auto& m) { m.Draw(); }, "GlGeomTorus: glMapBuffer failed; mesh not filled.\n");
    EXPECT_FALSE(torus.BuffersCurrent());
}

TEST_F(GlGeomBaseGl, AFillThatSucceedsAgainReArmsTheMappingMessage) {
    RecordingMesh mesh;
    mesh.InitializeAttribLocations(0, 1, 2);
    ASSERT_TRUE(MakeUnmappable(mesh.Vbo())) << "GL_ARB_buffer_storage is needed";
    const std::string message = "RecordingMesh: glMapBuffer failed; mesh not filled.\n";
    EXPECT_EQ(CaptureOutput([&] { mesh.InitializeAttribLocations(0, 1, 2); }).err, message);
    // The second refusal in a row is silent; only a good fill in between brings the message back.
    EXPECT_EQ(CaptureOutput([&] { mesh.InitializeAttribLocations(0, 1, 2); }).err, "");
    GlTestContext::DrainErrors();  // the refused glBufferData and glMapBuffer calls
    // Immutable storage cannot be made mappable again, so recovery needs a new buffer.
    mesh.ReplaceVertexBuffer();    // mappable again
    EXPECT_EQ(CaptureOutput([&] { mesh.InitializeAttribLocations(0, 1, 2); }).err, "");
    // One fill from the first call and one from the call just made: the two refused ones never
    // reached FillMeshBuffers.
    EXPECT_EQ(mesh.fills, 2);
    ASSERT_TRUE(MakeUnmappable(mesh.Vbo()));
    EXPECT_EQ(CaptureOutput([&] { mesh.InitializeAttribLocations(0, 1, 2); }).err, message)
        << "a new failure after a good fill is reported again";
    GlTestContext::DrainErrors();
}

// A plain TEST without the GL fixture: the assertion has to fire before the draw makes any OpenGL
// call. The pattern takes any line number, so edits to the base class do not break it.
TEST(GlGeomBaseDeathTest, DrawingARangeBeforeInitializationFailsTheAssertion) {
    RecordingMesh mesh;
    EXPECT_DEATH(mesh.DrawAll(),
                 "Assertion failed: false && \"InitializeAttribLocations must be called before "
                 "rendering!\", GlGeomBase, line [0-9]+");
}

}  // namespace

// The demo's shaders against OpenGL's own lighting: the fixed-function pipeline of the
// compatibility context evaluates the same classic equation, written independently of ours,
// per vertex. A finely tessellated quad is lit both ways with the same records, and the two
// pictures must agree wherever per-vertex lighting can stand in for per-pixel lighting.
//
// Why they can agree, and how closely: a Gouraud-shaded pixel is a weighted mean of the
// colours at the corners of its triangle, so it differs from the colour at the pixel itself
// by at most the change of the lit colour across that cell. The quad has one cell per pixel,
// so a pixel's neighbours lie one cell away: the tolerance at each pixel is the largest
// change of the fixed-function colour from it to its neighbours, plus one step of rounding.
// Where the equation itself has a step inside a cell (the edge of a spot cone, or n.l = 0
// where the highlight is cut off) the mean of the corners is no estimate of the colour, and
// those cells are left out; everything else is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "DemoPrograms.h"
#include "FixedFunctionLighting.h"
#include "PerVertexPrograms.h"
#include "QuadScene.h"
#include "TessellatedQuad.h"
#include "lighting/Lumora.h"
#include "support/OffscreenTarget.h"
#include "support/PngFile.h"

namespace {

constexpr int kPixels = 128;            // the pictures' size, each way
constexpr int kCellsPerSide = kPixels;  // one cell of the quad per pixel
constexpr int kRoundingTolerance = 1;   // in 1/255: both sides round to 8 bits
// The most a configuration's lit colour may change across one cell, in 1/255: beyond it the
// tolerance would let real faults through, and the mesh or the configuration must change.
constexpr int kLargestAllowedCellChange = 8;
// Distance from a step (in n.l or the spot cosine) below which float rounding could put a
// corner on either side of it.
constexpr double kStepMargin = 1.0e-4;
constexpr double kNearPlane = 0.1, kFarPlane = 100.0;

// One row of the table: the lighting records, as Lumora writes them, and the quad.
struct Configuration {
    const char* name;
    PhongGlobal global;
    std::vector<PhongLight> lights;  // lights 0, 1, ...; the rest are disabled
    PhongMaterial material;
    double depth = 3.0;                 // the quad lies in the plane z = -depth, facing the viewer
    double slopeX = 0.5, slopeY = 0.4;  // its normal is (slopeX*x, slopeY*y, 1) at (x, y)
    bool textured = false;              // with a solid texture of kTextureColour
    bool savePictures = false;          // both pictures to PNG files, for a person to compare
};

constexpr std::uint8_t kTextureColour[3] = {128, 204, 64};

PhongLight Light(const Vector3& position, const Vector3& ambient, const Vector3& diffuse,
                 const Vector3& specular) {
    PhongLight light;
    light.IsEnabled = true;
    light.Position = position;
    light.AmbientColor = ambient;
    light.DiffuseColor = diffuse;
    light.SpecularColor = specular;
    return light;
}

// All four terms on and one point light in front of the quad, to the upper right. Fixed
// function has only the halfway-vector highlight, so every configuration uses it; the
// reflection-vector highlight is checked against the CPU evaluation in LumoraShadingTest.
Configuration Base(const char* name) {
    Configuration c;
    c.name = name;
    c.global.GlobalAmbientColor = Vector3(0.3, 0.3, 0.2);
    c.global.NumLights = 1;
    c.global.UseHalfwayVector = true;
    c.lights = {Light(Vector3(1.2, 0.8, -1.0), Vector3(0.15, 0.1, 0.1), Vector3(0.7, 0.6, 0.5),
                      Vector3(0.6, 0.6, 0.7))};
    c.material.EmissiveColor = Vector3(0.1, 0.05, 0.15);
    c.material.AmbientColor = Vector3(0.4, 0.3, 0.5);
    c.material.DiffuseColor = Vector3(0.6, 0.5, 0.4);
    c.material.SpecularColor = Vector3(0.5, 0.5, 0.4);
    c.material.SpecularExponent = 20.0f;
    return c;
}

// The base with only the named terms on.
Configuration Alone(const char* name, bool emissive, bool ambient, bool diffuse, bool specular) {
    Configuration c = Base(name);
    c.global.EnableEmissive = emissive;
    c.global.EnableAmbient = ambient;
    c.global.EnableDiffuse = diffuse;
    c.global.EnableSpecular = specular;
    return c;
}

PhongLight Spotlight() {
    PhongLight spot = Light(Vector3(-0.3, 0.2, -1.0), Vector3(0.3, 0.3, 0.2),
                            Vector3(0.8, 0.7, 0.6), Vector3(0.7, 0.7, 0.7));
    spot.IsSpotLight = true;
    spot.SpotDirection = Vector3(0.3, -0.15, -1.5);  // not unit length
    spot.SpotCosCutoff = 0.92f;                      // about 23 degrees
    spot.SpotExponent = 12.0f;
    return spot;
}

PhongLight AttenuatedLight() {
    PhongLight light = Light(Vector3(0.4, -0.3, -1.8), Vector3(0.3, 0.2, 0.2),
                             Vector3(1.0, 0.9, 0.8), Vector3(0.9, 0.9, 0.9));
    light.IsAttenuated = true;
    light.ConstantAttenuation = 0.4f;
    light.LinearAttenuation = 0.3f;
    light.QuadraticAttenuation = 0.6f;
    return light;
}

std::vector<Configuration> Configurations() {
    std::vector<Configuration> table;
    table.push_back(Alone("emissive alone", true, false, false, false));
    table.push_back(Alone("ambient alone, global and the light's", false, true, false, false));
    table.push_back(Alone("diffuse alone", false, false, true, false));
    table.push_back(Alone("specular alone, viewer at infinity", false, false, false, true));

    Configuration c = Alone("specular alone, local viewer", false, false, false, true);
    c.global.LocalViewer = true;
    c.depth = 2.0;  // near, so that the directions to the eye spread widely
    c.material.SpecularExponent = 30.0f;
    table.push_back(c);

    table.push_back(Base("all four terms, viewer at infinity"));
    c = Base("all four terms, local viewer");
    c.global.LocalViewer = true;
    table.push_back(c);

    c = Base("spotlight with cutoff and exponent");
    c.lights = {Spotlight()};
    table.push_back(c);

    c = Base("attenuated point light");
    c.lights = {AttenuatedLight()};
    table.push_back(c);

    c = Base("directional light, its attenuation ignored");
    c.lights[0].IsDirectional = true;
    c.lights[0].Position = Vector3(0.6, 0.8, 1.2);  // not unit length
    c.lights[0].IsAttenuated = true;
    c.lights[0].QuadraticAttenuation = 5.0f;
    table.push_back(c);

    c = Base("four lights: point, directional, attenuated spot, disabled; local viewer");
    c.global.LocalViewer = true;
    c.lights.push_back(Light(Vector3(-0.5, 0.3, 0.8), Vector3(0.0, 0.05, 0.1),
                             Vector3(0.1, 0.2, 0.4), Vector3(0.3, 0.3, 0.5)));
    c.lights[1].IsDirectional = true;
    c.lights.push_back(Spotlight());
    c.lights[2].IsAttenuated = true;
    c.lights[2].LinearAttenuation = 0.5f;
    c.lights.push_back(Light(Vector3(0.0, 0.0, -1.0), Vector3(0.5, 0.0, 0.0),
                             Vector3(1.0, 0.0, 0.0), Vector3(1.0, 0.0, 0.0)));
    c.lights[3].IsEnabled = false;
    c.global.NumLights = 4;
    c.savePictures = true;
    table.push_back(c);

    // OpenGL's specular term is 0 where n.l <= 0, as ours.
    c = Base("highlight cut off where n.l = 0");
    c.slopeX = 2.0;  // normals from (-2, 0, 1) to (2, 0, 1): the left part faces away
    c.lights[0].Position = Vector3(3.0, 0.0, -2.6);
    c.material.SpecularExponent = 2.0f;  // a broad highlight, still bright at the cut
    table.push_back(c);

    c = Base("bright light: the sum clamped to 1");
    c.lights[0].DiffuseColor = Vector3(2.5, 2.0, 1.5);
    table.push_back(c);

    // The lit colour stays below 1 here, so whether it is clamped before or after the
    // texture multiplies it makes no difference.
    c = Base("separate specular: the texture tints all but the highlight");
    c.textured = true;
    c.lights[0].SpecularColor = Vector3(1.0, 1.0, 1.0);
    c.material.SpecularColor = Vector3(0.8, 0.8, 0.8);
    table.push_back(c);
    return table;
}

// Orthographic projection of the quad's eye-space square [-1, 1]^2 onto the whole picture,
// so that pixel (i, j) sees the quad at the centre of cell (i, j).
Matrix4 Projection() {
    Matrix4 p;
    p.m[0] = p.m[5] = p.m[15] = 1.0;
    p.m[10] = -2.0 / (kFarPlane - kNearPlane);
    p.m[14] = -(kFarPlane + kNearPlane) / (kFarPlane - kNearPlane);
    return p;
}

Matrix4 Modelview(const Configuration& c) {
    Matrix4 m;
    m.SetTranslation(0.0, 0.0, -c.depth);
    return m;
}

std::vector<std::uint8_t> DrawWithDemoProgram(const Configuration& c, GLuint program,
                                              const TessellatedQuad& quad) {
    OffscreenTarget target(kPixels, kPixels);
    EXPECT_TRUE(target.IsComplete());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);  // alpha 0: any pixel not drawn shows
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    SetMatrix(program, "projectionMatrix", Projection());
    SetMatrix(program, "modelviewMatrix", Modelview(c));
    glUniform1i(glGetUniformLocation(program, "applyTexture"), c.textured ? 1 : 0);
    c.global.WriteToUniformBuffer();
    for (int k = 0; k < phMaxNumLights; ++k) {
        const bool given = k < static_cast<int>(c.lights.size());
        (given ? c.lights[static_cast<size_t>(k)] : PhongLight()).WriteToUniformBuffer(k);
    }
    c.material.WriteToVertexAttribs();
    quad.Draw();
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return target.ReadRgba();
}

std::vector<std::uint8_t> DrawWithFixedFunction(const Configuration& c,
                                                const TessellatedQuad& quad) {
    OffscreenTarget target(kPixels, kPixels);
    EXPECT_TRUE(target.IsComplete());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(0);
    float matrix[16];
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(Projection().CopyToFloats(matrix));
    LightFixedFunction(c.global, c.lights, c.material);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(Modelview(c).CopyToFloats(matrix));
    if (c.textured) {
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    quad.DrawFixedFunction();
    glDisable(GL_TEXTURE_2D);
    UnlightFixedFunction();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return target.ReadRgba();
}

double Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Unit(Vector3 v) {
    v.Normalize();
    return v;
}

// The quantities whose sign flips at a step of the equation, at quad point (x, y): n.l of
// every light when highlights are on, and the spot cosine less the cutoff of every spot.
std::vector<double> StepQuantities(const Configuration& c, double x, double y) {
    const Vector3 p(x, y, -c.depth);
    const Vector3 n = Unit(Vector3(c.slopeX * x, c.slopeY * y, 1.0));
    std::vector<double> quantities;
    for (int k = 0; k < c.global.NumLights && k < static_cast<int>(c.lights.size()); ++k) {
        const PhongLight& light = c.lights[static_cast<size_t>(k)];
        if (!light.IsEnabled) {
            continue;
        }
        const Vector3 l =
            Unit(light.IsDirectional ? light.Position
                                     : Vector3(light.Position.x - p.x, light.Position.y - p.y,
                                               light.Position.z - p.z));
        if (c.global.EnableSpecular) {
            quantities.push_back(Dot(n, l));
        }
        if (light.IsSpotLight) {
            quantities.push_back(-Dot(l, Unit(light.SpotDirection)) - light.SpotCosCutoff);
        }
    }
    return quantities;
}

// Whether the equation has a step inside cell (i, j): some quantity that is not of one sign
// over the cell's corners and its centre.
bool CellHasStep(const Configuration& c, int i, int j) {
    const double cell = 2.0 / kCellsPerSide;
    const double x0 = -1.0 + i * cell, y0 = -1.0 + j * cell;
    const double samples[5][2] = {{x0, y0},
                                  {x0 + cell, y0},
                                  {x0, y0 + cell},
                                  {x0 + cell, y0 + cell},
                                  {x0 + 0.5 * cell, y0 + 0.5 * cell}};
    std::vector<double> lowest, highest;
    for (const auto& s : samples) {
        const std::vector<double> q = StepQuantities(c, s[0], s[1]);
        if (lowest.empty()) {
            lowest = highest = q;
        }
        for (size_t k = 0; k < q.size(); ++k) {
            lowest[k] = std::min(lowest[k], q[k]);
            highest[k] = std::max(highest[k], q[k]);
        }
    }
    for (size_t k = 0; k < lowest.size(); ++k) {
        if (lowest[k] < kStepMargin && highest[k] > -kStepMargin) {
            return true;
        }
    }
    return false;
}

const std::uint8_t* Pixel(const std::vector<std::uint8_t>& rgba, int i, int j) {
    return &rgba[static_cast<size_t>(4 * (j * kPixels + i))];
}

int ChannelDifference(const std::uint8_t* a, const std::uint8_t* b) {
    int largest = 0;
    for (int ch = 0; ch < 4; ++ch) {
        largest = std::max(largest, std::abs(a[ch] - b[ch]));
    }
    return largest;
}

std::string Rgb(const std::uint8_t* pixel) {
    return "(" + std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " +
           std::to_string(pixel[2]) + ")";
}

struct Agreement {
    int compared = 0;
    int undrawn = 0;            // pixels of either picture that were not drawn
    int largestCellChange = 0;  // over the whole fixed-function picture
    int mismatched = 0;         // compared pixels beyond their tolerance
    std::string worst;          // the compared pixel furthest beyond its tolerance
};

Agreement Compare(const Configuration& c, const std::vector<std::uint8_t>& fixedFunction,
                  const std::vector<std::uint8_t>& shaders) {
    Agreement a;
    std::vector<bool> step(static_cast<size_t>(kPixels) * kPixels);
    for (int j = 0; j < kPixels; ++j) {
        for (int i = 0; i < kPixels; ++i) {
            step[static_cast<size_t>(j * kPixels + i)] = CellHasStep(c, i, j);
            a.undrawn += Pixel(fixedFunction, i, j)[3] != 255 || Pixel(shaders, i, j)[3] != 255;
        }
    }
    auto smooth = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < kPixels && j < kPixels &&
               !step[static_cast<size_t>(j * kPixels + i)];
    };
    int furthest = std::numeric_limits<int>::min();
    for (int j = 0; j < kPixels; ++j) {
        for (int i = 0; i < kPixels; ++i) {
            if (!smooth(i, j)) {
                continue;
            }
            // The change across one cell here: to the neighbouring pixels, one cell away, that
            // are themselves off the steps.
            const std::uint8_t* ff = Pixel(fixedFunction, i, j);
            int cellChange = 0;
            for (const auto& [ni, nj] : {std::pair{i - 1, j}, std::pair{i + 1, j},
                                         std::pair{i, j - 1}, std::pair{i, j + 1}}) {
                if (smooth(ni, nj)) {
                    cellChange =
                        std::max(cellChange, ChannelDifference(ff, Pixel(fixedFunction, ni, nj)));
                }
            }
            a.largestCellChange = std::max(a.largestCellChange, cellChange);
            const int tolerance = kRoundingTolerance + cellChange;
            const std::uint8_t* ours = Pixel(shaders, i, j);
            const int difference = ChannelDifference(ff, ours);
            ++a.compared;
            a.mismatched += difference > tolerance;
            if (difference - tolerance > furthest) {
                furthest = difference - tolerance;
                a.worst = "difference " + std::to_string(difference) + " against tolerance " +
                          std::to_string(tolerance) + " at pixel (" + std::to_string(i) + ", " +
                          std::to_string(j) + "): fixed function " + Rgb(ff) + ", shaders " +
                          Rgb(ours);
            }
        }
    }
    return a;
}

void WritePicture(const std::string& path, const std::vector<std::uint8_t>& rgba) {
    RgbaImage image;
    image.width = image.height = kPixels;
    image.rgba = rgba;
    EXPECT_TRUE(WritePng(path, image)) << path;
}

bool IsCompatibilityContext() {
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) != 0;
}

}  // namespace

TEST_F(LumoraShading, LightsAsTheFixedFunctionPipelineDoesInEveryConfiguration) {
    if (!IsCompatibilityContext()) {
        ASSERT_EQ(std::getenv("CI"), nullptr) << "a compatibility context is required under CI";
        GTEST_SKIP() << "no fixed-function pipeline in this context";
    }
    for (const Configuration& c : Configurations()) {
        ASSERT_TRUE(c.global.UseHalfwayVector) << c.name;
        const TessellatedQuad quad(kCellsPerSide, c.slopeX, c.slopeY);
        const GLuint texture =
            c.textured ? SolidTexture(kTextureColour[0], kTextureColour[1], kTextureColour[2]) : 0;
        const std::vector<std::uint8_t> fixedFunction = DrawWithFixedFunction(c, quad);
        // Untextured, both programs light alike; the procedural one's texture has ripples.
        const std::vector<GLuint> programs = c.textured
                                                 ? std::vector<GLuint>{Textured()}
                                                 : std::vector<GLuint>{Textured(), Procedural()};
        for (GLuint program : programs) {
            SCOPED_TRACE(std::string(c.name) +
                         (program == Textured() ? ", textured program" : ", procedural program"));
            const std::vector<std::uint8_t> shaders = DrawWithDemoProgram(c, program, quad);
            const Agreement a = Compare(c, fixedFunction, shaders);
            EXPECT_EQ(a.undrawn, 0);
            EXPECT_LE(a.largestCellChange, kLargestAllowedCellChange);
            EXPECT_GT(a.compared, kPixels * kPixels * 9 / 10);
            EXPECT_EQ(a.mismatched, 0) << a.worst;
            if (c.savePictures && program == Textured()) {
                WritePicture("fixed_function_lighting.png", fixedFunction);
                WritePicture("shader_lighting.png", shaders);
            }
        }
        glDeleteTextures(1, &texture);
    }
}

// The demo's per-vertex model with the halfway vector is the fixed function's own method: the
// equation at every vertex, the colours clamped to [0, 1] there and interpolated across each
// triangle. On the same quad the two pictures must then agree at every pixel, the cells with
// a step of the equation included, to one step of rounding: no allowance for the change of the
// colour across a cell, which the per-pixel comparison above needs.
TEST_F(LumoraShading, PerVertexWithTheHalfwayVectorIsTheFixedFunctionPipelineToRounding) {
    if (!IsCompatibilityContext()) {
        ASSERT_EQ(std::getenv("CI"), nullptr) << "a compatibility context is required under CI";
        GTEST_SKIP() << "no fixed-function pipeline in this context";
    }
    const PerVertexPrograms& perVertex = RegisteredPerVertexPrograms();
    ASSERT_NE(perVertex.textured, 0u) << perVertex.messages;
    ASSERT_NE(perVertex.procedural, 0u) << perVertex.messages;
    for (const Configuration& c : Configurations()) {
        const TessellatedQuad quad(kCellsPerSide, c.slopeX, c.slopeY);
        const GLuint texture =
            c.textured ? SolidTexture(kTextureColour[0], kTextureColour[1], kTextureColour[2]) : 0;
        const std::vector<std::uint8_t> fixedFunction = DrawWithFixedFunction(c, quad);
        const std::vector<GLuint> programs =
            c.textured ? std::vector<GLuint>{perVertex.textured}
                       : std::vector<GLuint>{perVertex.textured, perVertex.procedural};
        for (GLuint program : programs) {
            SCOPED_TRACE(std::string(c.name) + (program == perVertex.textured
                                                    ? ", per-vertex textured program"
                                                    : ", per-vertex procedural program"));
            const std::vector<std::uint8_t> shaders = DrawWithDemoProgram(c, program, quad);
            int undrawn = 0, largest = 0;
            std::string worst;
            for (int j = 0; j < kPixels; ++j) {
                for (int i = 0; i < kPixels; ++i) {
                    const std::uint8_t* ff = Pixel(fixedFunction, i, j);
                    const std::uint8_t* ours = Pixel(shaders, i, j);
                    undrawn += ff[3] != 255 || ours[3] != 255;
                    const int difference = ChannelDifference(ff, ours);
                    if (difference > largest) {
                        largest = difference;
                        worst = "at pixel (" + std::to_string(i) + ", " + std::to_string(j) +
                                "): fixed function " + Rgb(ff) + ", shaders " + Rgb(ours);
                    }
                }
            }
            EXPECT_EQ(undrawn, 0);
            EXPECT_LE(largest, kRoundingTolerance) << worst;
        }
        glDeleteTextures(1, &texture);
    }
}

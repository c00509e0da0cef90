// Frames of the real scene, rendered in-process into an offscreen framebuffer and compared
// with the reference pictures in tests/app/reference/, and the lesson views of
// docs/LIGHTING.md compared with their pictures in docs/lighting/, so that the page shows
// what the program draws; beside them, docs/lighting/views.json gives the link that opens the
// page's demo at each picture's view.
// Each frame is the first one drawn after its keys, from the start state: the clock advanced
// once from its start value.
//
// To regenerate the references (with the map of what the clock changes) and the lesson
// pictures after a deliberate change of the picture, run
//     scripts/update-reference-images.sh
// and look at every picture before committing it.
#include <GL/glew.h>  // before GLFW, which would pull in the system gl.h
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "DemoScene.h"
#include "app/Controls.h"
#include "app/KeyTable.h"
#include "app/ParameterText.h"
#include "app/ViewLink.h"
#include "app/probe/Probe.h"
#include "app/probe/ProbeArrows.h"
#include "app/probe/ProbeRows.h"
#include "app/scene/DemoGlobals.h"
#include "app/scene/SceneSetup.h"
#include "support/DemoFiles.h"
#include "support/PictureCheck.h"
#include "support/PngFile.h"

namespace {

struct FrameCase {
    const char* name;  // reference file tests/app/reference/<name>.png
    int width, height;
    std::function<void()> prepare;  // keys pressed before the frame
};

void Press(int key, int times = 1, int mods = 0) {
    for (int i = 0; i < times; ++i) {
        OnKey(GlTestContext::Window(), key, 0, GLFW_PRESS, mods);
    }
}

const FrameCase frameCases[] = {
    {"default-view", 800, 600, [] {}},
    {"objects-hidden", 800, 600, [] { Press(GLFW_KEY_Q); }},
    {"wireframe", 800, 600, [] { Press(GLFW_KEY_W); }},
    {"light-0-off", 800, 600, [] { Press(GLFW_KEY_1); }},
    {"light-1-off", 800, 600, [] { Press(GLFW_KEY_2); }},
    {"light-2-off", 800, 600, [] { Press(GLFW_KEY_3); }},
    {"mesh-resolution-80", 800, 600, [] { Press(GLFW_KEY_M, 76, GLFW_MOD_SHIFT); }},
    // From the right and above: the bottom cap, at the cylinder's +x end.
    {"camera-moved", 800, 600,
     [] {
         Press(GLFW_KEY_RIGHT, 60);
         Press(GLFW_KEY_UP, 30);
         Press(GLFW_KEY_HOME, 25);
     }},
    // From the left and high above, nearer: the top cap at the -x end, and the cylinder's
    // side facing up and back, which the other views do not show.
    {"caps-from-the-left", 800, 600,
     [] {
         Press(GLFW_KEY_LEFT, 100);
         Press(GLFW_KEY_UP, 75);
         Press(GLFW_KEY_HOME, 40);
     }},
    {"window-1000x500", 1000, 500, [] { OnFramebufferSize(GlTestContext::Window(), 1000, 500); }},
};

// The lesson views: each lighting term alone, each light alone, the local viewer, the
// wireframe at two resolutions and the spotlight's cone. All are seen nearer and from higher
// than the default view, where the scene fills only the middle of the window and the floor,
// where the lights show best, is seen at a grazing angle; the meshes are finer, so that the
// spheres are round and carry round highlights.
const int lessonCameraNearer = 30;  // Home presses: zoom -6, 23 units from the aim point
const int lessonCameraHigher = 45;  // Up presses: elevation 0.7 radians instead of 0.25
const int lessonMeshFiner = 20;     // Shift+M presses: mesh resolution 24 instead of 4
// The scene's part of the 800 x 600 frame from that camera, from the bottom left.
const int lessonCropX = 120, lessonCropY = 10, lessonCropWidth = 560, lessonCropHeight = 480;

// Types `keys`, one press per character: a letter or a digit is the key of that name (the
// window library's codes for them are their upper-case ASCII codes), an upper-case letter
// with Shift, which only M and F tell apart (M raises the mesh resolution, m lowers it).
void Type(const std::string& keys) {
    for (char c : keys) {
        const unsigned char u = static_cast<unsigned char>(c);
        Press(std::toupper(u), 1, std::isupper(u) ? GLFW_MOD_SHIFT : 0);
    }
}

struct LessonCase {
    const char* name;                    // picture docs/lighting/<name>.png
    std::string keys;                    // typed after the camera and the meshes are set as above
    std::function<void()> then = [] {};  // what a click does after them, or a panel
};

// The lesson of one pixel: the probe on the brightest glint of the right sphere in the
// lesson view (found by probing the sphere every few pixels), with its arrows, and its
// reading as the table under the picture in docs/LIGHTING.md.
const char* const probeLessonName = "probe-highlight";
const int probeLessonX = 526, probeLessonY = 222;  // window pixel, from the bottom left
const char* const probeFigureLessonName = "probe-figure";

// m presses back to the start meshes, and Shift+M presses on to the finest, resolution 80.
const std::string toStart(lessonMeshFiner, 'm');
const std::string toFinest(80 - startMeshResolution - lessonMeshFiner, 'M');

const LessonCase lessonCases[] = {
    {"all-terms", ""},
    {"emissive-alone", "ads"},
    {"ambient-alone", "eds"},
    {"diffuse-alone", "eas"},
    {"highlights-alone", "ead"},
    {"highlights-local-viewer", "eadv"},
    {"light-1-alone", "234"},
    {"light-2-alone", "134"},
    {"light-3-alone", "124"},
    {"spotlight-alone", "123"},
    {"spotlight-cone", "123q"},
    {"wireframe-fine", "w"},
    {"wireframe-coarse", "w" + std::string(lessonMeshFiner, 'm')},  // back to 4, the start
    {probeLessonName, "", [] { PlaceProbe(probeLessonX, probeLessonY); }},
    // The four shading models (G), on the start meshes and on the finest.
    {"model-phong-mesh-4", toStart},
    {"model-blinn-phong-mesh-4", "g" + toStart},
    {"model-gouraud-phong-mesh-4", "gg" + toStart},
    {"model-gouraud-blinn-phong-mesh-4", "ggg" + toStart},
    {"model-phong-mesh-80", toFinest},
    {"model-blinn-phong-mesh-80", "g" + toFinest},
    {"model-gouraud-phong-mesh-80", "gg" + toFinest},
    {"model-gouraud-blinn-phong-mesh-80", "ggg" + toFinest},
    // X: the split view, Phong left and Gouraud with the reflection vector right.
    {"split-phong-gouraud-mesh-4", toStart + "x"},
};

// Clock values at which the default view is drawn to find what the clock changes.
const int clockSamples = 20;
const char* const clockMaskName = "default-view-clock-mask";

bool Updating() {
    return std::getenv("PHONG_UPDATE_REFERENCES") != nullptr;
}

std::string LessonPath(const std::string& name) {
    return std::string(PHONG_TEST_DATA_DIR) + "/../docs/lighting/" + name + ".png";
}

// The lesson page's list of its pictures' views (web/lesson/build-lesson.mjs reads it, and
// tests/web/lesson.test.mjs opens each view): the frame's size, the part of it that each
// picture is (from the top left, as a page's screenshot counts), and for each picture the
// address of the demo page at that view: stopped at the frame's clock, with the keys' state
// as the page's link gives it.
const std::string lessonViewsPath =
    std::string(PHONG_TEST_DATA_DIR) + "/../docs/lighting/views.json";

std::string LessonViewsJson(const std::string& views) {
    std::ostringstream json;
    json << "{\n  \"frame\": {\"width\": " << windowWidth << ", \"height\": " << windowHeight
         << "},\n  \"picture\": {\"left\": " << lessonCropX
         << ", \"top\": " << windowHeight - lessonCropY - lessonCropHeight
         << ", \"width\": " << lessonCropWidth << ", \"height\": " << lessonCropHeight
         << "},\n  \"views\": {\n"
         << views << "\n  }\n}\n";
    return json.str();
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The part of `image` of width x height pixels whose lower-left corner is (x, y); empty when
// the image does not hold it all.
RgbaImage Cropped(const RgbaImage& image, int x, int y, int width, int height) {
    RgbaImage part{width, height, {}};
    if (x < 0 || y < 0 || x + width > image.width || y + height > image.height) {
        return RgbaImage{};
    }
    part.rgba.reserve(size_t(width) * height * 4);
    for (int row = y; row < y + height; ++row) {
        const auto first = image.rgba.begin() + (size_t(row) * image.width + x) * 4;
        part.rgba.insert(part.rgba.end(), first, first + size_t(width) * 4);
    }
    return part;
}

RgbaImage Reference(const std::string& name) {
    RgbaImage reference;
    EXPECT_TRUE(ReadPng(ReferencePath(name), reference)) << ReferencePath(name);
    return reference;
}

// The default view with the clock advanced once from `clock`.
RgbaImage DefaultViewAt(double clock) {
    RestoreStartState();
    animationClock = clock;
    return RenderFrameOffscreen(windowWidth, windowHeight);
}

// A lesson's part of a frame.
RgbaImage LessonFrame() {
    return Cropped(RenderFrameOffscreen(windowWidth, windowHeight), lessonCropX, lessonCropY,
                   lessonCropWidth, lessonCropHeight);
}

// The probe's reading as a Markdown table: a row for each of the rows that the desktop's Probe
// window and the page show (app/probe/ProbeRows.h), the arrows' legend where they show it.
// Its heading row is unique in docs/LIGHTING.md: the table runs from it to the next blank line.
const char* const probeTableHeading = "| The probe at this pixel | Value |";

// A label or value as a table cell's Markdown: * and | as themselves, not emphasis or a cell's
// end, and a label's leading spaces kept.
std::string LessonCell(const std::string& text) {
    std::string cell;
    size_t i = 0;
    for (; i < text.size() && text[i] == ' '; ++i) {
        cell += "&nbsp;";
    }
    for (; i < text.size(); ++i) {
        if (text[i] == '*' || text[i] == '|' || text[i] == '_') {
            cell += '\\';
        }
        cell += text[i];
    }
    return cell;
}

std::string ProbeTable(const ProbeReading& r) {
    std::string table = std::string(probeTableHeading) + "\n|---|---|\n";
    auto row = [&table](const std::string& what, const std::string& value) {
        table += "| " + LessonCell(what) + " | " + LessonCell(value) + " |\n";
    };
    for (const ProbeRow& line : RowsOfProbeReading(r).rows) {
        const std::string value = line.values.empty() ? "" : line.values[0];
        if (line.kind == ProbeRow::Kind::Legend) {
            table += "| **Arrows at the point** |  |\n";
            for (const ProbeArrow& arrow :
                 ArrowsAtPoint(r.surface.position, r.normal, r.equation, sceneLights, numSceneLights)) {
                row("  " + ArrowName(arrow), ArrowLegend(arrow));
            }
        } else if (line.kind == ProbeRow::Kind::Heading) {
            table += "| **" + LessonCell(line.label) + "** | " + LessonCell(value) + " |\n";
        } else {
            row((line.folded ? "  " : "") + line.label, value);
        }
    }
    return table;
}

const std::string lightingPagePath = std::string(PHONG_TEST_DATA_DIR) + "/../docs/LIGHTING.md";

// The lesson's table of the keys, made from the key table: a row for each of the lesson's
// texts, with the keys that have it. Its heading row is unique in docs/LIGHTING.md.
const char* const keyTableHeading = "| Key | Switches |";

// A key as a student types it: a letter that takes either Shift in lower case, a key that
// needs Shift with it spelled out ("M (Shift+m)").
std::string LessonKeyName(const KeyBinding& key) {
    std::string lower = key.shown;
    if (lower.size() == 1) {
        lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    }
    return key.shift == KeyShift::kWith ? std::string(key.shown) + " (Shift+" + lower + ")" : lower;
}

std::string LessonKeyTable() {
    std::string table = std::string(keyTableHeading) + "\n|---|---|\n";
    std::string keys;
    const char* text = nullptr;
    for (const KeyBinding& key : KeyTable()) {
        if (key.lesson == nullptr) {
            continue;
        }
        if (text != nullptr && std::strcmp(text, key.lesson) == 0) {
            keys += ", " + LessonKeyName(key);
            continue;
        }
        if (text != nullptr) {
            table += "| " + keys + " | " + text + " |\n";
        }
        keys = LessonKeyName(key);
        text = key.lesson;
    }
    return table + "| " + keys + " | " + text + " |\n";
}

// The part of `page` from the line `heading` to the next blank line, newline included, and where
// it starts; npos when the page has no such part.
size_t TableAt(const std::string& page, const char* heading, std::string* table) {
    const size_t first = page.find(heading);
    const size_t end = first == std::string::npos ? first : page.find("\n\n", first);
    if (end == std::string::npos) {
        return end;
    }
    *table = page.substr(first, end + 1 - first);
    return first;
}

using SceneRenderTest = DemoSceneTest;

}  // namespace

TEST_F(SceneRenderTest, FramesMatchTheirReferencePictures) {
    for (const FrameCase& c : frameCases) {
        SCOPED_TRACE(c.name);
        RestoreStartState();
        c.prepare();
        const RgbaImage frame = RenderFrameOffscreen(c.width, c.height);
        if (Updating()) {
            EXPECT_TRUE(WritePng(ReferencePath(c.name), frame));
            continue;
        }
        EXPECT_TRUE(PictureMatches(frame, Reference(c.name), sceneTolerance, c.name));
    }
}

// The start values of the globals and the set-up's lights and materials, untouched by any
// reset: the program's own first frame is the default view.
TEST_F(SceneRenderTest, FirstFrameOfTheProgramIsTheDefaultView) {
    EXPECT_TRUE(
        PictureMatches(FirstFrame(), Reference("default-view"), sceneTolerance, "first-frame"));
}

// The program test compares its window with the default view where the clock changes
// nothing; here the map of those pixels is made (when updating) and checked: at any clock
// the rest of the picture is the default view.
TEST_F(SceneRenderTest, TheClockChangesOnlyTheMaskedPartOfTheDefaultView) {
    const RgbaImage first = DefaultViewAt(0.0);
    if (Updating()) {
        RgbaImage mask;
        for (int k = 1; k < clockSamples; ++k) {
            MarkDifferingPixels(first, DefaultViewAt(double(k) / clockSamples), mask);
        }
        EXPECT_TRUE(WritePng(ReferencePath(clockMaskName), mask));
        return;
    }
    const RgbaImage mask = Reference(clockMaskName);
    const RgbaImage reference = Reference("default-view");
    for (double clock : {0.13, 0.37, 0.62, 0.9}) {
        SCOPED_TRACE(clock);
        EXPECT_TRUE(
            PictureMatches(DefaultViewAt(clock), reference, sceneTolerance, "clock", &mask));
    }
    EXPECT_FALSE(PictureMatches(DefaultViewAt(0.5), reference, sceneTolerance, "unmasked"))
        << "without the mask the clock's changes show: the floor is animated";
}

TEST_F(SceneRenderTest, TheLightingPagesTableOfTheKeysIsTheKeyTables) {
    std::string page = FileText(lightingPagePath);
    std::string shown;
    const size_t first = TableAt(page, keyTableHeading, &shown);
    ASSERT_NE(first, std::string::npos)
        << lightingPagePath << " has the table of the keys, from its heading to a blank line";
    if (Updating()) {
        std::ofstream(lightingPagePath, std::ios::binary)
            << page.replace(first, shown.size(), LessonKeyTable());
        return;
    }
    EXPECT_EQ(shown, LessonKeyTable()) << lightingPagePath << " does not give the keys as they are";
}

TEST_F(SceneRenderTest, LessonViewsMatchTheirPicturesOnTheLightingPage) {
    std::string views;
    ProbeReading probed;
    for (const LessonCase& c : lessonCases) {
        SCOPED_TRACE(c.name);
        RestoreStartState();
        Press(GLFW_KEY_HOME, lessonCameraNearer);
        Press(GLFW_KEY_UP, lessonCameraHigher);
        Press(GLFW_KEY_M, lessonMeshFiner, GLFW_MOD_SHIFT);
        Type(c.keys);
        c.then();
        const std::string fragment = ViewLinkFragment();
        const RgbaImage frame = LessonFrame();
        if (probeOn) {
            probed = CurrentProbeReading();
            RemoveProbe();
        }
        // The page's ?clock= stops the clock where this frame was drawn.
        const std::string link =
            "index.html?clock=" + FormatExactNumber(animationClock) + "#" + fragment;
        views +=
            std::string(views.empty() ? "" : ",\n") + "    \"" + c.name + "\": \"" + link + "\"";
        // The probe's figure at this view (ProbeFigurePanelTest draws it) links to it too.
        if (c.name == std::string(probeLessonName)) {
            views += std::string(",\n    \"") + probeFigureLessonName + "\": \"" + link + "\"";
        }
        if (Updating()) {
            EXPECT_TRUE(WritePng(LessonPath(c.name), frame));
            continue;
        }
        RgbaImage picture;
        EXPECT_TRUE(ReadPng(LessonPath(c.name), picture)) << LessonPath(c.name);
        EXPECT_TRUE(PictureMatches(frame, picture, sceneTolerance, c.name));
    }

    // The probe's table on the lighting page, read at its lesson's picture.
    ASSERT_EQ(probed.surface.object, SceneObject::RightSphere);
    EXPECT_GT(probed.equation.specularSum.x, 0.5) << "the probe is on a highlight";
    EXPECT_LE(probed.Difference(), 2.0) << "the probe's colour is the pixel's";
    std::string page = FileText(lightingPagePath);
    std::string shown;
    const size_t first = TableAt(page, probeTableHeading, &shown);
    ASSERT_NE(first, std::string::npos)
        << lightingPagePath << " has the probe's table, from its heading to a blank line";
    const std::string table = ProbeTable(probed);
    if (Updating()) {
        std::ofstream(lessonViewsPath, std::ios::binary) << LessonViewsJson(views);
        std::ofstream(lightingPagePath, std::ios::binary)
            << page.replace(first, shown.size(), table);
        return;
    }
    EXPECT_EQ(FileText(lessonViewsPath), LessonViewsJson(views))
        << lessonViewsPath << " does not give the views the pictures were taken at";
    EXPECT_EQ(shown, table) << lightingPagePath
                            << " does not give the probe's reading at its picture";
    // Every row that the live probe shows there, with its value, is in the lesson's table.
    for (const ProbeRow& line : RowsOfProbeReading(probed).rows) {
        const std::string value = LessonCell(line.values.empty() ? "" : line.values[0]);
        const std::string cells = LessonCell(line.label) +
                                  (line.kind == ProbeRow::Kind::Heading ? "** | " : " | ") + value;
        EXPECT_NE(shown.find(cells), std::string::npos)
            << lightingPagePath << "'s probe table lacks the row " << line.label;
    }
}

// The seven texture files of the demo and the painter of each.
#include "tools/TextureSet.h"

#include "common/DemoFileNames.h"
#include "tools/BmpWriter.h"
#include "tools/Pictures.h"

namespace {

const char* const fileNames[] = {PHONG_TEXTURE_FILE_NAMES};
// The painter of each file, in the order of the file names.
RgbCanvas (*const painters[])() = {PaintBrickWall, PaintMandala, PaintRoughWood, PaintEarthClouds,
                                   PaintJupiter,   PaintMarble,  PaintGreenStar};
static_assert(sizeof painters / sizeof painters[0] == PHONG_TEXTURE_FILE_COUNT,
              "one painter for each texture file");

}  // namespace

const std::vector<TextureRecipe>& TextureRecipes() {
    static const std::vector<TextureRecipe> recipes = [] {
        std::vector<TextureRecipe> list;
        for (int i = 0; i < PHONG_TEXTURE_FILE_COUNT; ++i) {
            list.push_back({fileNames[i], painters[i]});
        }
        return list;
    }();
    return recipes;
}

bool WriteTextures(const std::string& directory) {
    bool allWritten = true;
    for (const TextureRecipe& recipe : TextureRecipes()) {
        if (!BmpWriter::Write(recipe.paint(), directory + "/" + recipe.fileName)) {
            allWritten = false;
        }
    }
    return allWritten;
}

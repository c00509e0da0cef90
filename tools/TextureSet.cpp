// The seven texture files of the demo and the painter of each.
#include "tools/TextureSet.h"

#include "tools/BmpWriter.h"
#include "tools/Pictures.h"

const std::vector<TextureRecipe>& TextureRecipes() {
    static const std::vector<TextureRecipe> recipes = {
        {"BrickWallTexture.bmp", PaintBrickWall}, {"KalachakraSera.bmp", PaintMandala},
        {"RoughWood.bmp", PaintRoughWood},        {"earth_clouds.bmp", PaintEarthClouds},
        {"jupitermap.bmp", PaintJupiter},         {"marble-background.bmp", PaintMarble},
        {"631pxGreenStar_1.bmp", PaintGreenStar},
    };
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

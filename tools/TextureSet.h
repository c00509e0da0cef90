// The seven texture files of the demo and the painter of each.
#pragma once

#include <string>
#include <vector>

#include "tools/RgbCanvas.h"

struct TextureRecipe {
    const char* fileName;  // as the demo reads it from its working directory
    RgbCanvas (*paint)();
};

// The recipes in the order the demo loads its textures.
const std::vector<TextureRecipe>& TextureRecipes();

// Paints every picture and writes it into `directory` (which must exist). Returns false,
// after writing all it can, when a file could not be written.
bool WriteTextures(const std::string& directory);

// The seven texture files: each one is read by the demo's BMP reader, decodes to the same
// pixels with an independent decoder, has the size its use needs, and the generator writes
// the same bytes on every run.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>   // std::equal
#include <cctype>      // std::isalnum
#include <cstdlib>     // std::system
#include <filesystem>  // std::filesystem::create_directory
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/BmpImage.h"
#include "tools/TextureSet.h"

namespace {

struct ExpectedTexture {
    const char* fileName;
    int width;
    int height;
};

// Spheres and wall take 2:1 pictures (longitude runs twice as far as latitude, the wall is
// 10 by 5), the disc, the floor and the caps square ones; the star is 631 pixels wide, as its
// name says, so its stored rows carry padding.
const ExpectedTexture kExpected[] = {
    {"BrickWallTexture.bmp", 512, 256}, {"KalachakraSera.bmp", 512, 512},
    {"RoughWood.bmp", 512, 256},        {"earth_clouds.bmp", 1024, 512},
    {"jupitermap.bmp", 1024, 512},      {"marble-background.bmp", 512, 512},
    {"631pxGreenStar_1.bmp", 631, 631},
};

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GeneratedTexture : public testing::TestWithParam<ExpectedTexture> {
  protected:
    // Painting all seven takes a moment: do it once for every case.
    static void SetUpTestSuite() {
        std::filesystem::create_directory("library-run");
        ASSERT_TRUE(WriteTextures("library-run"));
    }
    static std::string PathOf(const char* fileName) {
        return std::string("library-run/") + fileName;
    }
};

TEST_P(GeneratedTexture, IsReadByBmpImageAndDecodesTheSameWithStb) {
    const ExpectedTexture& expected = GetParam();
    const std::string path = PathOf(expected.fileName);

    BmpImage image;
    ASSERT_TRUE(image.ReadBmp(path.c_str())) << path;
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);

    int width = 0, height = 0, channels = 0;
    unsigned char* decoded = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    ASSERT_EQ(width, image.width);
    ASSERT_EQ(height, image.height);
    // stb gives the top row first without padding; the reader the bottom row first, padded.
    const int rowSize = (3 * width + 3) & ~3;
    int differingRows = 0;
    for (int row = 0; row < height; ++row) {
        const unsigned char* fromReader = image.pixels + row * rowSize;
        const unsigned char* fromStb = decoded + (height - 1 - row) * 3 * width;
        if (!std::equal(fromReader, fromReader + 3 * width, fromStb)) {
            ++differingRows;
        }
    }
    stbi_image_free(decoded);
    EXPECT_EQ(differingRows, 0);
}

INSTANTIATE_TEST_SUITE_P(AllSeven, GeneratedTexture, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<ExpectedTexture>& info) {
                             std::string name = info.param.fileName;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(TextureSet, ListsTheSevenFilesInTheDemosOrder) {
    const std::vector<TextureRecipe>& recipes = TextureRecipes();
    ASSERT_EQ(recipes.size(), 7u);
    for (size_t i = 0; i < recipes.size(); ++i) {
        EXPECT_STREQ(recipes[i].fileName, kExpected[i].fileName);
    }
}

// Two separate runs of the built generator: same files, same bytes.
TEST(MakeTextures, TwoRunsWriteIdenticalBytes) {
    for (const char* dir : {"run-a", "run-b"}) {
        std::filesystem::create_directory(dir);
        std::string command = std::string(MAKE_TEXTURES_PATH) + " " + dir;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const ExpectedTexture& texture : kExpected) {
        std::vector<char> a = FileBytes(std::string("run-a/") + texture.fileName);
        std::vector<char> b = FileBytes(std::string("run-b/") + texture.fileName);
        EXPECT_FALSE(a.empty()) << texture.fileName;
        EXPECT_TRUE(a == b) << texture.fileName << " differs between runs";
    }
}

TEST(MakeTextures, MissingOutputDirectoryIsReportedInTheExitStatus) {
    std::string command = std::string(MAKE_TEXTURES_PATH) + " no-such-folder 2> errors.txt";
    EXPECT_NE(std::system(command.c_str()), 0);
    std::vector<char> errors = FileBytes("errors.txt");
    std::string text(errors.begin(), errors.end());
    EXPECT_NE(text.find("BmpWriter: cannot write no-such-folder/BrickWallTexture.bmp\n"),
              std::string::npos)
        << text;
}

}  // namespace

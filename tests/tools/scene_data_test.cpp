// The 3D scenes' generator: its output is the committed data, byte for byte,
// and the sand texture is the baseline JPEG the scene set-up expects.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "assets/asset_source.h"
#include "assets/jpeg_loader.h"
#include "embedded_assets.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector.
std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SceneGenerator, RedrawsExactlyTheCommittedFiles)
{
    // The process id keeps this folder apart from other runs of the test at the same time.
    const std::string dir = std::string(::testing::TempDir()) + "scenegen_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    // The generator writes every scene file into the folder; a nonzero exit fails the test before
    // any comparison.
    ASSERT_EQ(std::system((std::string(SCENEGEN_PATH) + " '" + dir + "' >/dev/null").c_str()), 0);
    for (const char* name : {"spheres.3ds", "castle.3ds", "materials.mli", "materials.txt", "sand.jpg"}) {
        SCOPED_TRACE(name);
        const std::vector<char> committed = readFile(std::string(SHOW_SOURCE_DIR) + "/data/scenes/" + name);
        // Requiring non-empty committed data stops a missing committed file and a missing
        // generated file from comparing equal as two empty vectors.
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(readFile(dir + "/" + name) == committed) << "run scenegen data/scenes and commit the result";
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(SceneGenerator, SandIsABaselineColourJpegOfTheExpectedSize)
{
    JpegInfo info = {};
    // Asset source 1 is selected only for the jpegInfo query and set back to 0 straight after it.
    selectAssetSource(1);
    ASSERT_NE(jpegInfo(SandTexture, &info), 0);
    selectAssetSource(0);
    EXPECT_EQ(info.width, 166);
    EXPECT_EQ(info.height, 182);
    EXPECT_EQ(info.components, 3);
    // Baseline: a start-of-frame 0 marker and no progressive one.
    const auto* bytes = reinterpret_cast<const uint8_t*>(SandTexture);
    bool baseline = false, progressive = false;
    // Stopping at i + 1 < size keeps bytes[i + 1] in range; data shorter than two bytes finds no
    // marker, so the baseline check fails.
    for (size_t i = 0; i + 1 < SandTextureSize(); ++i) {
        baseline |= bytes[i] == 0xFF && bytes[i + 1] == 0xC0;
        progressive |= bytes[i] == 0xFF && bytes[i + 1] == 0xC2;
    }
    EXPECT_TRUE(baseline);
    EXPECT_FALSE(progressive);
}

}  // namespace

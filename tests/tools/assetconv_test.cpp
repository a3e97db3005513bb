// The build's asset converter: PNG pixels become the in-memory layouts the
// show's readers expect.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Names of this process's own: test programs of several build trees may run at once.
std::string tempPath(const char* name)
{
    return std::string(::testing::TempDir()) + "assetconv_" + std::to_string(getpid()) + "_" + name;
}

void writeRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr)) << png.message;
}

int runConverter(const std::string& arguments)
{
    std::string command = std::string(ASSETCONV_PATH) + " " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(AssetConverter, KnownPixelsInEveryFormat)
{
    // Two pixels: (R 0x12, G 0x34, B 0x56, A 0x78) and (R 0xFF, G 0x00, B 0x80, A 0xFF).
    const std::string png = tempPath("pixels.png");
    writeRgbaPng(png, 2, 1, {0x12, 0x34, 0x56, 0x78, 0xFF, 0x00, 0x80, 0xFF});

    const std::string out = tempPath("pixels.bin");
    ASSERT_EQ(runConverter("native " + png + " " + out + " --size 2x1"), 0);
    std::vector<uint8_t> bytes = readAll(out);
    ASSERT_EQ(bytes.size(), 8u);
    uint32_t native[2];
    std::memcpy(native, bytes.data(), 8);
    EXPECT_EQ(native[0], 0x00123456u);  // the value 0x00RRGGBB as this machine stores it
    EXPECT_EQ(native[1], 0x00FF0080u);

    ASSERT_EQ(runConverter("bgr0 " + png + " " + out), 0);
    EXPECT_EQ(readAll(out), (std::vector<uint8_t>{0x56, 0x34, 0x12, 0, 0x80, 0x00, 0xFF, 0}));

    ASSERT_EQ(runConverter("bgrt " + png + " " + out), 0);
    EXPECT_EQ(readAll(out), (std::vector<uint8_t>{0x56, 0x34, 0x12, 0x78, 0x80, 0x00, 0xFF, 0xFF}));

    ASSERT_EQ(runConverter("raw " + png + " " + out), 0);
    EXPECT_EQ(readAll(out), readAll(png));
}

TEST(AssetConverter, RefusesWrongSizesAndBadInput)
{
    const std::string png = tempPath("small.png");
    writeRgbaPng(png, 2, 2, std::vector<uint8_t>(16, 7));
    const std::string out = tempPath("small.bin");
    std::remove(out.c_str());

    EXPECT_NE(runConverter("native " + png + " " + out + " --size 320x240"), 0);
    EXPECT_NE(runConverter("native " + tempPath("missing.png") + " " + out), 0);
    EXPECT_NE(runConverter("sepia " + png + " " + out), 0);

    const std::string notPng = tempPath("not_a.png");
    std::ofstream(notPng) << "plain text";
    EXPECT_NE(runConverter("native " + notPng + " " + out), 0);
    EXPECT_TRUE(readAll(out).empty());  // no output on failure
}

}  // namespace

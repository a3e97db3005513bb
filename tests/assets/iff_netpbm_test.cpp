// ILBM pictures written by netpbm's ppmtoilbm decode to the pixels of the
// PPM they were made from.

#include <gtest/gtest.h>

#include <string>

#include "assets/iff_loader.h"
#include "picture_fixtures.h"

namespace {

struct IlbmCase {
    int width;
    int height;
    int planes;
    bool compressed;
};

// Builds the test name from the case, e.g. {21, 9, 3, true} gives "21x9_3planes_byterun1".
std::string caseName(const ::testing::TestParamInfo<IlbmCase>& info)
{
    const IlbmCase& c = info.param;
    return std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + std::to_string(c.planes) + "planes_" +
           (c.compressed ? "byterun1" : "stored");
}

struct NetpbmIlbm : ::testing::TestWithParam<IlbmCase> {};

TEST_P(NetpbmIlbm, DecodesToTheSourcePixels)
{
    const IlbmCase c = GetParam();
    ScratchDir dir;
    // Uses 1 << planes colours, capped at 200: 3 planes give 8 colours, while 8 planes would give
    // 256 and so get 200. The seed ties the picture to the case, e.g. 7 x 5 with 1 plane gives 7 *
    // 131 + 1 = 918.
    const Pnm source = palettePicture(c.width, c.height, 1 << c.planes < 200 ? 1 << c.planes : 200,
                                      uint32_t(c.width * 131 + c.planes));
    writePpm(dir.file("source.ppm"), source);
    const std::string command = "ppmtoilbm -fixplanes " + std::to_string(c.planes) +
                                (c.compressed ? " -compress " : " -nocompress ") + dir.file("source.ppm") + " > " +
                                dir.file("picture.iff") + " 2>/dev/null";
    ASSERT_TRUE(run(command)) << command;
    const Bytes file = readFile(dir.file("picture.iff"));
    ASSERT_GT(file.size(), 48u);
    // Offset 0x1E (30) is 12 bytes of FORM header, 8 of the BMHD chunk header and 10 bytes into
    // BMHD, past width, height, x, y, planes and masking as bmhdData lays them out; this holds
    // when BMHD is the first chunk.
    EXPECT_EQ(file[0x1E], c.compressed ? 1 : 0) << "BMHD compression byte";

    const std::string path = dir.file("picture.iff");
    // A first call with no buffers returns -1 and fills pictureInfo, so the body buffer can be
    // sized with iffBodySize before the second call fills it.
    ASSERT_EQ(iffLoadFile(path.c_str(), nullptr, nullptr), -1);
    ASSERT_EQ(pictureInfo.width, c.width);
    ASSERT_EQ(pictureInfo.height, c.height);
    ASSERT_EQ(pictureInfo.planes, c.planes);
    ASSERT_EQ(pictureInfo.isPbm, 0);
    // 768 bytes hold 256 RGB palette entries.
    Bytes body(iffBodySize()), palette(768);
    ASSERT_EQ(iffLoadFile(path.c_str(), body.data(), palette.data()), -1);
    EXPECT_STREQ(pictureInfo.status, "Picture loaded ok.");
    Bytes chunky(size_t(c.width) * size_t(c.height));
    // Turns the bitplane body into one index byte per pixel, rows top to bottom, the same order as
    // the PPM's pixels.
    planarToChunky(body.data(), chunky.data());

    for (int i = 0; i < c.width * c.height; ++i) {
        const int index = chunky[i];
        ASSERT_LT(index, 1 << c.planes);
        const uint8_t* rgb = &palette[3 * index];
        ASSERT_EQ(Bytes(rgb, rgb + 3), Bytes(source.pixels.begin() + 3 * i, source.pixels.begin() + 3 * i + 3))
            << "pixel " << i % c.width << "," << i / c.width;
    }
}

// Cases cover 1 to 8 planes, both stored and byterun1 bodies, and widths that are and are not
// multiples of 16.
INSTANTIATE_TEST_SUITE_P(Ppmtoilbm, NetpbmIlbm,
                         ::testing::Values(IlbmCase{1, 1, 1, false}, IlbmCase{7, 5, 1, true}, IlbmCase{16, 4, 2, false},
                                           IlbmCase{21, 9, 3, true}, IlbmCase{33, 17, 4, false},
                                           IlbmCase{50, 13, 5, true}, IlbmCase{320, 20, 6, true},
                                           IlbmCase{17, 31, 7, false}, IlbmCase{100, 30, 8, true},
                                           IlbmCase{9, 3, 8, false}),
                         caseName);

}  // namespace

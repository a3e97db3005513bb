/*
 * Tests texture allocation and loading. Textures are 256 x 256 at 8, 16 or 32 bits, and IFF or
 * JPEG pictures are stretched or cropped into them. Their texels are palette indices, RGB 565 or
 * packed 0x00RRGGBB. Expected texels are computed independently: stretched axes sample (x * size)
 * >> 8, the palette helpers mirror ownPalette, and JPEG results are compared with djpeg. Picture
 * data is registered with a ScopedMemoryBlock and loaded by address. Failure cases check that
 * nothing is returned, the heap does not grow and the file asset source is current afterwards.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <memory>
#include <string>

#include "assets/asset_source.h"
#include "assets/memory_source.h"
#include "jpeg_fixtures.h"
#include "picture_fixtures.h"
#include "raster/texture.h"

namespace {

// Heap bytes in use by glibc's count. Chunks parked in its per-thread cache
// count as in use, so a measured call is first made once to warm the cache.
// Sanitizer builds check with the leak sanitizer instead.
size_t heapInUse()
{
    // uordblks counts bytes in allocated heap chunks and hblkhd bytes in mmap'd blocks, so large
    // allocations are counted too.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // heap chunks and mapped blocks
}

struct TextureDeleter {
    // Lets unique_ptr release textures through freeTexture, which also accepts nullptr.
    void operator()(Texture* t) const { freeTexture(t); }
};
using TexturePtr = std::unique_ptr<Texture, TextureDeleter>;

// Picture data in a block of its own, known to the memory table.
struct EmbeddedPicture {
    std::unique_ptr<uint8_t[]> data;
    // Declared after data so it is destroyed first, taking the block out of the memory table
    // before the bytes are freed.
    std::unique_ptr<ScopedMemoryBlock> block;
    explicit EmbeddedPicture(const Bytes& bytes) : data(new uint8_t[bytes.size() ? bytes.size() : 1])
    {
        std::copy(bytes.begin(), bytes.end(), data.get());
        block = std::make_unique<ScopedMemoryBlock>(data.get(), bytes.size());
    }
    // The test selects no asset source for this call; the failure test checks that the file source
    // is current again after a load.
    TexturePtr load(int bits) const { return TexturePtr(loadEmbeddedTexture(data.get(), bits)); }
};

Bytes ownPalette()
{
    Bytes p;
    for (int i = 0; i < 256; ++i)
        p.insert(p.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    return p;
}

// Packs ownPalette's entry as 0x00RRGGBB, the layout of 32-bit texels.
uint32_t paletteColour(int index) { return (uint32_t(index) << 16) | (uint32_t(255 - index) << 8) | uint8_t(index * 7); }
// Keeps the top 5, 6 and 5 bits of blue, green and red in bits 0-4, 5-10 and 11-15. For example,
// pure red 0x00FF0000 gives 0xF800.
uint16_t as565(uint32_t q) { return uint16_t(((q >> 3) & 0x1F) + ((q >> 5) & 0x7E0) + ((q >> 8) & 0xF800)); }

// A PBM picture whose pixel (x, y) is (x + 3 * y) & 255.
Bytes indexedPicture(int width, int height)
{
    Bytes body;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            body.push_back(uint8_t(x + 3 * y));
        // Odd widths get a zero pad byte so every row has an even length, e.g. width 5 takes 6
        // bytes.
        if (width & 1)
            body.push_back(0);
    }
    return iffPicture("PBM ", bmhdData(width, height, 8, 0), ownPalette(), body);
}

TEST(Texture, AllocationLayout)
{
    for (int bits : {8, 16, 32}) {
        SCOPED_TRACE(bits);
        TexturePtr t(allocTexture(bits));
        ASSERT_NE(t, nullptr);
        const auto first = reinterpret_cast<uintptr_t>(t.get());
        // Texels start on a 1024-byte boundary, with the header directly before them and the
        // allocation start at or before the header.
        EXPECT_EQ(first % 1024, 0u);
        const TextureHeader* h = textureHeader(t.get());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(h) + sizeof(TextureHeader), first);
        EXPECT_EQ(h->bits, bits);
        EXPECT_EQ(h->width, 256);
        EXPECT_EQ(h->height, 256);
        EXPECT_EQ(std::string(h->name, 13), std::string(13, '\0'));
        const auto block = reinterpret_cast<uintptr_t>(h->block);
        EXPECT_LE(block, reinterpret_cast<uintptr_t>(h));
        // Texels and palette are writable from end to end (checked by the address sanitizer).
        const size_t bytes = size_t(bits / 8) * 65536 + (bits == 8 ? 768 : 0);
        std::memset(textureTexels8(t.get()), 0x5A, bytes);
    }
    // 24 bits is not a texture depth, so allocation returns nullptr.
    EXPECT_EQ(allocTexture(24), nullptr);
    freeTexture(nullptr);
}

TEST(Texture, PictureTypeFromTheFirstTwoBytes)
{
    const struct {
        Bytes bytes;
        int type;
    } cases[] = {
        {{0x46, 0x4F, 0x52, 0x4D}, 0}, {{0xFF, 0xD8, 0xFF}, 1}, {{0x4D, 0x3A}, 2}, {{0x4D, 0x4D}, 3},
        {{0xAA, 0x3D}, 4},             {{0xFF, 0x3D}, 5},       {{0xC2, 0x3D}, 6}, {{0x4F, 0x46}, 7},
        {{0xD8, 0xFF}, 7},             {{0x46}, 7},             {{}, 7},
    };
    // Each case is registered and probed with source 1 selected; one byte or none gives 7.
    for (const auto& c : cases) {
        EmbeddedPicture picture(c.bytes);
        selectAssetSource(1);
        EXPECT_EQ(pictureType(picture.data.get()), c.type) << ::testing::PrintToString(c.bytes);
        selectAssetSource(0);
    }
    const uint8_t stray[2] = {0xFF, 0xD8};
    selectAssetSource(1);
    // These are the same first two bytes as the type-1 case, but unregistered, so the result is 7.
    EXPECT_EQ(pictureType(stray), 7);
    selectAssetSource(0);
    // With the file source the argument is a path, and a missing file gives 7.
    EXPECT_EQ(pictureType("/nonexistent/picture.iff"), 7);
}

TEST(Texture, ExpandPaletteWorksBackwardInPlace)
{
    const Bytes palette = ownPalette();
    Bytes area(4 * 300, 0);
    for (int i = 0; i < 300; ++i)
        area[i] = uint8_t(i * 13);
    // Index i sits at byte i and its 32-bit texel at bytes 4i to 4i+3. Working from the last index
    // down, each write covers only indices already read; working forward, texel 0 would overwrite
    // indices 1 to 3.
    expandPalette(area.data(), palette.data(), area.data(), 300, 32);
    for (int i = 0; i < 300; ++i) {
        uint32_t texel;
        std::memcpy(&texel, &area[4 * i], 4);
        ASSERT_EQ(texel, paletteColour(uint8_t(i * 13))) << i;
    }
    for (int i = 0; i < 300; ++i)
        area[i] = uint8_t(i * 13);
    expandPalette(area.data(), palette.data(), area.data(), 300, 16);
    for (int i = 0; i < 300; ++i) {
        uint16_t texel;
        std::memcpy(&texel, &area[2 * i], 2);
        ASSERT_EQ(texel, as565(paletteColour(uint8_t(i * 13)))) << i;
    }
    Bytes untouched(16, 3), out(64, 0xCD);
    // Depths 8 and 24 are not expanded, so the output keeps all 64 bytes at 0xCD.
    expandPalette(untouched.data(), palette.data(), out.data(), 16, 8);
    expandPalette(untouched.data(), palette.data(), out.data(), 16, 24);
    EXPECT_EQ(out, Bytes(64, 0xCD));
}

TEST(Texture, IndexedPictureAtEachDepth)
{
    // 64 x 32 stretched: texel (x, y) takes pixel ((x * 64) >> 8, (y * 32) >> 8).
    const EmbeddedPicture picture(indexedPicture(64, 32));
    TexturePtr t8 = picture.load(8);
    TexturePtr t16 = picture.load(16);
    TexturePtr t32 = picture.load(32);
    ASSERT_TRUE(t8 && t16 && t32);
    EXPECT_EQ(Bytes(texturePalette(t8.get()), texturePalette(t8.get()) + 768), ownPalette());
    EXPECT_EQ(textureHeader(t8.get())->name[0], 0);  // embedded: no name
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // E.g. texel (200, 100) takes pixel (50, 12), whose index is 50 + 36 = 86.
            const int index = uint8_t(((x * 64) >> 8) + 3 * ((y * 32) >> 8));
            ASSERT_EQ(textureTexels8(t8.get())[y * 256 + x], index) << x << "," << y;
            ASSERT_EQ(textureTexels32(t32.get())[y * 256 + x], paletteColour(index)) << x << "," << y;
            ASSERT_EQ(textureTexels16(t16.get())[y * 256 + x], as565(paletteColour(index))) << x << "," << y;
        }
}

TEST(Texture, LargePictureGivesItsTopLeft256)
{
    const EmbeddedPicture picture(indexedPicture(320, 256));
    // 320 x 256 is at least 256 on both axes, so the texture is the unscaled top-left corner,
    // texel (x, y) holding (x + 3y) & 255.
    TexturePtr t = picture.load(8);
    ASSERT_NE(t, nullptr);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(textureTexels8(t.get())[y * 256 + x], uint8_t(x + 3 * y));
}

TEST(Texture, IlbmPictureThroughPlanarToChunky)
{
    // 16 x 1, 4 planes: pixel x has index x.
    Bytes body;
    // Plane p holds bit p of each pixel's index, most significant bit first: pixel 5 (binary 0101)
    // sets 0x0400 in planes 0 and 2.
    for (int p = 0; p < 4; ++p) {
        uint16_t bits = 0;
        for (int x = 0; x < 16; ++x)
            if (x & (1 << p))
                bits |= uint16_t(0x8000 >> x);
        appendBigEndian(body, bits, 2);
    }
    const EmbeddedPicture picture(iffPicture("ILBM", bmhdData(16, 1, 4, 0), ownPalette(), body));
    TexturePtr t = picture.load(32);
    ASSERT_NE(t, nullptr);
    // The single source row fills every texture row, so row 200 stands for all of them; texel x
    // shows index (x * 16) >> 8, i.e. x / 16.
    for (int x = 0; x < 256; ++x)
        ASSERT_EQ(textureTexels32(t.get())[200 * 256 + x], paletteColour((x * 16) >> 8));
}

// Makes a JPEG with cjpeg from gradientPicture and keeps djpeg's decoding of it as the expected
// pixels.
struct JpegTexture : ::testing::Test {
    ScratchDir dir;
    Pnm reference;  // djpeg's decoding, R, G, B
    Bytes jpeg;

    void make(int width, int height, const char* options)
    {
        writePpm(dir.file("source.ppm"), gradientPicture(width, height));
        ASSERT_TRUE(run(std::string("cjpeg ") + options + " -outfile " + dir.file("t.jpg") + " " + dir.file("source.ppm")));
        ASSERT_TRUE(run("djpeg -pnm -outfile " + dir.file("t.pnm") + " " + dir.file("t.jpg")));
        ASSERT_TRUE(readPnm(dir.file("t.pnm"), &reference));
        jpeg = readFile(dir.file("t.jpg"));
    }
    uint32_t pixel(int x, int y) const
    {
        // Returns the reference pixel packed as 0x00RRGGBB.
        const uint8_t* p = &reference.pixels[(size_t(y) * reference.width + x) * 3];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

TEST_F(JpegTexture, ColourPictureAtEachDepth)
{
    make(166, 182, "-quality 90");
    const EmbeddedPicture picture(jpeg);
    TexturePtr t32 = picture.load(32);
    TexturePtr t16 = picture.load(16);
    TexturePtr t8 = picture.load(8);
    ASSERT_TRUE(t32 && t16 && t8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint32_t p = pixel((x * 166) >> 8, (y * 182) >> 8);
            ASSERT_EQ(textureTexels32(t32.get())[y * 256 + x], p) << x << "," << y;
            ASSERT_EQ(textureTexels16(t16.get())[y * 256 + x], as565(p)) << x << "," << y;
            // The 8-bit texture of a colour picture holds the mean of R, G and B, e.g. (90, 120,
            // 30) gives 80, shown through GREY_PALETTE.
            const int grey = int(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
            ASSERT_EQ(textureTexels8(t8.get())[y * 256 + x], grey) << x << "," << y;
        }
    // Only the red and blue of GREY_PALETTE entry 200 are checked by value.
    EXPECT_EQ(0, std::memcmp(texturePalette(t8.get()), GREY_PALETTE, 768));
    EXPECT_EQ(GREY_PALETTE[3 * 200], 200);
    EXPECT_EQ(GREY_PALETTE[3 * 200 + 2], 200);
}

TEST_F(JpegTexture, PureRedGivesRed255)
{
    Bytes red;
    for (int i = 0; i < 8 * 8; ++i)
        red.insert(red.end(), {255, 0, 0});
    writePpm(dir.file("red.ppm"), Pnm{8, 8, 3, red});
    ASSERT_TRUE(run("cjpeg -rgb -quality 100 -outfile " + dir.file("red.jpg") + " " + dir.file("red.ppm")));
    const EmbeddedPicture picture(readFile(dir.file("red.jpg")));
    TexturePtr t = picture.load(32);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(textureTexels32(t.get())[0], 0x00FF0000u);
    // 65535 is the last of the 256 * 256 texels.
    EXPECT_EQ(textureTexels32(t.get())[65535], 0x00FF0000u);
}

TEST_F(JpegTexture, GreyscalePictureIsIndexedWithTheGreyPalette)
{
    make(40, 300, "-grayscale");
    const EmbeddedPicture picture(jpeg);
    TexturePtr t8 = picture.load(8);
    TexturePtr t32 = picture.load(32);
    ASSERT_TRUE(t8 && t32);
    EXPECT_EQ(0, std::memcmp(texturePalette(t8.get()), GREY_PALETTE, 768));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Width 40 is stretched by (x * 40) >> 8, but the 300 rows exceed 256, so row y is
            // taken unscaled.
            const uint8_t g = reference.pixels[size_t(y) * 40 + ((x * 40) >> 8)];
            ASSERT_EQ(textureTexels8(t8.get())[y * 256 + x], g);
            ASSERT_EQ(textureTexels32(t32.get())[y * 256 + x], (uint32_t(g) << 16) | (uint32_t(g) << 8) | g);
        }
}

TEST_F(JpegTexture, FileTextureCarriesItsNameCutTo12Characters)
{
    make(20, 20, "");
    const std::string path = dir.file("t.jpg");
    TexturePtr t(loadTexture(path.c_str(), 32));
    ASSERT_NE(t, nullptr);
    // The header keeps the first 12 characters of the path, e.g. "/tmp/show_as" for this scratch
    // directory, and name[12] ends the string.
    EXPECT_EQ(std::string(textureHeader(t.get())->name), path.substr(0, 12));
    EXPECT_EQ(textureHeader(t.get())->name[12], 0);
    EXPECT_EQ(textureTexels32(t.get())[0], pixel(0, 0));
}

TEST(Texture, FailuresReturnNoneAndLeakNothing)
{
    // Cases span an unsupported depth, a type that pictureType gives as 2 but loading refuses,
    // data that starts like IFF but is not, an IFF with no BODY, a JPEG cut to 20 bytes and empty
    // data.
    Bytes jpegBroken = compressJpeg(16, 16, 3, Bytes(16 * 16 * 3, 90));
    jpegBroken.resize(20);  // the header is cut short
    Bytes noBody;           // passes the probe, fails the decode
    {
        Bytes inner;
        appendTag(inner, "PBM ");
        appendChunk(inner, "BMHD", bmhdData(4, 4, 8, 0));
        appendChunk(inner, "CMAP", ownPalette());
        appendTag(noBody, "FORM");
        appendBigEndian(noBody, uint32_t(inner.size()), 4);
        noBody.insert(noBody.end(), inner.begin(), inner.end());
    }
    const struct {
        const char* name;
        Bytes data;
        int bits;
    } cases[] = {
        {"bits 24", indexedPicture(4, 4), 24},
        {"type 2", {0x4D, 0x3A, 0, 0, 0, 0}, 32},
        {"not IFF despite FO", {'F', 'O', 'O', 'D'}, 8},
        {"IFF without BODY", noBody, 32},
        {"cut JPEG", jpegBroken, 32},
        {"empty", {}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EmbeddedPicture picture(c.data);
        ::testing::internal::CaptureStderr();
        // A first, unmeasured load warms glibc's thread cache so its parked chunks do not show up
        // as a difference.
        freeTexture(loadEmbeddedTexture(picture.data.get(), c.bits));
        const size_t before = heapInUse();
        Texture* t = loadEmbeddedTexture(picture.data.get(), c.bits);
        const size_t after = heapInUse();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(t, nullptr);
        // No growth between the two measures means the failed load freed everything it took.
        EXPECT_EQ(after, before);
        // Even on failure, the loader leaves the file source selected.
        EXPECT_EQ(currentAssetSource, &FILE_ASSET_SOURCE);
    }
    // Loading by path also returns nullptr for a missing file.
    EXPECT_EQ(loadTexture("/nonexistent/wood.jpg", 32), nullptr);
}

}  // namespace

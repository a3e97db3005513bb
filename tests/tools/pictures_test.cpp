// The built-in pictures and the font sheet: sizes, in-memory formats, the
// glyph rectangles, seamless wrap-around where the effects need it, and that
// the committed files are exactly what the generator draws.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "embedded_assets.h"
#include "fx/glyph_table.h"

namespace {

// How an embedded picture's four bytes per pixel are laid out: Native is one uint32_t holding
// 0x00RRGGBB in the machine's byte order, Bgr0 is the bytes B, G, R, 0, and Bgrt is B, G, R
// followed by the file's fourth channel, the T byte, as the test against the files checks.
enum class Format { Native, Bgr0, Bgrt };

struct PictureSpec {
    const char* name;
    const char* file;
    Format format;
    int width, height;
};

// The committed pictures. Each name is looked up with findEmbeddedAsset and each file is read from
// data/pictures; the embedded copy must be width x height x 4 bytes in every format, for example
// 320 x 240 x 4 = 307200. The embedding test and the generator test both walk this table.
const PictureSpec PICTURES[] = {
    {"IntroPictureA", "intro_a.png", Format::Native, 320, 240},
    {"IntroPictureB", "intro_b.png", Format::Native, 320, 240},
    {"OverlayPicture", "overlay.png", Format::Native, 320, 240},
    {"BandBackgroundA", "band_background_a.png", Format::Native, 320, 240},
    {"BandBackgroundB", "band_background_b.png", Format::Native, 320, 240},
    {"FinalPicture", "final.png", Format::Native, 320, 240},
    {"SpritePicture", "sprite.png", Format::Native, 32, 32},
    {"FontSheet", "font_sheet.png", Format::Bgrt, 638, 122},
    {"PanoramaFront", "panorama_front.png", Format::Native, 982, 240},
    {"PanoramaBack", "panorama_back.png", Format::Native, 982, 240},
    {"ZoomTexture1", "zoom_1.png", Format::Bgr0, 256, 256},
    {"ZoomTexture2", "zoom_2.png", Format::Bgr0, 256, 256},
    {"ZoomTexture3", "zoom_3.png", Format::Bgr0, 256, 256},
    {"BandTextureUp", "band_texture_up.png", Format::Native, 256, 256},
    {"BandTextureDown", "band_texture_down.png", Format::Native, 256, 256},
};

// The program's icon at the sizes the desktop's icon theme gets.
const char* const ICONS[] = {"ceremony_32.png", "ceremony_48.png", "ceremony_64.png", "ceremony_128.png",
                             "ceremony_256.png"};

// RGBA bytes in rows from the top, four per pixel, so channel c of pixel i is at rgba[i * 4 + c].
struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Problems go through ADD_FAILURE rather than an assertion, so the test goes on and the caller's
// size assertions are what stop it. When the file cannot be opened, the result is 0 x 0 with no
// bytes.
Png readPng(const std::string& path)
{
    Png out;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << path << ": " << png.message;
        return out;
    }
    // Asking libpng for PNG_FORMAT_RGBA converts whatever the file stores (palette, grey, no
    // alpha) to 8-bit RGBA, so callers can index the same way for every file.
    png.format = PNG_FORMAT_RGBA;
    out.width = int(png.width);
    out.height = int(png.height);
    out.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr))
        ADD_FAILURE() << path << ": " << png.message;
    return out;
}

std::string picturePath(const char* file) { return std::string(SHOW_SOURCE_DIR) + "/data/pictures/" + file; }

// A picture's pixels as 0x00RRGGBB values, read from its embedded bytes.
std::vector<uint32_t> embeddedRgb(const PictureSpec& spec)
{
    // A missing asset gives an empty vector; callers check its size against width x height and
    // fail there.
    const EmbeddedAsset* asset = findEmbeddedAsset(spec.name);
    std::vector<uint32_t> out;
    if (!asset)
        return out;
    size_t count = size_t(spec.width) * size_t(spec.height);
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = asset->data + i * 4;
        // memcpy reads the native value without depending on the byte array's alignment; the other
        // formats are rebuilt from their B, G, R bytes, and the fourth byte is dropped.
        if (spec.format == Format::Native) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            out[i] = v;
        } else {
            out[i] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    }
    return out;
}

// The sum of the absolute differences of the three 8-bit channels, from 0 to 765; for example
// 0xFF0000 against 0x00FF00 gives 255 + 255 + 0 = 510.
int channelDistance(uint32_t a, uint32_t b)
{
    return std::abs(int((a >> 16) & 255) - int((b >> 16) & 255)) + std::abs(int((a >> 8) & 255) - int((b >> 8) & 255)) +
           std::abs(int(a & 255) - int(b & 255));
}

// How different neighbouring columns x and x + 1 (wrapping) of a picture are:
// the mean channel distance down the column pair.
std::vector<double> columnSteps(const std::vector<uint32_t>& pixels, int width, int height)
{
    // steps[x] compares column x with column (x + 1) % width, so the last entry is the wrap-around
    // step; at width 982, steps[981] compares column 981 with column 0.
    std::vector<double> steps(size_t(width), 0.0);
    for (int x = 0; x < width; ++x) {
        double sum = 0;
        for (int y = 0; y < height; ++y)
            sum += channelDistance(pixels[size_t(y) * width + x], pixels[size_t(y) * width + (x + 1) % width]);
        steps[size_t(x)] = sum / height;
    }
    return steps;
}

// The result is height wide and width tall, so columnSteps on it measures the steps between
// neighbouring rows; this is how the zoom textures' vertical seam is checked.
std::vector<uint32_t> transposed(const std::vector<uint32_t>& pixels, int width, int height)
{
    std::vector<uint32_t> out(pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[size_t(x) * height + y] = pixels[size_t(y) * width + x];
    return out;
}

// A seam between the last and the first column is invisible when that step is
// no more abrupt than the steps between neighbouring columns inside the
// picture. (A real cut is far more abrupt: see the test of the check itself.)
bool seamIsOrdinary(const std::vector<double>& steps, size_t seam)
{
    // The seam step is compared only with the other steps, and a tie counts as ordinary.
    double largest = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (i != seam)
            largest = std::max(largest, steps[i]);
    return steps[seam] <= largest;
}

// The same picture cut to its left half, so that its middle column meets column 0.
std::vector<uint32_t> leftHalf(const std::vector<uint32_t>& pixels, int width, int height)
{
    // For width 982 this keeps columns 0 to 490, so the wrap step of the cut picture joins column
    // 490 to column 0.
    int half = width / 2;
    std::vector<uint32_t> out(size_t(half) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < half; ++x)
            out[size_t(y) * half + x] = pixels[size_t(y) * width + x];
    return out;
}

// In Native format the value must equal R << 16 | G << 8 | B from the file, and the file's alpha
// is not compared. The other formats are compared byte by byte in the order B, G, R, then T (Bgrt)
// or zero (Bgr0).
TEST(Pictures, EachIsEmbeddedWithItsSizeAndMatchesItsFilePixelForPixel)
{
    for (const PictureSpec& spec : PICTURES) {
        SCOPED_TRACE(spec.name);
        const EmbeddedAsset* asset = findEmbeddedAsset(spec.name);
        ASSERT_NE(asset, nullptr);
        ASSERT_EQ(asset->size, size_t(spec.width) * size_t(spec.height) * 4);
        Png png = readPng(picturePath(spec.file));
        ASSERT_EQ(png.width, spec.width);
        ASSERT_EQ(png.height, spec.height);
        for (size_t i = 0; i < size_t(spec.width) * size_t(spec.height); ++i) {
            const uint8_t* s = &png.rgba[i * 4];
            const uint8_t* m = asset->data + i * 4;
            if (spec.format == Format::Native) {
                uint32_t value;
                std::memcpy(&value, m, 4);
                ASSERT_EQ(value, (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2]) << "pixel " << i;
            } else {
                uint8_t fourth = spec.format == Format::Bgrt ? s[3] : 0;
                ASSERT_TRUE(m[0] == s[2] && m[1] == s[1] && m[2] == s[0] && m[3] == fourth) << "pixel " << i;
            }
        }
    }
}

// The byte-order check runs only when the first byte of the uint32_t value 1 is 1, that is, on a
// little-endian machine; elsewhere only the value checks apply.
TEST(Pictures, KnownPixelsReadBackInEachFormat)
{
    // Native: the value 0x00RRGGBB, whatever the machine's byte order.
    EXPECT_EQ(PanoramaFront[0], 0x00FF00FFu);
    EXPECT_EQ(BandTextureUp[0], 0x00FF00FFu);
    EXPECT_EQ(BandTextureDown[0], 0x00FF00FFu);
    // Stored in the machine's byte order: on a little-endian machine B, G, R, 0.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(PanoramaFront);
    uint32_t reassembled = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
    uint32_t one = 1;
    if (*reinterpret_cast<const unsigned char*>(&one) == 1) {
        EXPECT_EQ(reassembled, 0x00FF00FFu);
    }
    // The sprite is black at its corner and bright in the middle.
    EXPECT_EQ(SpritePicture[0], 0u);
    // Index 16 * 32 + 16 is the pixel at (16, 16) of the 32 x 32 sprite, and bits 16 to 23 are its
    // red channel.
    EXPECT_GT((SpritePicture[16 * 32 + 16] >> 16) & 255, 200u);
    // Font sheet, bytes B, G, R, T: the corner lies outside every glyph (T = 255).
    EXPECT_EQ(FontSheet[3], 255);
    // Zoom textures, bytes B, G, R, 0.
    for (const unsigned char* texture : {ZoomTexture1, ZoomTexture2, ZoomTexture3})
        for (size_t i = 0; i < 256 * 256; ++i)
            ASSERT_EQ(texture[i * 4 + 3], 0) << "texel " << i;
}

// Reads the bytes as uint32_t in place and requires bits 24 to 31 to be zero for every pixel of
// each Native picture.
TEST(Pictures, NativePicturesKeepTheirTopByteZero)
{
    for (const PictureSpec& spec : PICTURES) {
        if (spec.format != Format::Native)
            continue;
        SCOPED_TRACE(spec.name);
        const EmbeddedAsset* asset = findEmbeddedAsset(spec.name);
        ASSERT_NE(asset, nullptr);
        const uint32_t* p = reinterpret_cast<const uint32_t*>(asset->data);
        for (size_t i = 0; i < size_t(spec.width) * size_t(spec.height); ++i)
            ASSERT_EQ(p[i] >> 24, 0u) << "pixel " << i;
    }
}

// The T byte of pixel (x, y) in the B, G, R, T font sheet, found at ((y x FONT_SHEET_WIDTH) + x) x
// 4 + 3.
int sheetT(int x, int y) { return FontSheet[(size_t(y) * FONT_SHEET_WIDTH + size_t(x)) * 4 + 3]; }

// GLYPH_TABLE ends at a record whose code is 0, and its rectangles include both end rows and end
// columns. Each glyph needs at least one pixel with T = 0. A pixel covered by no rectangle is a
// stray unless its T is 255.
TEST(FontSheet, EveryGlyphHasInkInsideItsRectangleAndNoneOutsideAll)
{
    std::vector<bool> inside(size_t(FONT_SHEET_WIDTH) * FONT_SHEET_HEIGHT, false);
    int glyphs = 0;
    for (const GlyphRecord* g = GLYPH_TABLE; g->code != 0; ++g, ++glyphs) {
        int opaque = 0;
        for (int y = g->y0; y <= g->y1; ++y)
            for (int x = g->x0; x <= g->x1; ++x) {
                inside[size_t(y) * FONT_SHEET_WIDTH + x] = true;
                opaque += sheetT(x, y) == 0;
            }
        EXPECT_GT(opaque, 0) << "glyph " << g->code;
    }
    EXPECT_EQ(glyphs, 81);
    int strays = 0;
    for (int y = 0; y < FONT_SHEET_HEIGHT; ++y)
        for (int x = 0; x < FONT_SHEET_WIDTH; ++x)
            if (!inside[size_t(y) * FONT_SHEET_WIDTH + x] && sheetT(x, y) != 255)
                ++strays;
    EXPECT_EQ(strays, 0);
}

// Rows are scanned from the top, so highest is the first row with T below 128 and lowest is the
// last one. A glyph that is neither a descender nor a raised sign must end within three rows above
// its baseline; with baseline 100, lowest must be 97 to 100.
TEST(FontSheet, LettersStandOnTheirBaselineAndOnlyDescendersGoBelow)
{
    const std::string descenders = "gjpqy,";
    for (const GlyphRecord* g = GLYPH_TABLE; g->code != 0; ++g) {
        int lowest = -1, highest = -1;
        for (int y = g->y0; y <= g->y1; ++y)
            for (int x = g->x0; x <= g->x1; ++x)
                if (sheetT(x, y) < 128) {
                    lowest = y;
                    if (highest < 0)
                        highest = y;
                }
        char c = char(g->code);
        bool hangs = descenders.find(c) != std::string::npos;
        bool floats = std::string("-\"*+<>=#").find(c) != std::string::npos;  // signs that sit above the line
        if (hangs) {
            EXPECT_GT(lowest, g->baseline) << "glyph " << g->code;
        } else if (!floats) {
            EXPECT_TRUE(lowest >= g->baseline - 3 && lowest <= g->baseline) << "glyph " << g->code << " ends on row " << lowest;
        }
        // Capitals, digits and tall small letters fill most of the band's height.
        if (std::string("AHIMW0123456789bdfhklt").find(c) != std::string::npos) {
            EXPECT_LE(highest, g->y0 + 6) << "glyph " << g->code << " starts on row " << highest;
        }
    }
}

// The pointer arithmetic takes 'H' to be the eighth record, counting from 'A'; the assertion on
// the code confirms this before any pixel is read.
TEST(FontSheet, LettersAreLightAndTheirOutlineDark)
{
    // Fully opaque pixels deep inside a stroke are light lavender; partly
    // transparent ones at the rim are dark.
    const GlyphRecord* h = GLYPH_TABLE + ('H' - 'A');
    ASSERT_EQ(h->code, 'H');
    int light = 0, dark = 0;
    for (int y = h->y0; y <= h->y1; ++y)
        for (int x = h->x0; x <= h->x1; ++x) {
            const uint8_t* p = &FontSheet[(size_t(y) * FONT_SHEET_WIDTH + size_t(x)) * 4];
            // The bytes are B, G, R, T, so p[0] is blue and p[2] is red. Light pixels have T = 0
            // with strong blue and red, and blue at least as high as green. Dark pixels have a
            // partial T and a channel sum below 270.
            if (p[3] == 0 && p[0] > 180 && p[2] > 150 && p[0] >= p[1])
                ++light;
            if (p[3] > 0 && p[3] < 255 && p[0] + p[1] + p[2] < 3 * 90)
                ++dark;
        }
    EXPECT_GT(light, 60);
    EXPECT_GT(dark, 30);
}

TEST(Panorama, BothLayersWrapAroundWithoutASeam)
{
    for (const char* name : {"PanoramaFront", "PanoramaBack"}) {
        SCOPED_TRACE(name);
        // embeddedRgb uses only the name, format and size, so the file field stays empty.
        const PictureSpec spec{name, "", Format::Native, 982, 240};
        std::vector<uint32_t> pixels = embeddedRgb(spec);
        ASSERT_EQ(pixels.size(), 982u * 240u);
        std::vector<double> steps = columnSteps(pixels, 982, 240);
        EXPECT_TRUE(seamIsOrdinary(steps, 981)) << "step from column 981 to 0: " << steps[981];
    }
}

// Cutting each picture in half makes a seam that must fail the same check, so the check is shown
// able to fail.
TEST(Panorama, TheSeamCheckFindsACutWhereThereIsOne)
{
    // Joining a middle column to column 0 leaves a visible cut.
    const PictureSpec specs[] = {{"PanoramaBack", "", Format::Native, 982, 240},
                                 {"ZoomTexture1", "", Format::Bgr0, 256, 256},
                                 {"ZoomTexture2", "", Format::Bgr0, 256, 256},
                                 {"ZoomTexture3", "", Format::Bgr0, 256, 256}};
    for (const PictureSpec& spec : specs) {
        SCOPED_TRACE(spec.name);
        std::vector<uint32_t> cut = leftHalf(embeddedRgb(spec), spec.width, spec.height);
        int half = spec.width / 2;
        EXPECT_FALSE(seamIsOrdinary(columnSteps(cut, half, spec.height), size_t(half - 1)));
    }
}

TEST(Panorama, FrontLayerTransparencyContinuesAcrossTheSeam)
{
    // Rows whose transparency differs between two neighbouring columns: no
    // more at the wrap than between any two columns inside.
    const uint32_t key = PanoramaFront[0];
    int worst = 0;
    auto flips = [&](int a, int b) {
        int n = 0;
        for (int y = 0; y < 240; ++y)
            n += (PanoramaFront[y * 982 + a] == key) != (PanoramaFront[y * 982 + b] == key);
        return n;
    };
    for (int x = 0; x < 981; ++x)
        worst = std::max(worst, flips(x, x + 1));
    EXPECT_LE(flips(981, 0), worst);
}

// Row 20 must hold the key colour in more than 900 of the 982 columns, and row 235 must hold it in
// none.
TEST(Panorama, FrontIsTransparentAboveAndSolidAtTheBottom)
{
    const uint32_t* front = PanoramaFront;
    const uint32_t key = front[0];
    int clearTop = 0, solidBottom = 0;
    for (int x = 0; x < 982; ++x) {
        clearTop += front[20 * 982 + x] == key;
        solidBottom += front[235 * 982 + x] != key;
    }
    EXPECT_GT(clearTop, 900);
    EXPECT_EQ(solidBottom, 982);
}

TEST(ZoomTextures, TileWithoutSeamsBothWays)
{
    for (const char* name : {"ZoomTexture1", "ZoomTexture2", "ZoomTexture3"}) {
        SCOPED_TRACE(name);
        const PictureSpec spec{name, "", Format::Bgr0, 256, 256};
        std::vector<uint32_t> pixels = embeddedRgb(spec);
        ASSERT_EQ(pixels.size(), 65536u);
        std::vector<double> across = columnSteps(pixels, 256, 256);
        EXPECT_TRUE(seamIsOrdinary(across, 255)) << "column 255 to 0: " << across[255];
        std::vector<double> down = columnSteps(transposed(pixels, 256, 256), 256, 256);
        EXPECT_TRUE(seamIsOrdinary(down, 255)) << "row 255 to 0: " << down[255];
    }
}

// texture[0] serves as the clear colour, and row 0 and column 0 are left out of both counts.
TEST(BandTextures, HaveTransparentAndSolidTexelsInTheUsedArea)
{
    for (const uint32_t* texture : {BandTextureUp, BandTextureDown}) {
        int clear = 0, solid = 0;
        for (int y = 1; y < 256; ++y)
            for (int x = 1; x < 256; ++x)
                (texture[y * 256 + x] == texture[0] ? clear : solid)++;
        EXPECT_GT(clear, 2000);
        EXPECT_GT(solid, 10000);
    }
}

// A missing file gives no bytes, which the check that follows treats as picgen not having written
// it.
std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each icon is a square of its own size whose corners are clear (the rounded
// square) and whose middle is opaque and not a flat colour.
TEST(Icons, AreRoundedSquaresOfTheirSize)
{
    for (const char* icon : ICONS) {
        SCOPED_TRACE(icon);
        // The size is the number after the underscore; for "ceremony_128.png", atoi stops at the
        // '.' and gives 128.
        int size = std::atoi(std::strchr(icon, '_') + 1);
        Png png = readPng(std::string(SHOW_SOURCE_DIR) + "/data/icons/" + icon);
        ASSERT_EQ(png.width, size);
        ASSERT_EQ(png.height, size);
        auto alphaAt = [&](int x, int y) { return png.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3]; };
        // Bit 0 picks the right edge and bit 1 the bottom edge, so corners 0 to 3 are top-left,
        // top-right, bottom-left and bottom-right.
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(alphaAt(corner & 1 ? size - 1 : 0, corner & 2 ? size - 1 : 0), 0);
        std::vector<uint8_t> reds;
        // For size 32 the middle square is x and y from 8 to 23. Every pixel in it must be fully
        // opaque, and its red channel must spread by more than 100.
        for (int y = size / 4; y < size * 3 / 4; ++y)
            for (int x = size / 4; x < size * 3 / 4; ++x) {
                ASSERT_EQ(alphaAt(x, y), 255) << x << "," << y;
                reds.push_back(png.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4]);
            }
        EXPECT_GT(*std::max_element(reds.begin(), reds.end()) - *std::min_element(reds.begin(), reds.end()), 100);
    }
}

TEST(PictureGenerator, RedrawsExactlyTheCommittedFiles)
{
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable copy ending in NUL.
    std::string pattern = std::string(::testing::TempDir()) + "picgen_XXXXXX";
    std::vector<char> dirName(pattern.begin(), pattern.end());
    dirName.push_back('\0');
    ASSERT_NE(mkdtemp(dirName.data()), nullptr);
    std::string dir = dirName.data();
    // Pictures and icons go into the same folder, so both lists are found by file name alone.
    std::string command = std::string(PICGEN_PATH) + " --out " + dir + " --icons " + dir + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> committed;
    for (const PictureSpec& spec : PICTURES)
        committed.push_back(picturePath(spec.file));
    for (const char* icon : ICONS)
        committed.push_back(std::string(SHOW_SOURCE_DIR) + "/data/icons/" + icon);
    for (const std::string& path : committed) {
        SCOPED_TRACE(path);
        // The substring starts at the last '/', so the slash is kept: the result is dir followed
        // by "/name".
        std::string fresh = dir + path.substr(path.rfind('/'));
        std::vector<char> bytes = fileBytes(fresh);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == fileBytes(path)) << "run picgen and commit the result";
        // Each compared file is removed, so the rmdir below succeeds only if picgen wrote nothing
        // outside the two lists.
        std::remove(fresh.c_str());
    }
    EXPECT_EQ(rmdir(dir.c_str()), 0) << "picgen wrote files the test does not know";
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "embedded_assets.h"
#include "fx/bands.h"
#include "fx/builtin_effects.h"
#include "fx/font.h"
#include "fx/glyph_table.h"
#include "fx/panorama.h"
#include "fx/sprites.h"
#include "fx/zoom.h"

namespace {

constexpr int W = 320, H = 240;

}  // namespace

TEST(BuiltinEffects, PicturesHaveTheSizesTheEffectsRead)
{
    EXPECT_EQ(PanoramaFrontSize(), size_t(PANORAMA_WIDTH * PANORAMA_HEIGHT * 4));
    EXPECT_EQ(PanoramaBackSize(), size_t(PANORAMA_WIDTH * PANORAMA_HEIGHT * 4));
    for (size_t size : {ZoomTexture1Size(), ZoomTexture2Size(), ZoomTexture3Size()})
        EXPECT_EQ(size, size_t(ZOOM_TEXTURE_SIZE * ZOOM_TEXTURE_SIZE * 4));
    EXPECT_EQ(BandTextureUpSize(), size_t(BAND_TEXTURE_SIZE * BAND_TEXTURE_SIZE * 4));
    EXPECT_EQ(BandTextureDownSize(), size_t(BAND_TEXTURE_SIZE * BAND_TEXTURE_SIZE * 4));
    EXPECT_EQ(SpritePictureSize(), size_t(SPRITE_SIZE * SPRITE_SIZE * 4));
    EXPECT_EQ(FontSheetSize(), size_t(FONT_SHEET_WIDTH * FONT_SHEET_HEIGHT * 4));
}

TEST(BuiltinEffects, DrawWithTheBuiltInPictures)
{
    buildPanoramaTables();
    setZoomSize(W, H);
    // Every pixel is drawn over the fill (the pictures' pixels have a clear top byte).
    const uint32_t FILL = 0xDEADBEEF;
    std::vector<uint32_t> a(W * H, FILL), b(W * H), background(W * H, 0x00204080);
    auto drawnEverywhere = [&] { return std::count(a.begin(), a.end(), FILL) == 0; };

    drawPanorama(a.data(), 1234);
    drawPanorama(b.data(), 1234, PanoramaFront, PanoramaBack);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(drawnEverywhere());
    // Pixels (160, 120) and (0, 120) see texel row 120, columns 982 and 847
    // (982 - 200 atan(160 / 200) = 847.05); at t = 1234 the front has moved
    // 2468 columns on and the back 1234, round the 982: front columns 504 and
    // 369, back columns 252 and 117.
    auto panoramaPixel = [](int frontColumn, int backColumn) {
        const uint32_t front = PanoramaFront[120 * PANORAMA_WIDTH + frontColumn];
        return front == PanoramaFront[0] ? PanoramaBack[120 * PANORAMA_WIDTH + backColumn] : front;
    };
    EXPECT_EQ(a[120 * W + 160], panoramaPixel(504, 252));
    EXPECT_EQ(a[120 * W + 0], panoramaPixel(369, 117));

    std::fill(a.begin(), a.end(), FILL);
    const unsigned char* textures[3] = {ZoomTexture1, ZoomTexture2, ZoomTexture3};
    drawTextureZoom(a.data(), 600, 5.0);
    drawTextureZoom(b.data(), 600, 5.0, textures);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(drawnEverywhere());
    // t = 600: 88/255 of the way from texture 3 to texture 1 (600 = 2 x 256 + 88).
    // Worked with python3 from the geometry (see the zoom tests): pixel (0, 0)
    // lies at (96.68, 18.13), texel (96, 18) of texture 3; 256 times finer,
    // (24749.7, 4641.7), texel (173, 33) of texture 1. Pixel (0, 100): (62.24,
    // 60.21) and (15932.8, 15413.5), texels (62, 60) and (60, 53).
    auto zoomPixel = [](int u3, int v3, int u1, int v1) {
        uint32_t p = 0;
        for (int c = 0; c < 3; ++c)
            p |= uint32_t(ZoomTexture3[4 * (v3 * 256 + u3) + c] * 167 / 255 +
                          ZoomTexture1[4 * (v1 * 256 + u1) + c] * 88 / 255) << (8 * c);
        return p;
    };
    EXPECT_EQ(a[0], zoomPixel(96, 18, 173, 33));
    EXPECT_EQ(a[100 * W], zoomPixel(62, 60, 60, 53));

    for (int t : {100, 500}) {
        drawBands(a.data(), t, background.data());
        drawBands(b.data(), t, background.data(), BandTextureUp, BandTextureDown);
        EXPECT_EQ(a, b);
        EXPECT_NE(a, background) << "the bands should show at t " << t;
    }

    std::fill(a.begin(), a.end(), 0u);
    b = a;
    drawSpriteSwarm(a.data(), 77);
    drawSpriteSwarm(b.data(), 77, SpritePicture);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, std::vector<uint32_t>(W * H, 0u));
}

TEST(BuiltinEffects, EveryGlyphOfTheSheetShows)
{
    // Each glyph rectangle of the built-in sheet holds some visible pixels, so
    // every character of the table draws something.
    initFont(W, H, FONT_SHEET_WIDTH, FONT_SHEET_HEIGHT, FontSheet);
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        const GlyphRecord& g = GLYPH_TABLE[i];
        std::vector<uint32_t> frame(W * H, 0x00010203);
        const int pen = drawGlyph(frame.data(), 100, 120, static_cast<unsigned char>(g.code));
        EXPECT_EQ(pen, 100 + g.x1 - g.x0 + 1);
        EXPECT_NE(frame, std::vector<uint32_t>(W * H, 0x00010203)) << "glyph " << g.code << " is empty";
    }
}

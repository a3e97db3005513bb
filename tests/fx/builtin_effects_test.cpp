#include <gtest/gtest.h>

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
    std::vector<uint32_t> a(W * H), b(W * H), background(W * H, 0x00204080);

    drawPanorama(a.data(), 1234);
    drawPanorama(b.data(), 1234, PanoramaFront, PanoramaBack);
    EXPECT_EQ(a, b);

    const unsigned char* textures[3] = {ZoomTexture1, ZoomTexture2, ZoomTexture3};
    drawTextureZoom(a.data(), 600, 5.0);
    drawTextureZoom(b.data(), 600, 5.0, textures);
    EXPECT_EQ(a, b);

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

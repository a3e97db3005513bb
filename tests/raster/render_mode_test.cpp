/*
 * Checks how setRenderMode and setRasterSize pick a filler, an edge walker and an attribute list
 * for each listed word in each pixel family. Words not listed for the current family fall back to
 * the flat filler and answer 1. A mode of 0 set first leaves nothing selected. The tests also
 * check the limits the size, target and texture setters accept and how far clearDepthBuffer
 * writes. Every test starts from the state RasterTest::SetUp resets.
 */
#include "raster_fixture.h"

#include "raster/edge_walkers.h"
#include "raster/fillers.h"

#include <tuple>

namespace {

using RenderMode = RasterTest;

TEST_F(RenderMode, TheTableSelectsFillerWalkerAndAttributes)
{
    // One row per listed word; a nullptr filler marks a word not listed for that family.
    struct Case {
        int mode;
        PolygonFiller filler32;
        PolygonFiller filler8;
        bool perspective;
        // Attribute indices read against corner()'s field order: every list starts with 0 (x), 2
        // and 3 are u and v, 4 and 5 are eu and ev, 6 is shade and 7 is depth.
        std::vector<int> attributes;
    };
    const Case cases[] = {
        {0x001, fillFlat32, fillFlat8, false, {0}},
        {0x002, fillGouraud32, fillGouraud8, false, {0, 6}},
        {0x004, fillTexture32, fillTexture8, false, {0, 2, 3}},
        {0x008, fillTexture32, fillTexture8, false, {0, 4, 5}},
        {0x006, fillTextureShaded32, fillTextureShaded8, false, {0, 2, 3, 6}},
        {0x00C, fillTwoTextures32, fillTwoTextures8, false, {0, 2, 3, 4, 5}},
        {0x010, fillBump32, fillBump8, false, {0, 2, 3, 4, 5}},
        {0x041, fillFlatZ32, fillFlatZ8, false, {0, 7}},
        {0x0C1, fillFlatZ32, fillFlatZ8, true, {0, 7}},
        {0x042, fillGouraudZ32, fillGouraudZ8, false, {0, 6, 7}},
        {0x044, fillTextureZ32, fillTextureZ8, false, {0, 2, 3, 7}},
        {0x048, fillTextureZ32, fillTextureZ8, false, {0, 4, 5, 7}},
        {0x04C, fillTwoTexturesZ32, fillTwoTexturesZ8, false, {0, 2, 3, 4, 5, 7}},
        {0x050, fillBumpZ32, fillBumpZ8, false, {0, 2, 3, 4, 5, 7}},
        {0x060, fillScreenMapZ32, nullptr, false, {0, 7}},
        {0x0E0, fillScreenMapZ32, nullptr, true, {0, 7}},
        {0x0C4, fillTexturePerspZ32, fillTexturePerspZ8, true, {0, 2, 3, 7}},
        {0x0C8, fillTexturePerspZ32, fillTexturePerspZ8, true, {0, 4, 5, 7}},
        {0x0C6, fillTextureShadedPerspZ32, fillTextureShadedPerspZ8, true, {0, 2, 3, 6, 7}},
        {0x0CC, fillTwoTexturesPerspZ32, fillTwoTexturesPerspZ8, true, {0, 2, 3, 4, 5, 7}},
        {0x0D0, fillBumpPerspZ32, fillBumpPerspZ8, true, {0, 2, 3, 4, 5, 7}},
        {0x204, fillTextureMultiply32, nullptr, false, {0, 2, 3}},
        {0x208, fillTextureMultiply32, nullptr, false, {0, 4, 5}},
        {0x20C, nullptr, fillTwoTexturesKeyed8, false, {0, 2, 3, 4, 5}},
        {0x241, fillFlatMultiplyZ32, nullptr, false, {0, 7}},
        {0x2C1, fillFlatMultiplyZ32, nullptr, true, {0, 7}},
        {0x2C4, fillTextureMultiplyPerspZ32, nullptr, true, {0, 2, 3, 7}},
        {0x2C8, fillTextureMultiplyPerspZ32, nullptr, true, {0, 4, 5, 7}},
    };
    // Each word is checked under both families, because its row can differ between them, as 0x060
    // and 0x20C do.
    for (int bits : {32, 8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode << std::dec << " bits " << bits);
            ASSERT_EQ(setRasterSize(320, 240, bits), 0);
            setRenderMode(0x3FF);  // something else, so the next word is selected afresh
            const PolygonFiller expected = bits == 32 ? c.filler32 : c.filler8;
            const int result = setRenderMode(c.mode);
            // The word is recorded in rasterState.mode even when it turns out to be unlisted.
            EXPECT_EQ(rasterState.mode, c.mode);
            // Unlisted for this family gives result 1, that family's flat filler, one attribute
            // and the linear walker.
            if (!expected) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(renderSelection.filler, bits == 32 ? fillFlat32 : fillFlat8);
                EXPECT_EQ(activeAttributes.count, 1);
                EXPECT_EQ(renderSelection.walker, walkEdgeLinear);
                continue;
            }
            EXPECT_EQ(result, 0);
            EXPECT_EQ(renderSelection.filler, expected);
            EXPECT_EQ(renderSelection.walker, c.perspective ? walkEdgePerspective : walkEdgeLinear);
            // Copies count entries from list so the whole ordered list is compared, not just its
            // length.
            std::vector<int> attributes(activeAttributes.list, activeAttributes.list + activeAttributes.count);
            EXPECT_EQ(attributes, c.attributes);
        }
    }
}

TEST_F(RenderMode, UnlistedWordsFallBackToFlatAndKeepAnsweringOne)
{
    ASSERT_EQ(setRasterSize(320, 240, 32), 0);
    // 0x20C is listed only for 8 bits, so on this 32-bit target it is unlisted like the others.
    for (int mode : {0x046, 0x082, 0x0C2, 0x040, 0x3FF, 0x20C}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(setRenderMode(mode), 1);
        EXPECT_EQ(rasterState.mode, mode);
        EXPECT_EQ(renderSelection.filler, fillFlat32);
        // After the fallback the selected word is MODE_FLAT, while rasterState.mode keeps the word
        // that was asked for.
        EXPECT_EQ(renderSelection.word, MODE_FLAT);
        // The same word again: still unlisted, so its polygons stay skipped.
        EXPECT_EQ(setRenderMode(mode), 1);
    }
    // A listed word answers 0, and asking for it a second time answers 0 again.
    EXPECT_EQ(setRenderMode(0x042), 0);
    EXPECT_EQ(setRenderMode(0x042), 0);
}

TEST_F(RenderMode, ZeroAsTheFirstWordKeepsTheInitialStateAndDrawsNothing)
{
    // No setRasterSize call comes first, so this runs on the initial state with no filler and no
    // attributes.
    EXPECT_EQ(setRenderMode(0), 0);
    EXPECT_EQ(renderSelection.filler, nullptr);
    EXPECT_EQ(activeAttributes.count, 0);
    std::vector<uint8_t> target(320 * 200, 7);
    // A null depth buffer is accepted; the target is filled with 7 so any write would show.
    ASSERT_EQ(setRasterTarget(target.data(), nullptr), 0);
    const PolygonVertex tri[] = {corner(10, 10), corner(100, 10), corner(10, 100)};
    drawPolygon(3, tri, 1);
    for (uint8_t p : target)
        ASSERT_EQ(p, 7);
}

TEST_F(RenderMode, ChangingTheFamilyReselectsTheFillerOfTheNewFamily)
{
    // A 32-bit filler kept for an 8-bit target would write four bytes per
    // pixel; the selection follows the family instead.
    ASSERT_EQ(setRasterSize(64, 32, 32), 0);
    ASSERT_EQ(setRenderMode(0x001), 0);
    EXPECT_EQ(renderSelection.filler, fillFlat32);
    // Changing only the size to 8 bits reselects the filler, with no setRenderMode call between.
    ASSERT_EQ(setRasterSize(64, 32, 8), 0);
    EXPECT_EQ(renderSelection.filler, fillFlat8);
    EXPECT_EQ(setRenderMode(0x001), 0);

    std::vector<uint8_t> target(64 * 32, 0);
    ASSERT_EQ(setRasterTarget(target.data(), nullptr), 0);
    // The quad reaches past the 64 x 32 target on all four sides, so every byte must become 0x55
    // through clipping, one byte per pixel.
    const PolygonVertex quad[] = {corner(-10, -10), corner(80, -10), corner(80, 40), corner(-10, 40)};
    drawPolygon(4, quad, 0x55);
    for (uint8_t p : target)
        ASSERT_EQ(p, 0x55);

    // A word listed only for 32 bits becomes unlisted when the target turns 8-bit.
    ASSERT_EQ(setRasterSize(64, 32, 32), 0);
    ASSERT_EQ(setRenderMode(0x060), 0);
    ASSERT_EQ(setRasterSize(64, 32, 8), 0);
    // 0x060 has no 8-bit filler, so the same word now answers 1 and falls back to fillFlat8.
    EXPECT_EQ(setRenderMode(0x060), 1);
    EXPECT_EQ(renderSelection.filler, fillFlat8);
}

TEST_F(RenderMode, SizeTargetAndTextureSetters)
{
    EXPECT_EQ(setRasterSize(320, 240, 32), 0);
    // Bits of 7, a width or height of zero or below, and sizes over 640 x 480 are each rejected,
    // leaving the 320 x 240 32-bit state untouched.
    for (auto [w, h, bits] : {std::tuple{320, 240, 7}, {0, 240, 32}, {320, 0, 32}, {-5, 240, 32}, {641, 240, 32},
                              {320, 481, 32}}) {
        EXPECT_EQ(setRasterSize(w, h, bits), 1);
        EXPECT_EQ(rasterState.width, 320);
        EXPECT_EQ(rasterState.height, 240);
        EXPECT_EQ(rasterState.bitsPerPixel, 32);
    }
    // 640 x 480 is accepted, so both limits are inclusive.
    EXPECT_EQ(setRasterSize(640, 480, 8), 0);

    uint32_t pixel = 0;
    float z = 0;
    // A null pixel pointer is rejected with 1, and rasterState.pixels reads null.
    EXPECT_EQ(setRasterTarget(nullptr, &z), 1);
    EXPECT_EQ(rasterState.pixels, nullptr);
    EXPECT_EQ(setRasterTarget(&pixel, &z), 0);
    EXPECT_EQ(getDepthBuffer(), &z);
    EXPECT_EQ(setRasterTarget(&pixel, nullptr), 0);
    EXPECT_EQ(getDepthBuffer(), nullptr);

    std::vector<uint32_t> texels(65536);
    Texture* t = asTexture(texels.data());
    // setRasterTexture returns the pointer for every slot tried here, including 0 and 4, yet
    // texture2 stays null.
    EXPECT_EQ(setRasterTexture(t, 1), t);
    EXPECT_EQ(setRasterTexture(t, 3), t);
    EXPECT_EQ(setRasterTexture(t, 4), t);
    EXPECT_EQ(setRasterTexture(t, 0), t);
    EXPECT_EQ(rasterState.texture1, t);
    EXPECT_EQ(rasterState.texture2, nullptr);
    EXPECT_EQ(rasterState.texture3, t);
}

TEST_F(RenderMode, ClearDepthBufferZeroesWidthTimesHeightFloats)
{
    // One extra float set to 5 sits after the 64 x 10 area, to catch a clear that goes past width
    // times height.
    std::vector<float> z(64 * 10 + 1, 5.0f);
    std::vector<uint32_t> p(64 * 10);
    ASSERT_EQ(setRasterSize(64, 10, 32), 0);
    ASSERT_EQ(setRasterTarget(p.data(), z.data()), 0);
    clearDepthBuffer();
    for (int i = 0; i < 640; ++i)
        ASSERT_EQ(z[i], 0.0f);
    EXPECT_EQ(z[640], 5.0f);
}

}  // namespace

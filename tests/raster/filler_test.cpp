#include "raster_fixture.h"

#include "raster/fillers.h"

namespace {

using Fillers = RasterTest;

uint32_t shade255(uint32_t c)  // a word shaded by a full shade (row 255)
{
    auto ch = [](uint32_t b) { return (b * 255) >> 8; };
    return (c & 0xFF000000u) | (ch((c >> 16) & 255) << 16) | (ch((c >> 8) & 255) << 8) | ch(c & 255);
}

uint32_t multiply(uint32_t a, uint32_t b, uint32_t top)
{
    auto ch = [&](int s) { return ((((a >> s) & 255) * ((b >> s) & 255)) >> 8) << s; };
    return (top & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

// A square over the whole target, every corner lit fully.
void drawCover(int width, int height, uint32_t colour)
{
    const PolygonVertex quad[] = {corner(-3, -3, 2, 65535, 0, 0), corner(width + 3.0f, -3, 2, 65535, 9000, 0),
                                  corner(width + 3.0f, height + 3.0f, 2, 65535, 9000, 7000),
                                  corner(-3, height + 3.0f, 2, 65535, 0, 7000)};
    drawPolygon(4, quad, colour);
}

TEST_F(Fillers, EveryThirtyTwoBitPixelRule)
{
    const uint32_t T1 = 0x11F08040, T2 = 0x22C0A060, C = 0x00FF8020, TARGET = 0x33806040;
    std::vector<uint32_t> tex1(65536, T1), tex2(65536, T2), screen(16 * 12);
    std::vector<uint8_t> heights(65536, 100);
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = uint32_t(i) * 0x010203u;
    const struct {
        int mode;
        uint32_t expected;  // 0: the screen picture
    } cases[] = {
        {0x001, shade255(C)}, {0x002, shade255(C)}, {0x004, T1}, {0x008, T1},
        {0x006, shade255(T1)}, {0x204, multiply(TARGET, T1, TARGET)}, {0x208, multiply(TARGET, T1, TARGET)},
        {0x00C, multiply(T1, T2, T1)}, {0x010, multiply(T1, T2, T2)}, {0x041, shade255(C)}, {0x0C1, shade255(C)},
        {0x241, multiply(TARGET, C, TARGET)}, {0x2C1, multiply(TARGET, C, TARGET)}, {0x042, shade255(C)},
        {0x044, T1}, {0x048, T1}, {0x04C, multiply(T1, T2, T1)}, {0x050, multiply(T1, T2, T2)},
        {0x060, 0}, {0x0E0, 0}, {0x0C4, T1}, {0x0C8, T1}, {0x0C6, shade255(T1)},
        {0x2C4, multiply(TARGET, T1, TARGET)}, {0x2C8, multiply(TARGET, T1, TARGET)},
        {0x0CC, multiply(T1, T2, T1)}, {0x0D0, multiply(T1, T2, T2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        target32(16, 12, c.mode, TARGET);
        setRasterTexture(asTexture(c.expected == 0 ? screen.data() : tex1.data()), 1);
        setRasterTexture(asTexture(tex2.data()), 2);
        setRasterTexture(asTexture(heights.data()), 3);
        drawCover(16, 12, C);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(at(x, y), c.expected ? c.expected : screen[y * 16 + x]) << x << "," << y;
    }
}

TEST_F(Fillers, EveryEightBitPixelRule)
{
    const uint8_t T1 = 5, T2 = 9, C = 40;
    std::vector<uint8_t> tex1(65536, T1), tex2(65536, T2), heights(65536, 100);
    // Flat adds the first corner's shade (255) to the index, Gouraud and the
    // shaded textures add the interpolated shade's integer part (255).
    const struct {
        int mode;
        uint8_t expected;
    } cases[] = {
        {0x001, uint8_t(C + 255)}, {0x002, uint8_t(C + 255)}, {0x004, T1}, {0x008, T1}, {0x006, uint8_t(T1 + 255)},
        {0x00C, T1 + T2}, {0x20C, T1 + T2}, {0x010, T1 + T2}, {0x041, uint8_t(C + 255)}, {0x0C1, uint8_t(C + 255)},
        {0x042, uint8_t(C + 255)}, {0x044, T1}, {0x048, T1}, {0x04C, T1 + T2}, {0x050, T1 + T2}, {0x0C4, T1},
        {0x0C8, T1}, {0x0C6, uint8_t(T1 + 255)}, {0x0CC, T1 + T2}, {0x0D0, T1 + T2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        target8(16, 12, c.mode, 0x77);
        setRasterTexture(asTexture(tex1.data()), 1);
        setRasterTexture(asTexture(tex2.data()), 2);
        setRasterTexture(asTexture(heights.data()), 3);
        drawCover(16, 12, C);
        for (uint8_t p : bytes)
            ASSERT_EQ(p, c.expected);
    }
}

TEST_F(Fillers, KeyedTwoTexturesLeaveIndexZeroPixelsAlone)
{
    target8(16, 16, 0x20C, 0x77);
    std::vector<uint8_t> tex1(65536), tex2(65536, 9);
    for (int v = 0; v < 256; ++v)
        for (int u = 0; u < 256; ++u)
            tex1[v * 256 + u] = ((u + v) & 1) ? 0 : uint8_t(u + 1);
    setRasterTexture(asTexture(tex1.data()), 1);
    setRasterTexture(asTexture(tex2.data()), 2);
    // One texel per pixel, sampled at each pixel's right edge.
    const PolygonVertex quad[] = {corner(0, 0, 1, 0, 0, 0), corner(16, 0, 1, 0, 16 * 256, 0),
                                  corner(16, 16, 1, 0, 16 * 256, 16 * 256), corner(0, 16, 1, 0, 0, 16 * 256)};
    drawPolygon(4, quad, 0);
    int holes = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int u = x + 1, v = y + 1;  // rows carry values at their lower boundary
            const uint8_t texel = ((u + v) & 1) ? 0 : uint8_t(u + 1);
            const uint8_t p = bytes[y * 16 + x];
            if (texel == 0) {
                ++holes;
                ASSERT_EQ(p, 0x77) << x << "," << y;
            } else {
                ASSERT_EQ(p, uint8_t(texel + 9)) << x << "," << y;
            }
        }
    EXPECT_EQ(holes, 128);
}

// One scan line of a Gouraud span straight from the edge tables: shade 0 at
// the right boundary rising 10 shade levels per pixel leftward.
class GouraudSpan : public Fillers {
protected:
    void span(int32_t xl, int32_t xr)
    {
        polygonBounds = PolygonBounds{0, 32, 3, 4, 3};
        polygonColour = 0xFFFFFF;
        const int32_t n = (xr >> 16) - (xl >> 16);
        leftEdges[3].word[0] = xl;
        leftEdges[3].word[1] = n * 10 * 256 * 256;
        rightEdges[3].word[0] = xr;
        rightEdges[3].word[1] = 0;
        fillGouraud32();
    }
    // Pixel value of i steps from the right boundary.
    static uint32_t level(int i)
    {
        const uint32_t c = (uint32_t(10 * i) * 255) >> 8;
        return (c << 16) | (c << 8) | c;
    }
};

TEST_F(GouraudSpan, RightClipAdvancesTheStartValues)
{
    target32(32, 8, MODE_GOURAUD, 0xDEAD);
    span(20 << 16, 40 << 16);  // columns 20 .. 39; 8 cut off
    for (int x = 0; x < 32; ++x)
        ASSERT_EQ(at(x, 3), x < 20 ? 0xDEADu : level(39 - x)) << x;
}

TEST_F(GouraudSpan, LeftClipKeepsTheStartValues)
{
    target32(32, 8, MODE_GOURAUD, 0xDEAD);
    span(-5 << 16, (10 << 16) + 0x8000);  // columns -5 .. 9
    for (int x = 0; x < 32; ++x)
        ASSERT_EQ(at(x, 3), x >= 10 ? 0xDEADu : level(9 - x)) << x;
}

TEST_F(GouraudSpan, SpanFromTheLastColumnPastTheEdgeDrawsOnePixel)
{
    target32(32, 8, MODE_GOURAUD, 0xDEAD);
    span(31 << 16, 35 << 16);
    for (int x = 0; x < 32; ++x)
        ASSERT_EQ(at(x, 3), x < 31 ? 0xDEADu : level(3)) << x;
    span(32 << 16, 35 << 16);  // wholly right of the target
    span(-9 << 16, 0);         // wholly left
    EXPECT_EQ(at(0, 3), 0xDEADu);
}

TEST_F(Fillers, DepthMovesByTheRightBoundarysFractionAndTestsStrictly)
{
    target32(32, 8, 0x041);
    polygonBounds = PolygonBounds{0, 32, 2, 4, 3};
    polygonColour = 0x111111;
    // Row 2: right boundary on a pixel border; row 3: half a pixel past it.
    for (int r : {2, 3}) {
        leftEdges[r].word[0] = 0;
        setEdgeFloat(leftEdges[r], 1, 20.0f);
        setEdgeFloat(rightEdges[r], 1, 10.0f);
    }
    rightEdges[2].word[0] = 10 << 16;
    rightEdges[3].word[0] = (10 << 16) + 0x8000;
    fillFlatZ32();
    EXPECT_FLOAT_EQ(depth[2 * 32 + 9], 10.0f);
    EXPECT_FLOAT_EQ(depth[2 * 32 + 8], 11.0f);
    EXPECT_FLOAT_EQ(depth[3 * 32 + 9], 10.0f + 0.5f * 10.0f / 10.5f);

    // The same surface again fails the test; a nearer one passes.
    polygonColour = 0x222222;
    fillFlatZ32();
    EXPECT_EQ(at(5, 2), 0x111111u);
    setEdgeFloat(rightEdges[2], 1, 10.5f);
    setEdgeFloat(leftEdges[2], 1, 20.5f);
    fillFlatZ32();
    EXPECT_EQ(at(5, 2), 0x222222u);
    EXPECT_EQ(at(5, 3), 0x111111u);
}

TEST_F(Fillers, FirstPolygonOnAClearedBufferAlwaysPassesAndASecondEquallyNearFails)
{
    target32(32, 24, 0x042);
    const PolygonVertex tri[] = {corner(1, 1, 7, 65535), corner(30, 2, 5, 65535), corner(3, 22, 9, 65535)};
    drawPolygon(3, tri, 0x0000FF);
    const std::vector<uint32_t> first = pixels;
    drawPolygon(3, tri, 0x00FF00);
    EXPECT_EQ(pixels, first);
    clearDepthBuffer();
    drawPolygon(3, tri, 0x00FF00);
    EXPECT_EQ(at(8, 8), shade255(0x00FF00));
}

TEST_F(Fillers, TextureCoordinates256TexelsApartAddressTheSameTexel)
{
    std::vector<uint32_t> tex(65536);
    for (int i = 0; i < 65536; ++i)
        tex[i] = uint32_t(i) * 2654435761u;
    // (Coordinates exact in float: the shifts stay small enough that no bit
    // of the fraction is lost.)
    //
    // The unshifted drawing itself: solving the corners' (u, v) for the plane
    // through them by hand, u grows by 249.9 per pixel right and 76.0 per
    // pixel down, v by -8.8 and 479.4 (1/256 texels). So the centres of these
    // pixels map to the texels (u, v) below, and each pixel must show one
    // within a texel of it (which one depends on where in the pixel it samples).
    const struct {
        int x, y, u, v;
    } texels[] = {{15, 12, 16, 17},   // centre (15.5, 12.5): (16.4, 17.5) texels
                  {30, 6, 29, 5},     // (30.5, 6.5): (29.3, 5.8)
                  {8, 22, 12, 36}};   // (8.5, 22.5): (12.5, 36.5)
    auto nearTexel = [&](uint32_t pixel, int u, int v) {
        for (int dv = -1; dv <= 1; ++dv)
            for (int du = -1; du <= 1; ++du)
                if (pixel == tex[size_t((v + dv) * 256 + u + du)])
                    return true;
        return false;
    };
    for (int mode : {0x004, 0x044}) {
        SCOPED_TRACE(mode);
        std::vector<uint32_t> reference;
        for (float shift : {0.0f, 65536.0f, -65536.0f * 3}) {
            target32(40, 30, mode);
            setRasterTexture(asTexture(tex.data()), 1);
            const PolygonVertex tri[] = {corner(2, 3, 3, 0, 100 + shift, 50 - shift),
                                         corner(37, 5, 2, 0, 9000 + shift, 700 - shift),
                                         corner(6, 28, 1, 0, 3000 + shift, 12000 - shift)};
            drawPolygon(3, tri, 0);
            if (reference.empty()) {
                reference = pixels;
                for (const auto& t : texels)
                    EXPECT_TRUE(nearTexel(at(t.x, t.y), t.u, t.v)) << "pixel " << t.x << "," << t.y;
            } else {
                EXPECT_EQ(pixels, reference);
            }
        }
    }
}

TEST_F(Fillers, PerspectiveSpanOfSixteenOrFewerPixelsStepsTowardTheSixteenth)
{
    target32(32, 4, 0x0C6);
    std::vector<uint32_t> tex(65536);
    for (int i = 0; i < 65536; ++i)
        tex[i] = uint32_t(i & 255) + 1;  // blue = column + 1
    setRasterTexture(asTexture(tex.data()), 1);
    // Ten pixels, 256/depth 1 at the right boundary and 4 at the left; U 0 at
    // the right and 100 texels at the left; full shade.
    polygonBounds = PolygonBounds{0, 32, 1, 2, 1};
    leftEdges[1].word[0] = 0;
    rightEdges[1].word[0] = 10 << 16;
    setEdgeFloat(rightEdges[1], 1, 0.0f);
    setEdgeFloat(leftEdges[1], 1, 100 * 256 * 4.0f);
    setEdgeFloat(rightEdges[1], 2, 0.0f);
    setEdgeFloat(leftEdges[1], 2, 0.0f);
    setEdgeFloat(rightEdges[1], 3, 65535 * 1.0f);
    setEdgeFloat(leftEdges[1], 3, 65535 * 4.0f);
    setEdgeFloat(rightEdges[1], 4, 1.0f);
    setEdgeFloat(leftEdges[1], 4, 4.0f);
    fillTextureShadedPerspZ32();
    // 16 pixels on: U = 16 x 10240 / (1 + 16 x 0.3) = 28248, a step of 1765
    // per pixel. The leftmost pixel (9 steps) shows texel 15885 >> 8 = 62,
    // where the exact value would be 97: the segment is not cut at the span.
    // Blue is the column + 1 shaded by 255, which gives the column back.
    auto texelAt = [&](int x) { return int(at(x, 1) & 255); };
    EXPECT_EQ(texelAt(0), 62);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(texelAt(9 - i), (i * 1765) >> 8) << i;
}

TEST_F(Fillers, ALastSegmentWhoseSixteenthPixelIsBehindTheEyeEndsAtItsOwnLastPixel)
{
    target32(32, 4, 0x0C4);
    std::vector<uint32_t> tex(65536);
    for (int i = 0; i < 65536; ++i)
        tex[i] = uint32_t(i & 255);
    setRasterTexture(asTexture(tex.data()), 1);
    // Four pixels; 256/depth falls from 1 to 0.2 leftward, so 16 pixels on
    // it would be 1 - 16 x 0.2 < 0. U: 0 at the right, 100 texels at the left.
    polygonBounds = PolygonBounds{0, 32, 1, 2, 1};
    leftEdges[1].word[0] = 0;
    rightEdges[1].word[0] = 4 << 16;
    setEdgeFloat(rightEdges[1], 1, 0.0f);
    setEdgeFloat(leftEdges[1], 1, 100 * 256 * 0.2f);
    setEdgeFloat(rightEdges[1], 2, 0.0f);
    setEdgeFloat(leftEdges[1], 2, 0.0f);
    setEdgeFloat(rightEdges[1], 3, 1.0f);
    setEdgeFloat(leftEdges[1], 3, 0.2f);
    fillTexturePerspZ32();
    // Exact at the last pixel: 3 x 1280 / (1 - 3 x 0.2) = 9600; linear before.
    EXPECT_EQ(at(3, 1), 0u);
    EXPECT_EQ(at(2, 1), uint32_t(3200 >> 8));
    EXPECT_EQ(at(1, 1), uint32_t(6400 >> 8));
    EXPECT_EQ(at(0, 1), uint32_t(9600 >> 8));
}

TEST_F(Fillers, TopClippedPolygonsMatchTheirUnclippedRows)
{
    // Shifted by whole rows and columns the integer steps are the same, so a
    // clipped drawing equals the part of an unclipped one it shows.
    for (int bits : {32, 8}) {
        SCOPED_TRACE(bits);
        const PolygonVertex base[] = {corner(10.375f, 5.625f, 1, 1000), corner(70.625f, 20.25f, 1, 60000),
                                      corner(40.125f, 90.875f, 1, 30000)};  // exact in float
        auto draw = [&](int w, int h, float dx, float dy) {
            if (bits == 32)
                target32(w, h, MODE_GOURAUD);
            else
                target8(w, h, MODE_GOURAUD);
            PolygonVertex moved[3];
            for (int i = 0; i < 3; ++i) {
                moved[i] = base[i];
                moved[i].x += dx * 256;
                moved[i].y += dy * 256;
            }
            drawPolygon(3, moved, 0x40);
            return bits == 32 ? pixels : std::vector<uint32_t>(bytes.begin(), bytes.end());
        };
        const std::vector<uint32_t> whole = draw(100, 100, 0, 0);
        const std::vector<uint32_t> clipped = draw(50, 60, -20, -30);  // above and right of the target too
        int drawn = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 50; ++x) {
                ASSERT_EQ(clipped[y * 50 + x], whole[(y + 30) * 100 + x + 20]) << x << "," << y;
                drawn += clipped[y * 50 + x] != 0;
            }
        EXPECT_GT(drawn, 800);
    }
}

}  // namespace

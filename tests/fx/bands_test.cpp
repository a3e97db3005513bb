#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fx/bands.h"
#include "fx_fixtures.h"

namespace {

constexpr int W = 320, H = 240;
constexpr int GUARD = 4096;  // pixels kept before and after the frame

// A texture of random texels; about one in four carries the key colour (the
// first texel).
std::vector<uint32_t> bandTexture(uint32_t seed)
{
    auto texture = randomPixels(256 * 256, seed);
    std::mt19937 rng(seed + 1);
    for (uint32_t& p : texture)
        if (rng() % 4 == 0)
            p = texture[0];
    return texture;
}

// The plain definition of one quad: each row's span from the four edges walked
// row by row, then every pixel of the span walked from its left end, the ones off
// the frame's columns dropped.
void referenceQuad(std::vector<uint32_t>& frame, const int xs[4], const int ys[4],
                   const std::vector<uint32_t>& texture, bool shadow)
{
    int left[H], right[H], lu[H], lv[H], ru[H], rv[H];
    std::fill_n(left, H, 32767);
    std::fill_n(right, H, -32768);
    const int uv[4][2] = {{1, 1}, {255, 1}, {255, 255}, {1, 255}};
    for (int e = 0; e < 4; ++e) {
        int a = e, b = (e + 1) % 4;
        if (ys[a] > ys[b])
            std::swap(a, b);
        const int rows = ys[b] - ys[a];
        for (int i = 0; i <= rows; ++i) {
            const int y = ys[a] + i;
            const int x = rows ? (xs[a] * 65536 + i * ((xs[b] - xs[a]) * 65536 / rows)) >> 16 : xs[a];
            const int u = rows ? (uv[a][0] * 65536 + i * ((uv[b][0] - uv[a][0]) * 65536 / rows)) >> 16 : uv[a][0];
            const int v = rows ? (uv[a][1] * 65536 + i * ((uv[b][1] - uv[a][1]) * 65536 / rows)) >> 16 : uv[a][1];
            if (y < 0 || y >= H)
                continue;
            if (x <= left[y])
                left[y] = x, lu[y] = u, lv[y] = v;
            if (x >= right[y])
                right[y] = x, ru[y] = u, rv[y] = v;
        }
    }
    for (int y = 0; y < H; ++y) {
        if (left[y] > right[y])
            continue;
        const int n = right[y] - left[y];
        for (int i = 0; i <= n; ++i) {
            const int x = left[y] + i;
            const int u = n ? (lu[y] * 65536 + i * ((ru[y] - lu[y]) * 65556 / n)) >> 16 : lu[y];
            const int v = n ? (lv[y] * 65536 + i * ((rv[y] - lv[y]) * 65536 / n)) >> 16 : lv[y];
            const uint32_t texel = texture[v * 256 + u];
            if (x < 0 || x >= W || texel == texture[0])
                continue;
            uint32_t& p = frame[y * W + x];
            p = shadow ? (p >> 1) & 0x7F7F7F : texel;
        }
    }
}

std::vector<uint32_t> referenceBands(int t, const std::vector<uint32_t>& background,
                                     const std::vector<uint32_t>& up, const std::vector<uint32_t>& down)
{
    std::vector<uint32_t> frame = background;
    const int ph = t % 700;
    const auto& texture = ph <= 349 ? up : down;
    const int s = ph <= 349 ? -ph : ph;
    for (int i = 0; i < 6; ++i) {
        const int a = int(128 * std::cos(0.05 * ph + i));
        const int xc = 36 * i + 58, ym = (s + 300 * i + 1000000) % 512;
        const int ys[4] = {ym - 256, ym - 256, ym, ym};
        const int shadowXs[4] = {xc - a, xc + a, xc + a, xc - a};
        const int bandXs[4] = {xc - a + 20, xc + a + 20, xc + a + 20, xc - a + 20};
        referenceQuad(frame, shadowXs, ys, texture, true);
        referenceQuad(frame, bandXs, ys, texture, false);
    }
    const int ph2 = ph % 350;
    int bandWeight = 255;  // share of the drawn bands against the background
    if (ph2 <= 15)
        bandWeight = 16 * ph2;
    else if (ph2 > 333)
        bandWeight = 255 - 16 * (ph2 - 334);
    if (bandWeight != 255)
        for (int k = 0; k < W * H; ++k) {
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                const int bg = byteOf(background[k], c), fg = byteOf(frame[k], c);
                // crossfade(background, frame, w) or crossfade(frame, background, w)
                const int value = ph2 <= 15 ? bg * (255 - bandWeight) / 255 + fg * bandWeight / 255
                                            : fg * (255 - 16 * (ph2 - 334)) / 255 + bg * (16 * (ph2 - 334)) / 255;
                out |= uint32_t(value) << (8 * c);
            }
            frame[k] = out;
        }
    return frame;
}

class Bands : public ::testing::Test {
protected:
    // Draws into a frame with guard zones on both sides; checks the guards.
    std::vector<uint32_t> draw(int t)
    {
        std::vector<uint32_t> buffer(GUARD + W * H + GUARD, 0xA5A5A5A5);
        drawBands(buffer.data() + GUARD, t, background.data(), up.data(), down.data());
        for (int i = 0; i < GUARD; ++i) {
            EXPECT_EQ(buffer[i], 0xA5A5A5A5u) << "before the frame, t " << t;
            EXPECT_EQ(buffer[GUARD + W * H + i], 0xA5A5A5A5u) << "after the frame, t " << t;
        }
        return std::vector<uint32_t>(buffer.begin() + GUARD, buffer.begin() + GUARD + W * H);
    }

    std::vector<uint32_t> background = randomPixels(W * H, 51);
    std::vector<uint32_t> up = bandTexture(52), down = bandTexture(54);
};

}  // namespace

TEST_F(Bands, FadesAtTheEndsOfEachHalf)
{
    EXPECT_EQ(draw(0), background);    // the bands' weight is 0
    EXPECT_EQ(draw(700), background);  // t = 700 repeats t = 0
    EXPECT_EQ(draw(350), background);  // the down half starts faded out too
    const auto full = draw(16);
    EXPECT_NE(full, background);
    EXPECT_EQ(draw(716), full);
}

TEST_F(Bands, KeyTexelsNeverChangeTheTarget)
{
    std::fill(up.begin(), up.end(), 0x00112233u);
    std::fill(down.begin(), down.end(), 0x00445566u);
    for (int t : {16, 100, 366, 500})
        EXPECT_EQ(draw(t), background) << t;
}

TEST_F(Bands, QuadsShadowsAndSpans)
{
    std::vector<uint32_t> frame(W * H, 0x00FFFFFF);
    std::vector<uint32_t> texture(256 * 256, 0x00102030);
    texture[0] = 0;  // the key; every other texel is opaque

    // A quad of zero width is one pixel wide on every row.
    const int line[4] = {50, 50, 50, 50}, ys[4] = {10, 10, 100, 100};
    drawBandQuad(frame.data(), line, ys, texture.data(), false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(frame[y * W + x], x == 50 && y >= 10 && y <= 100 ? 0x00102030u : 0x00FFFFFFu)
                << x << "," << y;

    // The shadow halves: white becomes 0x7F7F7F.
    const int box[4] = {200, 230, 230, 200};
    drawBandQuad(frame.data(), box, ys, texture.data(), true);
    EXPECT_EQ(frame[50 * W + 215], 0x007F7F7Fu);
    EXPECT_EQ(frame[50 * W + 199], 0x00FFFFFFu);
    EXPECT_EQ(frame[50 * W + 231], 0x00FFFFFFu);

    // Spans beyond the columns are clipped, not wrapped into the next row.
    std::fill(frame.begin(), frame.end(), 0x00FFFFFF);
    const int wide[4] = {-70, 386, 386, -70}, rows[4] = {-20, -20, 260, 260};
    drawBandQuad(frame.data(), wide, rows, texture.data(), false);
    for (int i = 0; i < W * H; ++i)
        ASSERT_EQ(frame[i], 0x00102030u) << i;
}

TEST_F(Bands, EdgeWalkTiesGoToTheLaterEdge)
{
    for (int y = 0; y < 10; ++y)
        BandEdges.left[y] = 32767, BandEdges.right[y] = -32768;
    scanBandEdge(5, 0, 5, 9, 1, 1, 1, 255);  // the first edge sets both ends
    EXPECT_EQ(BandEdges.left[9], 5);
    EXPECT_EQ(BandEdges.right[9], 5);
    EXPECT_EQ(BandEdges.leftV[9], 254);  // 16.16 steps round down on the way
    EXPECT_EQ(BandEdges.rightV[9], 254);
    scanBandEdge(5, 9, 5, 0, 255, 255, 255, 1);  // same column, walked upwards: it wins
    EXPECT_EQ(BandEdges.leftU[9], 255);
    EXPECT_EQ(BandEdges.rightU[0], 255);
    EXPECT_EQ(BandEdges.leftV[0], 1);
    scanBandEdge(9, 0, 9, 9, 7, 7, 7, 7);  // further right: only the right end moves
    EXPECT_EQ(BandEdges.left[4], 5);
    EXPECT_EQ(BandEdges.right[4], 9);
    EXPECT_EQ(BandEdges.rightU[4], 7);
    // Rows off the frame are skipped without harm: row 4 is 304 steps of
    // 100 / 900 of a column from x = 0.
    scanBandEdge(0, -300, 100, 600, 1, 1, 255, 255);
    EXPECT_EQ(BandEdges.left[4], 5);
    EXPECT_EQ(BandEdges.right[4], 304 * (100 * 65536 / 900) >> 16);
}

TEST_F(Bands, MatchPlainDefinition)
{
    for (int t = 0; t < 1400; t += 23)
        ASSERT_EQ(draw(t), referenceBands(t, background, up, down)) << "t " << t;
    for (int t : {15, 16, 333, 334, 349, 350, 365, 366, 683, 684, 699})
        ASSERT_EQ(draw(t), referenceBands(t, background, up, down)) << "t " << t;
}

TEST_F(Bands, AnyQuadMatchesThePlainDefinition)
{
    // Slanted and twisted quads too, not only the level bands drawBands makes.
    std::mt19937 rng(57);
    for (int round = 0; round < 120; ++round) {
        int xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = int(rng() % 500) - 90;
            ys[i] = int(rng() % 400) - 80;
        }
        const bool shadow = round % 3 == 0;
        std::vector<uint32_t> buffer(GUARD + W * H + GUARD, 0xA5A5A5A5);
        std::copy(background.begin(), background.end(), buffer.begin() + GUARD);
        drawBandQuad(buffer.data() + GUARD, xs, ys, up.data(), shadow);
        std::vector<uint32_t> expected = background;
        referenceQuad(expected, xs, ys, up, shadow);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin() + GUARD)) << "round " << round;
        ASSERT_TRUE(std::all_of(buffer.begin(), buffer.begin() + GUARD, [](uint32_t p) { return p == 0xA5A5A5A5; }));
        ASSERT_TRUE(std::all_of(buffer.end() - GUARD, buffer.end(), [](uint32_t p) { return p == 0xA5A5A5A5; }));
    }
}

/*
 * Checks the one-dimensional box blurs blurRows and blurColumns, and the division table and
 * multiply-based division they rely on. It compares them against worked values and against
 * referenceBlur, a slow direct definition. Each call passes source and target buffers of stride W,
 * the source and target corners, the rectangle's width and height, and a window size. The tests
 * pin down that size is held between 1 and the smaller of 639 and the blurred length, that pixels
 * past the rectangle count as black, and that nothing outside the target rectangle is read or
 * written. buildDivisionTable must run before any of this.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fx/blur.h"
#include "fx_fixtures.h"

namespace {

constexpr int W = 320, H = 240;

class Blur : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so every test, including the table checks that
    // read DivisionTable directly, sees a filled table.
    static void SetUpTestSuite() { buildDivisionTable(); }
};

using Filter = void (*)(const uint32_t*, uint32_t*, int, int, int, int, int, int, int, int);

// The plain definition: every output pixel sums its whole window, each channel
// value divided by the size first; pixels outside the rectangle are black.
void referenceBlur(bool rows, const std::vector<uint32_t>& source, std::vector<uint32_t>& target,
                   int sx, int sy, int tx, int ty, int width, int height, int stride, int size)
{
    const int length = rows ? width : height;
    // Same limits as the blurs under test: a size of 0 or below becomes 1, and anything above the
    // blurred length (or 639) is cut to it, as SizesAreHeldToTheirLimits checks.
    size = std::clamp(size, 1, std::min(639, length));
    const int h = size / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int k = rows ? x : y;
            int sum[3] = {0, 0, 0};
            // The window holds size entries ending h past k: for size 4, h = 2 and output k covers
            // k - 1 .. k + 2; for size 3, k - 1 .. k + 1. Entries off the rectangle are skipped,
            // which counts them as black.
            for (int j = k - (size - 1 - h); j <= k + h; ++j) {
                if (j < 0 || j >= length)
                    continue;
                const int px = rows ? j : x, py = rows ? y : j;
                const uint32_t p = source[(sy + py) * stride + sx + px];
                // Dividing before adding drops each remainder, so white with size 4 gives 4 x 63 =
                // 252, not 255; it also keeps every channel sum at most 255, so no channel carries
                // into the next.
                for (int c = 0; c < 3; ++c)
                    sum[c] += byteOf(p, c) / size;
            }
            // The top byte is written as 0 whatever the source held, matching the blurs' output.
            target[(ty + y) * stride + tx + x] = uint32_t(sum[2] << 16 | sum[1] << 8 | sum[0]);
        }
}

std::vector<uint32_t> flatFrame(uint32_t value)
{
    return std::vector<uint32_t>(W * H, value);
}

}  // namespace

TEST_F(Blur, DivisionTable)
{
    // Row 0 holds 255 for every value instead of a quotient; every other row n holds v / n rounded
    // down, which the loop below checks in full.
    EXPECT_EQ(DivisionTable[0][0], 255);
    EXPECT_EQ(DivisionTable[0][17], 255);
    EXPECT_EQ(DivisionTable[1][200], 200);
    EXPECT_EQ(DivisionTable[4][255], 63);
    EXPECT_EQ(DivisionTable[639][255], 0);
    EXPECT_EQ(DivisionTable[85][255], 3);
    for (int n = 0; n < DIVISION_ROWS; ++n)
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(DivisionTable[n][v], n == 0 ? 255 : v / n) << n << " " << v;
}

// The browser's blurs divide by a multiply instead of reading the table.
TEST_F(Blur, MultiplyGivesTheTablesQuotients)
{
    // Row 0 is left out since it holds no quotients.
    for (int n = 1; n < DIVISION_ROWS; ++n)
        for (uint32_t v = 0; v < 256; ++v)
            ASSERT_EQ(quotientByMultiply(v, divisionMultiplier(n)), uint32_t(DivisionTable[n][v]))
                << n << " " << v;
    // One less and the multiplier falls short (n = 3: 255 x 87381 >> 18 = 84).
    EXPECT_EQ(quotientByMultiply(255, divisionMultiplier(3) - 1), 84u);
}

// With size 1 the window is the pixel itself and v / 1 = v, so only the top byte changes.
TEST_F(Blur, SizeOneCopiesTheColoursAndClearsTheTopByte)
{
    auto source = randomPixels(W * H, 7);
    for (Filter f : {blurRows, blurColumns}) {
        auto target = flatFrame(0);
        f(source.data(), target.data(), 0, 0, 0, 0, W, H, W, 1);
        for (int i = 0; i < W * H; ++i)
            ASSERT_EQ(target[i], source[i] & 0xFFFFFF) << i;
    }
}

TEST_F(Blur, FlatAreasDarkenAndEdgesMeetBlack)
{
    for (Filter f : {blurRows, blurColumns}) {
        // The filler's top byte is nonzero, so any written pixel, whose top byte is 0, differs
        // from an unwritten one.
        auto target = flatFrame(0xAAAAAAAA);
        auto threes = flatFrame(0xFF030303);
        f(threes.data(), target.data(), 0, 0, 0, 0, W, H, W, 4);
        // 3 / 4 is 0 for every pixel, so a flat field of 3s blurs to black.
        EXPECT_EQ(target[100 * W + 100], 0u);  // 3 / 4 = 0

        auto white = flatFrame(0xFFFFFFFF);
        f(white.data(), target.data(), 0, 0, 0, 0, W, H, W, 4);
        EXPECT_EQ(target[100 * W + 100], 0x00FCFCFCu);  // 4 x 63 = 252

        f(white.data(), target.data(), 0, 0, 0, 0, W, H, W, 3);
        EXPECT_EQ(target[100 * W + 100], 0x00FFFFFFu);  // 3 x 85
        // Edge pixels across the blurred direction see only two of the three window pixels, 85 +
        // 85 = 170 = 0xAA; along the other direction their window is full and gives 255.
        EXPECT_EQ(target[100 * W + 0], f == blurRows ? 0x00AAAAAAu : 0x00FFFFFFu);
        EXPECT_EQ(target[0 * W + 100], f == blurRows ? 0x00FFFFFFu : 0x00AAAAAAu);
        EXPECT_EQ(target[100 * W + W - 1], f == blurRows ? 0x00AAAAAAu : 0x00FFFFFFu);
        EXPECT_EQ(target[(H - 1) * W + 100], f == blurRows ? 0x00FFFFFFu : 0x00AAAAAAu);
    }
}

TEST_F(Blur, EvenSizeWindowReachesFurtherRightAndDown)
{
    // One bright pixel at 100 spreads, with size 4, to outputs 98..101:
    // output k covers source k - 1 .. k + 2.
    std::vector<uint32_t> line(W * H, 0), target(W * H, 0);
    // 0xFC = 252 and 252 / 4 = 63 = 0x3F, which lands in each of the four outputs whose window
    // covers column 100.
    line[50 * W + 100] = 0x00FCFCFC;
    blurRows(line.data(), target.data(), 0, 0, 0, 0, W, H, W, 4);
    for (int x = 95; x <= 105; ++x)
        EXPECT_EQ(target[50 * W + x], x >= 98 && x <= 101 ? 0x003F3F3Fu : 0u) << x;
    blurColumns(line.data(), target.data(), 0, 0, 0, 0, W, H, W, 4);
    for (int y = 45; y <= 55; ++y)
        EXPECT_EQ(target[y * W + 100], y >= 48 && y <= 51 ? 0x003F3F3Fu : 0u) << y;
}

// Source columns 7..319 go to target columns 0..312; target columns 313..319 must keep their
// filler, showing that width bounds the writes.
TEST_F(Blur, ShiftedRowsLeaveTheUncoveredStrip)
{
    auto source = randomPixels(W * H, 8);
    auto target = flatFrame(0x12345678);
    blurRows(source.data(), target.data(), 7, 0, 0, 0, 313, H, W, 1);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < 313; ++x)
            ASSERT_EQ(target[y * W + x], source[y * W + x + 7] & 0xFFFFFF);
        for (int x = 313; x < W; ++x)
            ASSERT_EQ(target[y * W + x], 0x12345678u);
    }
}

TEST_F(Blur, SizesAreHeldToTheirLimits)
{
    auto source = randomPixels(W * H, 9);
    for (bool rows : {true, false}) {
        Filter f = rows ? blurRows : blurColumns;
        const int length = rows ? 50 : 40;
        struct Case { int given, used; };
        // The blurred length is 50 for rows and 40 for columns, so 51 is already past the limit in
        // both directions.
        for (Case c : {Case{0, 1}, Case{-7, 1}, Case{51, length}, Case{1000, length}, Case{700, length}}) {
            auto got = flatFrame(0), expected = flatFrame(0);
            f(source.data(), got.data(), 3, 5, 9, 11, 50, 40, W, c.given);
            f(source.data(), expected.data(), 3, 5, 9, 11, 50, 40, W, c.used);
            EXPECT_EQ(got, expected) << "rows " << rows << " size " << c.given;
        }
    }
    // Sizes above 639 on wide rectangles are held at 639.
    std::vector<uint32_t> wide(700 * 2), got(700 * 2), expected(700 * 2);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = 0x00FFFFFF;
    // A 700-pixel row lets the 639 ceiling apply before the length does, so size 5000 must match
    // the reference at 639.
    blurRows(wide.data(), got.data(), 0, 0, 0, 0, 700, 2, 700, 5000);
    referenceBlur(true, wide, expected, 0, 0, 0, 0, 700, 2, 700, 639);
    EXPECT_EQ(got, expected);
}

TEST_F(Blur, NothingOutsideTheRectangleIsReadOrWritten)
{
    // The source outside the rectangle holds white; it must not show. The
    // target outside the rectangle must keep its filler.
    for (Filter f : {blurRows, blurColumns}) {
        // Sizes up to 60 reach across the whole 60-wide rectangle, so windows run past its edges.
        for (int size : {1, 2, 5, 30, 60}) {
            auto source = flatFrame(0x00FFFFFF);
            auto inside = randomPixels(60 * 70, size);
            // Inside the rectangle each channel is at most 16, and a box blur of such values never
            // exceeds 16, so any of the bits 0xE0 set in the output can only come from the white
            // around it.
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 60; ++x)
                    source[(20 + y) * W + 30 + x] = inside[y * 60 + x] & 0x00101010;
            auto target = flatFrame(0xEEEEEEEE);
            // The source corner (30, 20) and target corner (100, 150) differ, so the bounds on
            // reading and on writing are checked separately.
            f(source.data(), target.data(), 30, 20, 100, 150, 60, 70, W, size);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool in = x >= 100 && x < 160 && y >= 150 && y < 220;
                    const uint32_t p = target[y * W + x];
                    if (in)
                        ASSERT_EQ(p & 0xE0E0E0u, 0u) << "white leaked in at " << x << "," << y;
                    else
                        ASSERT_EQ(p, 0xEEEEEEEEu) << "written outside at " << x << "," << y;
                }
        }
    }
}

TEST_F(Blur, RowsMatchThePlainDefinition)
{
    std::mt19937 rng(10);
    for (int round = 0; round < 40; ++round) {
        // Heights stay at 12 or fewer, while widths, the blurred direction, reach the full frame
        // width.
        const int width = 1 + int(rng() % W), height = 1 + int(rng() % 12);
        const int sx = int(rng() % (W - width + 1)), tx = int(rng() % (W - width + 1));
        const int sy = int(rng() % (H - height + 1)), ty = int(rng() % (H - height + 1));
        // The first four rounds use a window exactly as long as the row; later sizes reach up to
        // 20 past it, so clamping is covered as well.
        const int size = round < 4 ? width : 1 + int(rng() % (width + 20));
        auto source = randomPixels(W * H, 1000 + round);
        // The target starts random and expected is its copy, so pixels outside the rectangle must
        // match too.
        auto target = randomPixels(W * H, 2000 + round);
        auto expected = target;
        blurRows(source.data(), target.data(), sx, sy, tx, ty, width, height, W, size);
        referenceBlur(true, source, expected, sx, sy, tx, ty, width, height, W, size);
        ASSERT_EQ(target, expected) << "round " << round << " width " << width << " size " << size;
    }
}

TEST_F(Blur, ColumnsMatchThePlainDefinition)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        const int width = 1 + int(rng() % W), height = 1 + int(rng() % H);
        const int sx = int(rng() % (W - width + 1)), tx = int(rng() % (W - width + 1));
        const int sy = int(rng() % (H - height + 1)), ty = int(rng() % (H - height + 1));
        // As for rows: full-length windows first, then sizes up to 20 past the column height.
        const int size = round < 4 ? height : 1 + int(rng() % (height + 20));
        auto source = randomPixels(W * H, 3000 + round);
        auto target = randomPixels(W * H, 4000 + round);
        auto expected = target;
        blurColumns(source.data(), target.data(), sx, sy, tx, ty, width, height, W, size);
        referenceBlur(false, source, expected, sx, sy, tx, ty, width, height, W, size);
        ASSERT_EQ(target, expected) << "round " << round << " height " << height << " size " << size;
    }
}

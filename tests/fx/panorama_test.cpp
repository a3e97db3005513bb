#include <gtest/gtest.h>

#include <cmath>

#include "fx/panorama.h"
#include "fx_fixtures.h"

namespace {

constexpr int W = 320, H = 240;
constexpr int PW = PANORAMA_WIDTH;

class Panorama : public ::testing::Test {
protected:
    static void SetUpTestSuite() { buildPanoramaTables(); }

    // Random layers; about a third of the front pixels carry the key colour
    // (the front's first pixel), which shows the back layer.
    void SetUp() override
    {
        front = randomPixels(PW * H, 21);
        back = randomPixels(PW * H, 22);
        std::mt19937 rng(23);
        for (uint32_t& p : front)
            if (rng() % 3 == 0)
                p = front[0];
    }

    std::vector<uint32_t> draw(int t)
    {
        std::vector<uint32_t> frame(W * H, 0xDEADBEEF);
        drawPanorama(frame.data(), t, front.data(), back.data());
        return frame;
    }

    // The plain definition, with the angles worked out for every pixel.
    std::vector<uint32_t> reference(int t)
    {
        std::vector<uint32_t> frame(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int column = int(982 + 200 * std::atan2(x - 160.0, 200.0));
                const int row = int(120 + 220 * std::atan2(y - 120.0, 200.0) * std::cos(0.004 * (x - 160)));
                const uint32_t p = front[row * PW + (unsigned(column) + 2u * unsigned(t)) % PW];
                frame[y * W + x] = p == front[0] ? back[row * PW + (unsigned(column) + unsigned(t)) % PW] : p;
            }
        return frame;
    }

    std::vector<uint32_t> front, back;
};

}  // namespace

TEST_F(Panorama, TablesStayOnThePictures)
{
    for (int x = 0; x < W; ++x) {
        EXPECT_GE(panoramaColumn(x), 847);
        EXPECT_LE(panoramaColumn(x), 1117);
        for (int y = 0; y < H; ++y) {
            const int offset = panoramaRowOffset(x, y);
            ASSERT_EQ(offset % PW, 0);
            ASSERT_GE(offset / PW, 1);
            ASSERT_LE(offset / PW, 238);
        }
    }
    EXPECT_EQ(panoramaColumn(160), 982);
    EXPECT_EQ(panoramaRowOffset(160, 120), 120 * PW);
}

TEST_F(Panorama, RepeatsEveryTurnAndTheBackLagsHalfATurn)
{
    const auto start = draw(0);
    EXPECT_EQ(draw(982), start);
    EXPECT_NE(draw(1), start);

    // At t = 491 the front has moved 982 columns (a whole turn): where the front
    // is opaque the picture is as at t = 0; where it is clear, the back shows
    // half a turn on.
    const auto half = draw(491);
    int shown = 0, moved = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int row = panoramaRowOffset(x, y), column = panoramaColumn(x);
            const uint32_t f = front[row + column % PW];
            if (f != front[0]) {
                ASSERT_EQ(half[y * W + x], start[y * W + x]);
                ++shown;
            } else {
                ASSERT_EQ(half[y * W + x], back[row + (column + 491) % PW]);
                ++moved;
            }
        }
    EXPECT_GT(shown, 1000);
    EXPECT_GT(moved, 1000);
}

TEST_F(Panorama, AFewPixelsWorkedByHand)
{
    // Each texel holds its own index (the key colour, index 0's, shows nowhere
    // else); the back's texels their index + 0x01000000.
    for (int i = 0; i < PW * H; ++i) {
        front[size_t(i)] = uint32_t(i);
        back[size_t(i)] = 0x01000000u + uint32_t(i);
    }
    // Worked with python3 from the angles: column 982 + 200 atan2(x - 160, 200),
    // row 120 + 220 atan2(y - 120, 200) cos(0.004 (x - 160)), both truncated;
    // the front moves 2 t columns on, the back t, round the 982.
    struct Case {
        int x, y, row, column0, column100;  // the front's column at t = 0 and t = 100
    };
    const Case cases[] = {
        {160, 120, 120, 0, 200},   // the middle: column 982, row 120
        {0, 120, 120, 847, 65},    // column 982 - 134.95
        {319, 0, 24, 134, 334},    // column 1116.34, row 24.35
        {40, 200, 194, 873, 91},   // column 873.92, row 194.25
        {100, 239, 234, 923, 141}, // column 923.71, row 234.70
    };
    const auto at0 = draw(0), at100 = draw(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(at0[size_t(c.y * W + c.x)], uint32_t(c.row * PW + c.column0));
        EXPECT_EQ(at100[size_t(c.y * W + c.x)], uint32_t(c.row * PW + c.column100));
    }
    // A clear front texel shows the back: pixel (250, 30) at t = 100 reads the
    // front at row 32, column 1066 + 200 = 1266 - 982 = 284, and the back at
    // column 1066 + 100 - 982 = 184.
    EXPECT_EQ(draw(100)[30 * W + 250], uint32_t(32 * PW + 284));
    front[32 * PW + 284] = front[0];
    EXPECT_EQ(draw(100)[30 * W + 250], 0x01000000u + uint32_t(32 * PW + 184));
}

TEST_F(Panorama, MatchesThePlainDefinition)
{
    for (int t : {0, 1, 2, 490, 491, 981, 983, 5000, 76799, 123457, -3})
        ASSERT_EQ(draw(t), reference(t)) << "t " << t;
}

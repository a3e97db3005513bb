#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"

namespace {

struct PlacementCase {
    int screenWidth, screenHeight;
    int factor, left, top;
};

// The largest whole factor at which 320 x 240 fits, centred; a screen too
// small for the frame itself still gets factor 1 at its corner.
TEST(ScaledPicture, TakesTheLargestWholeFactorThatFitsAndCentresIt)
{
    const PlacementCase cases[] = {
        {1920, 1080, 4, 320, 60},  {1024, 768, 3, 32, 24},   {640, 480, 2, 0, 0},     {800, 600, 2, 80, 60},
        {1280, 1024, 4, 0, 32},    {3840, 2160, 9, 480, 0},  {2560, 1080, 4, 640, 60}, {1366, 768, 3, 203, 24},
        {320, 240, 1, 0, 0},       {639, 479, 1, 159, 119},  {300, 200, 1, 0, 0},
    };
    for (const PlacementCase& c : cases) {
        const ScaledPicture p = placeScaledPicture(c.screenWidth, c.screenHeight);
        const std::string screen = std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight);
        EXPECT_EQ(p.factor, c.factor) << screen;
        EXPECT_EQ(p.width, 320 * c.factor) << screen;
        EXPECT_EQ(p.height, 240 * c.factor) << screen;
        EXPECT_EQ(p.left, c.left) << screen;
        EXPECT_EQ(p.top, c.top) << screen;
    }
}

// Every surface pixel, worked out from its own position: frame row y / k,
// column x / k; within the row's k surface rows the first k / 2 show it, an
// odd k's middle row shows it at half brightness, and the rest keep what the
// surface held, as does everything past the picture's width.
TEST(ScaledPicture, EveryFrameRowBecomesTheSameBrightHalfAndDarkRows)
{
    std::vector<uint32_t> frame(FRAME_PIXELS);
    for (int i = 0; i < FRAME_PIXELS; ++i)
        frame[size_t(i)] = uint32_t(i) * 2654435761u;  // every pixel distinct, the top byte used too
    const uint32_t untouched = 0xDEADBEEF;
    for (int k = 1; k <= 9; ++k) {
        const int width = 320 * k, height = 240 * k, pitchPixels = width + 24;
        std::vector<uint32_t> surface(size_t(pitchPixels) * size_t(height), untouched);
        scalePixels(frame.data(), reinterpret_cast<uint8_t*>(surface.data()), pitchPixels * 4, k);
        long wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitchPixels; ++x) {
                const uint32_t p = frame[size_t((y / k) * FRAME_WIDTH + (x / k) % FRAME_WIDTH)];
                const int i = y % k;
                uint32_t expected = untouched;
                if (x < width && i < k / 2)
                    expected = p;
                else if (x < width && k % 2 == 1 && i == k / 2)
                    expected = (uint32_t((p >> 17) & 0x7F) << 16) | (uint32_t((p >> 9) & 0x7F) << 8) | ((p >> 1) & 0x7F);
                const uint32_t actual = surface[size_t(y) * size_t(pitchPixels) + size_t(x)];
                if (actual != expected && wrong++ < 5)
                    ADD_FAILURE() << "factor " << k << ", surface pixel " << x << "," << y << ": " << std::hex << actual
                                  << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0) << "factor " << k;
    }
}

// Factor 2 is the window's picture: the same bytes as doublePixels.
TEST(ScaledPicture, FactorTwoIsThePictureWithDoubledPixels)
{
    std::vector<uint32_t> frame(FRAME_PIXELS);
    for (int i = 0; i < FRAME_PIXELS; ++i)
        frame[size_t(i)] = uint32_t(i) * 40503u + 7u;
    std::vector<uint32_t> scaled(640 * 480, 0), doubled(640 * 480, 0);
    scalePixels(frame.data(), reinterpret_cast<uint8_t*>(scaled.data()), 640 * 4, 2);
    doublePixels(frame.data(), reinterpret_cast<uint8_t*>(doubled.data()), 640 * 4);
    EXPECT_EQ(std::memcmp(scaled.data(), doubled.data(), scaled.size() * 4), 0);
}

}  // namespace

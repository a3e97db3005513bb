/*
 * Tests the sprite swarm drawer against a plain definition. spritePlace works out the top-left
 * corner of each of the 50 sprites at time t. referenceSwarm adds every byte of each 32 x 32
 * sprite onto the frame, held at 255. drawWithGuards runs drawSpriteSwarm inside a buffer with
 * guard words on both sides to catch writes outside the frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fx/sprites.h"
#include "fx_fixtures.h"

namespace {

constexpr int W = 320, H = 240;
constexpr int GUARD = 2048;

struct Place { int x, y; };

Place spritePlace(int i, int t)
{
    // z runs from 150 to 450, so each 18000 / z offset stays within 120 of (144, 104); e.g. i = 0,
    // t = 0 gives z = 300 and the place (144, 164).
    const double z = 300 + 150 * std::sin(i * 5.0 / 13 + t / 40.0);
    return {int(18000 * std::sin(0.5 * i + t / 42.0) / z + 144),
            int(18000 * std::cos(i * 5.0 / 11 + t / 43.0) / z + 104)};
}

// The plain definition: every byte of every sprite pixel that lands on the
// frame is added, held at 255.
std::vector<uint32_t> referenceSwarm(std::vector<uint32_t> frame, int t, const std::vector<uint32_t>& sprite)
{
    for (int i = 0; i < 50; ++i) {
        const Place p = spritePlace(i, t);
        for (int j = 0; j < 32; ++j)
            for (int k = 0; k < 32; ++k) {
                const int x = p.x + k, y = p.y + j;
                // Sprite pixels off the frame are skipped, so near an edge only the part of a
                // sprite on the frame is added.
                if (x < 0 || x >= W || y < 0 || y >= H)
                    continue;
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                    out |= uint32_t(std::min(255, byteOf(frame[y * W + x], c) + byteOf(sprite[j * 32 + k], c)))
                           << (8 * c);
                frame[y * W + x] = out;
            }
    }
    return frame;
}

std::vector<uint32_t> drawWithGuards(const std::vector<uint32_t>& start, int t, const std::vector<uint32_t>& sprite)
{
    // GUARD words of 0x5A5A5A5A sit on each side of the frame; any that change mean the drawer
    // wrote outside the W x H pixels.
    std::vector<uint32_t> buffer(GUARD + W * H + GUARD, 0x5A5A5A5A);
    std::copy(start.begin(), start.end(), buffer.begin() + GUARD);
    drawSpriteSwarm(buffer.data() + GUARD, t, sprite.data());
    for (int i = 0; i < GUARD; ++i) {
        EXPECT_EQ(buffer[i], 0x5A5A5A5Au) << "t " << t;
        EXPECT_EQ(buffer[GUARD + W * H + i], 0x5A5A5A5Au) << "t " << t;
    }
    return std::vector<uint32_t>(buffer.begin() + GUARD, buffer.begin() + GUARD + W * H);
}

}  // namespace

TEST(SpriteSwarm, StaysBetweenTheSideEdges)
{
    for (int t = 0; t < 20000; t += 7)
        for (int i = 0; i < 50; ++i) {
            const Place p = spritePlace(i, t);
            ASSERT_GE(p.x, 24);
            ASSERT_LE(p.x, 264);
        }
}

TEST(SpriteSwarm, AddsWithSaturation)
{
    // Each sprite pixel adds 0x7F to the top byte, R and G and 1 to B, so B
    // counts the sprites over a pixel. R and G (0xF0 in the frame) stop at 255
    // after one sprite, the top byte after three.
    std::vector<uint32_t> sprite(32 * 32, 0x7F7F7F01);
    std::vector<uint32_t> frame(W * H, 0x00F0F000);
    const auto out = drawWithGuards(frame, 300, sprite);
    int covered = 0, saturatedTop = 0;
    for (uint32_t p : out) {
        const int count = byteOf(p, 0);
        if (count == 0) {
            ASSERT_EQ(p, 0x00F0F000u);
            continue;
        }
        ++covered;
        ASSERT_EQ(p & 0x00FFFF00u, 0x00FFFF00u);
        // The top byte starts at 0: one sprite gives 127, two give 254, three give 381, held to
        // 255.
        ASSERT_EQ(byteOf(p, 3), std::min(255, 127 * count));
        saturatedTop += count >= 3;
    }
    EXPECT_GT(covered, 1000);
    EXPECT_GT(saturatedTop, 0);
    EXPECT_EQ(out, referenceSwarm(frame, 300, sprite));
}

TEST(SpriteSwarm, MatchesThePlainDefinition)
{
    const auto sprite = randomPixels(32 * 32, 61);
    for (int t : {0, 1, 100, 999, 4321, 20000}) {
        std::vector<uint32_t> frame(W * H);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = uint32_t(i * 2654435761u) & 0x7F7F7F7F;
        ASSERT_EQ(drawWithGuards(frame, t, sprite), referenceSwarm(frame, t, sprite)) << "t " << t;
    }
}

/*
 * Checks the pixel blends crossfade and addWeighted against plain per-byte formulas: worked
 * numbers, the ends of the weight range and beyond, output buffers that are also inputs, counts
 * shorter than the buffer, and every blend path the processor offers. Single-byte helpers spread a
 * byte over all four bytes of one pixel, blend that pixel and check that the four bytes came out
 * alike, so a formula can be tried on single values. onEveryPath switches the process-wide blend
 * path with setBlendPath and afterwards sets back the one found at the start, so later tests run
 * on the path they began with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fx/blend.h"
#include "fx_fixtures.h"

namespace {

// One pixel whose four bytes are all `value`.
uint32_t flat(uint8_t value)
{
    return value * 0x01010101u;
}

uint8_t crossfadeByte(uint8_t a, uint8_t b, int weight)
{
    uint32_t first = flat(a), second = flat(b), out = 0;
    crossfade(&first, &second, &out, 1, weight);
    // Every byte goes through the same formula, so a byte mixed differently from the others, the
    // top one included, shows up here.
    EXPECT_EQ(out, flat(uint8_t(out))) << "all four bytes should mix alike";
    return uint8_t(out);
}

uint8_t addWeightedByte(uint8_t a, uint8_t b, int firstWeight, int secondWeight)
{
    uint32_t first = flat(a), second = flat(b), out = 0;
    addWeighted(&first, &second, &out, 1, firstWeight, secondWeight);
    EXPECT_EQ(out, flat(uint8_t(out)));
    return uint8_t(out);
}

// Plain per-byte definitions.
uint8_t referenceCrossfade(uint8_t a, uint8_t b, int w)
{
    // Each term is rounded down on its own before the sum: 100 and 101 at weight 128 give 12700 /
    // 255 = 49 plus 12928 / 255 = 50, so 99, one below both inputs.
    return uint8_t(a * (255 - w) / 255 + b * w / 255);
}

uint8_t referenceAddWeighted(uint8_t a, uint8_t b, int wa, int wb)
{
    // 64-bit products keep weights such as 100000 from overflowing. Each term is capped only from
    // above, so a negative weight gives a negative term that lowers the sum; only the sum is held
    // to 0..255. Division truncates towards zero: 100 x -100 / 255 is -39.
    int64_t sa = std::min<int64_t>(int64_t(a) * wa / 255, 255);
    int64_t sb = std::min<int64_t>(int64_t(b) * wb / 255, 255);
    return uint8_t(std::clamp<int64_t>(sa + sb, 0, 255));
}

}  // namespace

TEST(Blend, WorkedNumbers)
{
    EXPECT_EQ(crossfadeByte(255, 255, 128), 255);  // 127 + 128
    EXPECT_EQ(crossfadeByte(255, 0, 128), 127);
    EXPECT_EQ(crossfadeByte(0, 255, 128), 128);
    EXPECT_EQ(crossfadeByte(0, 200, 100), 78);     // from black: 200 x 100 / 255
    EXPECT_EQ(crossfadeByte(0, 200, 0), 0);
    EXPECT_EQ(crossfadeByte(37, 200, 0), 37);      // weight 0: the first picture
    EXPECT_EQ(crossfadeByte(37, 200, 255), 200);   // weight 255: the second
    EXPECT_EQ(crossfadeByte(100, 101, 128), 99);   // both terms round down
    EXPECT_EQ(addWeightedByte(200, 100, 255, 255), 255);  // clipped
    EXPECT_EQ(addWeightedByte(255, 0, 256, 200), 255);    // 256 clipped, plus 0
    EXPECT_EQ(addWeightedByte(100, 50, 255, 0), 100);
    EXPECT_EQ(addWeightedByte(100, 50, 128, 64), 50 + 12);
}

TEST(Blend, CopiesAtTheEndWeightsAndMixesTheTopByte)
{
    auto a = randomPixels(1001, 1), b = randomPixels(1001, 2);
    std::vector<uint32_t> out(1001);
    crossfade(a.data(), b.data(), out.data(), 1001, 0);
    EXPECT_EQ(out, a);
    crossfade(a.data(), b.data(), out.data(), 1001, 255);
    EXPECT_EQ(out, b);

    std::vector<uint32_t> top(64, 0xFF000000u), none(64, 0x00123456u), mixed(64);
    // The low bytes work out the same way: 0x34 x 128 / 255 = 26 (0x1A) and 0x56 x 128 / 255 = 43
    // (0x2B).
    crossfade(top.data(), none.data(), mixed.data(), 64, 128);
    for (uint32_t p : mixed)
        EXPECT_EQ(p, 0x7F091A2Bu);  // 255 x 127/255 on top; 0x12 x 128/255 = 9, ...
}

TEST(Blend, WeightsOutsideTheUsualRange)
{
    // crossfade holds its weight at 0..255; addWeighted saturates at both ends.
    EXPECT_EQ(crossfadeByte(10, 200, -5), 10);
    EXPECT_EQ(crossfadeByte(10, 200, 300), 200);
    EXPECT_EQ(addWeightedByte(100, 200, 255, -255), 0);
    // 200 x 255 / 255 = 200, plus 100 x -100 / 255, which truncates to -39.
    EXPECT_EQ(addWeightedByte(200, 100, 255, -100), 200 - 39);
    EXPECT_EQ(addWeightedByte(100, 10, 1000, -255), 245);  // first term held at 255
    // 1 x 100000 / 255 = 392, capped at 255.
    EXPECT_EQ(addWeightedByte(1, 1, 100000, 0), 255);
}

TEST(Blend, DestinationMayBeEitherSource)
{
    const int count = 4099;  // not a multiple of the vector width
    auto a = randomPixels(count, 3), b = randomPixels(count, 4);
    std::vector<uint32_t> expected(count);
    // The result must match the one written to a separate buffer, so each pixel has to be read
    // from both sources before its output is stored, the tail past the last whole vector included.
    for (int weight : {0, 77, 255}) {
        crossfade(a.data(), b.data(), expected.data(), count, weight);
        auto first = a;
        crossfade(first.data(), b.data(), first.data(), count, weight);
        EXPECT_EQ(first, expected);
        auto second = b;
        crossfade(a.data(), second.data(), second.data(), count, weight);
        EXPECT_EQ(second, expected);
    }
    for (auto [wa, wb] : {std::pair{255, 255}, {256, 200}, {-30, 400}}) {
        addWeighted(a.data(), b.data(), expected.data(), count, wa, wb);
        auto first = a;
        addWeighted(first.data(), b.data(), first.data(), count, wa, wb);
        EXPECT_EQ(first, expected);
        auto second = b;
        addWeighted(a.data(), second.data(), second.data(), count, wa, wb);
        EXPECT_EQ(second, expected);
    }
}

TEST(Blend, NoByteBeyondTheCountIsWritten)
{
    auto a = randomPixels(40, 5), b = randomPixels(40, 6);
    std::vector<uint32_t> out(40, 0xDEADBEEFu);
    // The first 37 pixels are what a buffer of exactly 37 (cleared) gets; the 3
    // after them stay.
    auto check = [&](const char* name, auto blend) {
        SCOPED_TRACE(name);
        // The buffer starts cleared and must end up different, so a blend that writes nothing
        // cannot pass the comparison below.
        std::vector<uint32_t> exact(37, 0);
        blend(exact.data());
        EXPECT_NE(exact, std::vector<uint32_t>(37, 0u));
        std::fill(out.begin(), out.end(), 0xDEADBEEFu);
        blend(out.data());
        EXPECT_TRUE(std::equal(exact.begin(), exact.end(), out.begin()));
        for (int i = 37; i < 40; ++i)
            EXPECT_EQ(out[i], 0xDEADBEEFu);
    };
    check("crossfade", [&](uint32_t* to) { crossfade(a.data(), b.data(), to, 37, 90); });
    check("addWeighted", [&](uint32_t* to) { addWeighted(a.data(), b.data(), to, 37, 200, 90); });
    // A count of 0 or less writes nothing at all.
    std::fill(out.begin(), out.end(), 0xDEADBEEFu);
    crossfade(a.data(), b.data(), out.data(), 0, 90);
    addWeighted(a.data(), b.data(), out.data(), -1, 90, 90);
    crossfade(a.data(), b.data(), out.data(), -1, 90);
    addWeighted(a.data(), b.data(), out.data(), 0, 90, 90);
    EXPECT_EQ(out, std::vector<uint32_t>(40, 0xDEADBEEFu));
}

// Runs a check once for every blend path the processor has, then goes back
// to the widest.
template <typename Check>
void onEveryPath(Check check)
{
    const BlendPath widest = blendPath();
    for (BlendPath path : {BlendPath::Tables, BlendPath::Sse2, BlendPath::Avx2, BlendPath::Avx512}) {
        // setBlendPath returns false for a path this processor lacks; that path is skipped rather
        // than failed.
        if (!setBlendPath(path))
            continue;
        SCOPED_TRACE("path " + std::to_string(int(path)));
        check();
    }
    // Set back the starting path, so tests after this one do not run on the last path tried.
    setBlendPath(widest);
}

TEST(Blend, CrossfadeMatchesThePlainDefinition)
{
    onEveryPath([] {
    for (int round = 0; round < 12; ++round) {
        const int count = 1000 + 13 * round;
        // Each buffer has four spare bytes, so offsets 0 to 3 stay inside it while moving the
        // pixels off 4-byte alignment.
        const int offset = round % 4;  // byte offsets: unaligned buffers
        auto a = randomBytes(4 * count + 4, 100 + round), b = randomBytes(4 * count + 4, 200 + round);
        std::vector<unsigned char> out(4 * count + 4);
        for (int weight : {0, 1, 2, 100, 127, 128, 200, 254, 255, round * 21}) {
            crossfade(a.data() + offset, b.data() + offset, out.data() + offset, count, weight);
            for (int k = 0; k < 4 * count; ++k)
                ASSERT_EQ(out[offset + k], referenceCrossfade(a[offset + k], b[offset + k], weight))
                    << "byte " << k << " weight " << weight;
        }
    }
    });
}

TEST(Blend, AddWeightedMatchesThePlainDefinition)
{
    onEveryPath([] {
    // Weights above 255, negative weights and pairs whose terms together pass 255 make every path
    // saturate at both ends.
    const std::pair<int, int> weights[] = {{255, 0},   {255, 255}, {256, 200}, {250, 209}, {80, 0},
                                           {0, 160},   {257, 257}, {258, 1},   {-40, 300}, {1, 1},
                                           {160, 123}, {511, -3}};
    for (int round = 0; round < 4; ++round) {
        // Four counts in a row, so for the vector paths the number of pixels left after the whole
        // vectors changes from round to round.
        const int count = 2053 + round;
        auto a = randomBytes(4 * count, 300 + round), b = randomBytes(4 * count, 400 + round);
        std::vector<unsigned char> out(4 * count);
        for (auto [wa, wb] : weights) {
            addWeighted(a.data(), b.data(), out.data(), count, wa, wb);
            for (int k = 0; k < 4 * count; ++k)
                ASSERT_EQ(out[k], referenceAddWeighted(a[k], b[k], wa, wb))
                    << "byte " << k << " weights " << wa << ", " << wb;
        }
    }
    });
}

TEST(Blend, EveryWeightAndByteValue)
{
    // Every byte value on both sides, for each weight up to 520: the vector
    // paths' exact division by 255 holds for each. (The two terms are worked
    // out apart, so every value on each side suffices.)
    constexpr int BYTES = 4096;
    std::vector<unsigned char> a(BYTES), b(BYTES), out(BYTES);
    // 37 is odd, so i x 37 + 11 runs through all 256 byte values in every 256 bytes, as i does.
    for (int i = 0; i < BYTES; ++i)
        a[i] = uint8_t(i), b[i] = uint8_t(i * 37 + 11);
    onEveryPath([&] {
        for (int w = 0; w <= 520; ++w) {
            // The second weight walks 0..529 in steps of 7 modulo 530, e.g. w = 0 gives 3 and w =
            // 1 gives 10, so it differs from w and also goes past 255.
            const int other = (w * 7 + 3) % 530;
            addWeighted(a.data(), b.data(), out.data(), BYTES / 4, w, other);
            for (int k = 0; k < BYTES; ++k)
                ASSERT_EQ(out[k], referenceAddWeighted(a[k], b[k], w, other)) << w << " " << other << " " << k;
            // crossfade holds weights above 255 at 255 while referenceCrossfade does not, so only
            // weights 0..255 are compared.
            if (w <= 255) {
                crossfade(a.data(), b.data(), out.data(), BYTES / 4, w);
                for (int k = 0; k < BYTES; ++k)
                    ASSERT_EQ(out[k], referenceCrossfade(a[k], b[k], w)) << w << " " << k;
            }
        }
    });
}

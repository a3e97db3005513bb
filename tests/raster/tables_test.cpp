/*
 * Checks three lookup helpers against straightforward computations. The shade table is checked
 * against products shifted down by eight. The square-root table is checked against scaled exact
 * roots, and its lookup against large and negative inputs. The radix sort is checked against a
 * stable sort of masked keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/radix_sort.h"
#include "raster/shade_table.h"
#include "raster/sqrt_table.h"

namespace {

TEST(ShadeTable, EntriesAreProductsShiftedDownByEight)
{
    buildShadeTable();
    // The index is i * 256 + j, so the top corner is 255 * 255 = 65025, and 65025 >> 8 = 254
    // rather than 255.
    EXPECT_EQ(ShadeTable[255 * 256 + 255], 254);
    EXPECT_EQ(ShadeTable[128 * 256 + 255], 127);
    EXPECT_EQ(ShadeTable[0], 0);
    EXPECT_EQ(ShadeTable[255 * 256 + 0], 0);
    for (int i = 0; i < 256; i += 7)
        for (int j = 0; j < 256; j += 3)
            ASSERT_EQ(ShadeTable[i * 256 + j], (i * j) >> 8) << i << " x " << j;
}

TEST(SqrtTable, LookupReducesLargeValuesBySixBitsAtATime)
{
    buildSqrtTable();
    EXPECT_EQ(SqrtTable[0], 0);
    // Roots are stored with eight fraction bits: sqrt(1) = 1 is 256, and sqrt(4) = 2 is 512.
    EXPECT_EQ(SqrtTable[1], 256);
    EXPECT_EQ(SqrtTable[4], 512);
    EXPECT_EQ(SqrtTable[3969], 63 * 256);

    SqrtResult r = sqrtLookup(4095);
    EXPECT_EQ(r.shift, 0);
    EXPECT_EQ(r.root, SqrtTable[4095]);

    // 4096 is past the table, so six bits are dropped: 4096 >> 6 = 64, which gives root 8 * 256.
    // Shifting that back by 3 gives 64 * 256, the root of 4096.
    r = sqrtLookup(4096);
    EXPECT_EQ(r.shift, 3);
    EXPECT_EQ(r.root, SqrtTable[64]);
    EXPECT_EQ(r.root, 8 * 256);

    // A negative input yields a zero root.
    r = sqrtLookup(-5);
    EXPECT_EQ(r.root, 0);

    // Linear between the squares, so never above the root and close to it
    // (closer as the squares spread), and close for reduced values.
    for (int k = 0; k < SQRT_TABLE_SIZE; ++k) {
        const double exact = 256.0 * std::sqrt(double(k));
        ASSERT_LE(SqrtTable[k], exact + 1e-9) << k;
        // The allowed gap below the exact root is 22 for small k and 3 from 1024 up.
        ASSERT_GE(SqrtTable[k], exact - (k < 1024 ? 22.0 : 3.0)) << k;
        if (k > 0) {
            ASSERT_GE(SqrtTable[k], SqrtTable[k - 1]) << k;
        }
    }
    for (int value : {5000, 100000, 1 << 20, 2000000000}) {
        r = sqrtLookup(value);
        // This undoes the shift and the eight fraction bits, giving a root that must lie within 3%
        // of the true one.
        const double approx = double(r.root << r.shift) / 256.0;
        EXPECT_NEAR(approx, std::sqrt(double(value)), std::sqrt(double(value)) * 0.03) << value;
    }
}

TEST(RadixSort, ThreePassesOrderByLow24BitsUnsignedAndStably)
{
    const uint32_t keys[] = {5, 0xFFFFFFFFu /* -1 */, 0x01000003u, 3, 0x02000003u, 0x00FFFFFEu, 0};
    const int count = 7;
    std::vector<uint32_t> buffer(4 * count, 0xCCCCCCCCu);
    // Sorting on the low 24 bits puts the three keys ending in 3 (indices 2, 3, 4) in their input
    // order. 0xFFFFFFFF sorts last as 0xFFFFFF. Each output pair is (full key, index).
    const uint32_t* sorted = radixSortPairs(count, keys, buffer.data(), 3);
    ASSERT_NE(sorted, nullptr);
    const uint32_t expectedIndex[] = {6, 2, 3, 4, 0, 5, 1};
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(sorted[2 * i + 1], expectedIndex[i]) << "position " << i;
        EXPECT_EQ(sorted[2 * i], keys[expectedIndex[i]]);
    }
    // Odd pass counts end in the second half of the buffer, even ones in the first.
    EXPECT_EQ(sorted, buffer.data() + 2 * count);
    EXPECT_EQ(radixSortPairs(count, keys, buffer.data(), 4), buffer.data());
    // Pass counts outside 1 to 4 return null.
    EXPECT_EQ(radixSortPairs(count, keys, buffer.data(), 0), nullptr);
    EXPECT_EQ(radixSortPairs(count, keys, buffer.data(), 5), nullptr);
}

TEST(RadixSort, MatchesAStableSortOfRandomKeys)
{
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int passes = 1; passes <= 4; ++passes) {
        const int count = 1000;
        std::vector<uint32_t> keys(count);
        for (auto& k : keys)
            k = next() & (passes < 4 ? 0x0F0000FFu | (next() & 0x00FFFF00u) : 0xFFFFFFFFu);
        std::vector<uint32_t> buffer(4 * count);
        const uint32_t* sorted = radixSortPairs(count, keys.data(), buffer.data(), passes);
        // Only the low 8 * passes bits decide the order, and ties keep their index order, as in
        // std::stable_sort.
        const uint32_t mask = passes == 4 ? 0xFFFFFFFFu : (1u << (8 * passes)) - 1;
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return (keys[a] & mask) < (keys[b] & mask); });
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(sorted[2 * i + 1], uint32_t(order[i])) << "passes " << passes << " position " << i;
    }
}

}  // namespace

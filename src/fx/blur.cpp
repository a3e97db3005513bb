#include "fx/blur.h"

#include <algorithm>
#include <cstddef>

alignas(64) int32_t DivisionTable[DIVISION_ROWS][256];

void buildDivisionTable()
{
    // Row by row (the table is 640 KiB and built during start-up), each
    // quotient v / n counted up rather than divided.
    for (int v = 0; v < 256; ++v)
        DivisionTable[0][v] = 255;
    for (int n = 1; n < DIVISION_ROWS; ++n) {
        int32_t* row = DivisionTable[n];
        int32_t quotient = 0;
        int remainder = 0;
        for (int v = 0; v < 256; ++v) {
            row[v] = quotient;
            if (++remainder == n) {
                remainder = 0;
                ++quotient;
            }
        }
    }
}

namespace {

// A pixel's three channels, each divided by the box size, packed as 0x00RRGGBB.
// Sums of up to `size` such values keep every channel at or below 255, so whole
// packed words can be added and subtracted: the intermediate carries of a sum
// that briefly holds size + 1 values cancel once the leaving value is taken off.
// The one place the builds differ: a box size's divisor, how a pixel is
// divided by it, and whether a row's quotients are worked out first.
#if defined(__wasm_simd128__)
// WebAssembly, which cannot read a table for several pixels at once: by a
// multiply, which the compiler spreads over 128-bit vectors; and a row that
// fits the ring (every row of the show does) has its quotients worked out
// first, in a loop of their own, which the running sum then reads back.
using Divisor = uint32_t;
constexpr bool QUOTIENTS_FIRST = true;
inline Divisor divisorOf(int size)
{
    return divisionMultiplier(size);
}
inline uint32_t divided(Divisor multiplier, uint32_t p)
{
    return (quotientByMultiply((p >> 16) & 255, multiplier) << 16) +
           (quotientByMultiply((p >> 8) & 255, multiplier) << 8) + quotientByMultiply(p & 255, multiplier);
}
#else
// Elsewhere: three reads of the size's row of DivisionTable.
using Divisor = const int32_t*;
constexpr bool QUOTIENTS_FIRST = false;
inline Divisor divisorOf(int size)
{
    return DivisionTable[size];
}
inline uint32_t divided(Divisor d, uint32_t p)
{
    return (uint32_t(d[(p >> 16) & 255]) << 16) + (uint32_t(d[(p >> 8) & 255]) << 8) +
           uint32_t(d[p & 255]);
}
#endif

constexpr int RING_SIZE = 1024;  // a power of two above BLUR_MAX_SIZE
constexpr int COLUMN_CHUNK = 256;

}  // namespace

void blurRows(const uint32_t* source, uint32_t* target, int sourceX, int sourceY, int targetX,
              int targetY, int width, int height, int stride, int size)
{
    if (width <= 0 || height <= 0)
        return;
    size = std::clamp(size, 1, std::min(BLUR_MAX_SIZE, width));
    const Divisor d = divisorOf(size);
    const int h = size / 2;
    // ring[j % RING_SIZE] keeps the divided value of source pixel j until it leaves.
    uint32_t ring[RING_SIZE];

    for (int row = 0; row < height; ++row) {
        const uint32_t* src = source + std::ptrdiff_t(sourceY + row) * stride + sourceX;
        uint32_t* dst = target + std::ptrdiff_t(targetY + row) * stride + targetX;
        const bool first = QUOTIENTS_FIRST && width <= RING_SIZE;
        if (first)
            for (int k = 0; k < width; ++k)
                ring[k] = divided(d, src[k]);
        uint32_t sum = 0;
        int j = 0;
        for (; j < h; ++j) {  // the right half of the first window, nothing written
            uint32_t q = first ? ring[j] : divided(d, src[j]);
            ring[j] = q;
            sum += q;
        }
        for (; j < size; ++j) {  // the window grows: outputs 0 .. size - h - 1
            uint32_t q = first ? ring[j] : divided(d, src[j]);
            ring[j] = q;
            sum += q;
            dst[j - h] = sum;
        }
        for (; j < width; ++j) {  // one pixel enters, one leaves
            uint32_t q = first ? ring[j] : divided(d, src[j]);
            sum += q - ring[(j - size) & (RING_SIZE - 1)];
            ring[j & (RING_SIZE - 1)] = q;
            dst[j - h] = sum;
        }
        for (int k = width - h; k < width; ++k) {  // the window shrinks at the right end
            sum -= ring[(k + h - size) & (RING_SIZE - 1)];
            dst[k] = sum;
        }
    }
}

void blurColumns(const uint32_t* source, uint32_t* target, int sourceX, int sourceY, int targetX,
                 int targetY, int width, int height, int stride, int size)
{
    if (width <= 0 || height <= 0)
        return;
    size = std::clamp(size, 1, std::min(BLUR_MAX_SIZE, height));
    const Divisor d = divisorOf(size);
    const int h = size / 2;
    // The columns are walked together row by row, a chunk of them at a time, so
    // memory is read in order; each column keeps its own running sum.
    uint32_t sums[COLUMN_CHUNK];

    for (int c0 = 0; c0 < width; c0 += COLUMN_CHUNK) {
        const int n = std::min(COLUMN_CHUNK, width - c0);
        auto src = [&](int row) { return source + std::ptrdiff_t(sourceY + row) * stride + sourceX + c0; };
        auto dst = [&](int row) { return target + std::ptrdiff_t(targetY + row) * stride + targetX + c0; };
        std::fill_n(sums, n, 0u);
        int j = 0;
        for (; j < h; ++j) {
            const uint32_t* in = src(j);
            for (int c = 0; c < n; ++c)
                sums[c] += divided(d, in[c]);
        }
        for (; j < size; ++j) {
            const uint32_t* in = src(j);
            uint32_t* out = dst(j - h);
            for (int c = 0; c < n; ++c) {
                sums[c] += divided(d, in[c]);
                out[c] = sums[c];
            }
        }
        for (; j < height; ++j) {
            const uint32_t* in = src(j);
            const uint32_t* leaving = src(j - size);
            uint32_t* out = dst(j - h);
            for (int c = 0; c < n; ++c) {
                sums[c] += divided(d, in[c]) - divided(d, leaving[c]);
                out[c] = sums[c];
            }
        }
        for (int k = height - h; k < height; ++k) {
            const uint32_t* leaving = src(k + h - size);
            uint32_t* out = dst(k);
            for (int c = 0; c < n; ++c) {
                sums[c] -= divided(d, leaving[c]);
                out[c] = sums[c];
            }
        }
    }
}

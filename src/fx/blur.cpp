#include "fx/blur.h"

#include <algorithm>
#include <cstddef>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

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
constexpr int RING_SIZE = 1024;  // a power of two above BLUR_MAX_SIZE
constexpr int COLUMN_CHUNK = 256;

// The one place the builds differ: a box size's divisor, how a pixel is
// divided by it, whether a row's quotients are worked out first, and whether
// rows are blurred four at once (rowsFourAtOnce).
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

// Four pixels divided at once, as divided does each.
inline v128_t dividedFour(v128_t multiplier, v128_t p)
{
    const v128_t byte = wasm_i32x4_splat(255);
    const v128_t r = wasm_u32x4_shr(wasm_i32x4_mul(wasm_v128_and(wasm_u32x4_shr(p, 16), byte), multiplier), 18);
    const v128_t g = wasm_u32x4_shr(wasm_i32x4_mul(wasm_v128_and(wasm_u32x4_shr(p, 8), byte), multiplier), 18);
    const v128_t b = wasm_u32x4_shr(wasm_i32x4_mul(wasm_v128_and(p, byte), multiplier), 18);
    return wasm_i32x4_add(wasm_i32x4_add(wasm_i32x4_shl(r, 16), wasm_i32x4_shl(g, 8)), b);
}

// Rows a, b, c, d of four words each to columns: lane k of the first out is
// a[0], b[0], c[0], d[0], of the second a[1], ...
inline void transposeFour(v128_t& a, v128_t& b, v128_t& c, v128_t& d)
{
    const v128_t ab0 = wasm_i32x4_shuffle(a, b, 0, 4, 1, 5), ab1 = wasm_i32x4_shuffle(a, b, 2, 6, 3, 7);
    const v128_t cd0 = wasm_i32x4_shuffle(c, d, 0, 4, 1, 5), cd1 = wasm_i32x4_shuffle(c, d, 2, 6, 3, 7);
    a = wasm_i32x4_shuffle(ab0, cd0, 0, 1, 4, 5);
    b = wasm_i32x4_shuffle(ab0, cd0, 2, 3, 6, 7);
    c = wasm_i32x4_shuffle(ab1, cd1, 0, 1, 4, 5);
    d = wasm_i32x4_shuffle(ab1, cd1, 2, 3, 6, 7);
}

// Rows blurred four at once, one to a vector lane: each column's four
// quotients side by side, the four running sums on one vector (the same
// wrapping word arithmetic as one row's), the sums turned back into rows.
// Returns how many of the rows it blurred: all but the last height % 4, when
// a row fits the ring.
int rowsFourAtOnce(const uint32_t* source, uint32_t* target, int width, int height, int stride, int size,
                   Divisor multiplier)
{
    if (width > RING_SIZE)
        return 0;
    const int h = size / 2;
    const v128_t m = wasm_i32x4_splat(int32_t(multiplier));
    static v128_t quotients[RING_SIZE], sums[RING_SIZE];  // column j's four rows
    int row = 0;
    for (; row + 4 <= height; row += 4) {
        const uint32_t* src[4];
        uint32_t* dst[4];
        for (int r = 0; r < 4; ++r) {
            src[r] = source + std::ptrdiff_t(row + r) * stride;
            dst[r] = target + std::ptrdiff_t(row + r) * stride;
        }
        int j = 0;
        for (; j + 4 <= width; j += 4) {
            v128_t a = dividedFour(m, wasm_v128_load(src[0] + j)), b = dividedFour(m, wasm_v128_load(src[1] + j));
            v128_t c = dividedFour(m, wasm_v128_load(src[2] + j)), d = dividedFour(m, wasm_v128_load(src[3] + j));
            transposeFour(a, b, c, d);
            quotients[j] = a, quotients[j + 1] = b, quotients[j + 2] = c, quotients[j + 3] = d;
        }
        for (; j < width; ++j)
            quotients[j] = wasm_u32x4_make(divided(multiplier, src[0][j]), divided(multiplier, src[1][j]),
                                           divided(multiplier, src[2][j]), divided(multiplier, src[3][j]));
        v128_t sum = wasm_i32x4_splat(0);
        for (j = 0; j < h; ++j)  // the right half of the first window, nothing written
            sum = wasm_i32x4_add(sum, quotients[j]);
        for (; j < size; ++j) {  // the window grows: outputs 0 .. size - h - 1
            sum = wasm_i32x4_add(sum, quotients[j]);
            sums[j - h] = sum;
        }
        for (; j < width; ++j) {  // one pixel enters, one leaves
            sum = wasm_i32x4_add(sum, wasm_i32x4_sub(quotients[j], quotients[j - size]));
            sums[j - h] = sum;
        }
        for (int k = width - h; k < width; ++k) {  // the window shrinks at the right end
            sum = wasm_i32x4_sub(sum, quotients[k + h - size]);
            sums[k] = sum;
        }
        int k = 0;
        for (; k + 4 <= width; k += 4) {
            v128_t a = sums[k], b = sums[k + 1], c = sums[k + 2], d = sums[k + 3];
            transposeFour(a, b, c, d);
            wasm_v128_store(dst[0] + k, a);
            wasm_v128_store(dst[1] + k, b);
            wasm_v128_store(dst[2] + k, c);
            wasm_v128_store(dst[3] + k, d);
        }
        for (; k < width; ++k) {
            dst[0][k] = wasm_u32x4_extract_lane(sums[k], 0);
            dst[1][k] = wasm_u32x4_extract_lane(sums[k], 1);
            dst[2][k] = wasm_u32x4_extract_lane(sums[k], 2);
            dst[3][k] = wasm_u32x4_extract_lane(sums[k], 3);
        }
    }
    return row;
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
// and each row on its own.
inline int rowsFourAtOnce(const uint32_t*, uint32_t*, int, int, int, int, Divisor)
{
    return 0;
}
#endif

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

    const int done = rowsFourAtOnce(source + std::ptrdiff_t(sourceY) * stride + sourceX,
                                    target + std::ptrdiff_t(targetY) * stride + targetX, width, height, stride, size, d);
    for (int row = done; row < height; ++row) {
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

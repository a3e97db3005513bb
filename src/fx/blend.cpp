#include "fx/blend.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Both operations are, per byte, two terms floor(byte x weight / 255) added
// together. For weights 0..257 a product byte x weight fits 16 bits, and for any
// 16-bit x, floor(x / 255) = (x x 0x8081) >> 23, so the SSE2 path computes the
// terms exactly, sixteen bytes at a time. The scalar tail and other weights use
// the 256-entry tables built by running sums.

namespace {

constexpr int SIMD_MAX_WEIGHT = 257;

// table[i] = i x weight / 255 rounded toward zero, by a running sum; at most 255.
void buildShareTable(int32_t table[256], int weight)
{
    int64_t sum = 0;
    for (int i = 0; i < 256; ++i) {
        table[i] = int32_t(std::min<int64_t>(sum / 255, 255));
        sum += weight;
    }
}

#if defined(__SSE2__)
// floor(x / 255) for eight unsigned 16-bit lanes.
inline __m128i divide255(__m128i x)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(int16_t(0x8081))), 7);
}

// Sum of the two rounded-down terms for 16 bytes, saturated to 255 when packed.
inline __m128i mixSixteen(__m128i a, __m128i b, __m128i weightA, __m128i weightB)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_add_epi16(divide255(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), weightA)),
                               divide255(_mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), weightB)));
    __m128i hi = _mm_add_epi16(divide255(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), weightA)),
                               divide255(_mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), weightB)));
    return _mm_packus_epi16(lo, hi);  // each sum is at most 2 x 257: packing saturates it
}

// Mixes whole 16-byte blocks; returns how many bytes it did.
size_t mixBlocks(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count, int weightA,
                 int weightB)
{
    const __m128i wa = _mm_set1_epi16(int16_t(weightA));
    const __m128i wb = _mm_set1_epi16(int16_t(weightB));
    size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), mixSixteen(va, vb, wa, wb));
    }
    return k;
}
#else
size_t mixBlocks(const uint8_t*, const uint8_t*, uint8_t*, size_t, int, int)
{
    return 0;
}
#endif

// Table-driven mix of bytes from..count-1, sums saturated to 0..255.
void mixTail(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t from, size_t count,
             const int32_t tableA[256], const int32_t tableB[256])
{
    for (size_t k = from; k < count; ++k) {
        int32_t s = tableA[a[k]] + tableB[b[k]];
        out[k] = uint8_t(std::clamp(s, 0, 255));
    }
}

void mix(const void* first, const void* second, void* destination, int pixelCount, int weightA,
         int weightB)
{
    if (pixelCount <= 0)
        return;
    const auto* a = static_cast<const uint8_t*>(first);
    const auto* b = static_cast<const uint8_t*>(second);
    auto* out = static_cast<uint8_t*>(destination);
    const size_t count = size_t(pixelCount) * 4;

    int32_t tableA[256], tableB[256];
    buildShareTable(tableA, weightA);
    buildShareTable(tableB, weightB);

    size_t done = 0;
    if (weightA >= 0 && weightA <= SIMD_MAX_WEIGHT && weightB >= 0 && weightB <= SIMD_MAX_WEIGHT)
        done = mixBlocks(a, b, out, count, weightA, weightB);
    mixTail(a, b, out, done, count, tableA, tableB);
}

}  // namespace

void crossfade(const void* first, const void* second, void* destination, int pixelCount, int weight)
{
    // With 0 <= weight <= 255 the two terms never add up to more than 255.
    weight = std::clamp(weight, 0, 255);
    mix(first, second, destination, pixelCount, 255 - weight, weight);
}

void addWeighted(const void* first, const void* second, void* destination, int pixelCount,
                 int firstWeight, int secondWeight)
{
    mix(first, second, destination, pixelCount, firstWeight, secondWeight);
}

#include "fx/blend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BLEND_X86 1
#define BLEND_SSE2 1
#elif defined(__wasm_simd128__)
// WebAssembly's 128-bit vectors: a 16-byte path of their own (mixBlocksWasm).
#include <wasm_simd128.h>
#define BLEND_WASM 1
#endif

// Both operations are, per byte, two terms floor(byte x weight / 255) added
// together. For a weight k in 0..254 let m = ceil(k x 65536 / 255): then for
// every byte a, floor(a x k / 255) = (a x m) >> 16 exactly (the error a x (m -
// k x 65536 / 255) / 65536 stays below 1/255, the smallest fraction a x k / 255
// can have). For k in 255..509 the term is a + floor(a x (k - 255) / 255). So a
// term is one 16-bit high multiply plus, for the large weights, the byte itself,
// and the vector paths mix 16, 32 or 64 bytes at a time. Other weights, and the
// bytes after the last whole vector, go through 256-entry tables built by
// running sums.

namespace {

constexpr int VECTOR_MAX_WEIGHT = 509;

// table[i] = i x weight / 255 rounded toward zero, by a running sum; at most 255.
void buildShareTable(int32_t table[256], int weight)
{
    int64_t sum = 0;
    for (int i = 0; i < 256; ++i) {
        table[i] = int32_t(std::min<int64_t>(sum / 255, 255));
        sum += weight;
    }
}

// The multiplier and the identity mask of one term (weights 0..509).
struct Term {
    uint16_t multiplier;
    uint16_t keep;  // 0xFFFF when the byte itself is added
};

Term termFor(int weight)
{
    const bool large = weight >= 255;
    const int k = large ? weight - 255 : weight;
    return {uint16_t((k * 65536 + 254) / 255), uint16_t(large ? 0xFFFF : 0)};
}

#if defined(BLEND_SSE2)
// Sum of the two terms for 16 bytes, saturated to 255 when packed.
inline __m128i mixSixteen(__m128i a, __m128i b, __m128i ma, __m128i ka, __m128i mb, __m128i kb)
{
    const __m128i zero = _mm_setzero_si128();
    auto terms = [&](__m128i x, __m128i y) {
        __m128i tx = _mm_add_epi16(_mm_mulhi_epu16(x, ma), _mm_and_si128(x, ka));
        __m128i ty = _mm_add_epi16(_mm_mulhi_epu16(y, mb), _mm_and_si128(y, kb));
        return _mm_add_epi16(tx, ty);  // at most 2 x 509
    };
    __m128i lo = terms(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    __m128i hi = terms(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    return _mm_packus_epi16(lo, hi);
}

size_t mixBlocksSse2(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count, Term ta, Term tb)
{
    const __m128i ma = _mm_set1_epi16(int16_t(ta.multiplier)), ka = _mm_set1_epi16(int16_t(ta.keep));
    const __m128i mb = _mm_set1_epi16(int16_t(tb.multiplier)), kb = _mm_set1_epi16(int16_t(tb.keep));
    size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), mixSixteen(va, vb, ma, ka, mb, kb));
    }
    return k;
}
#endif

#if defined(BLEND_WASM)
// WebAssembly has no 16-bit high multiply (emscripten's SSE2 header builds one
// from two widening multiplies and a shuffle). A byte x times m = 256 mh + ml
// splits into two products that fit 16 bits, x mh and x ml, both at most
// 255 x 255, and (x m) >> 16 = (x mh + ((x ml) >> 8)) >> 8 exactly (flooring
// twice by 256 is flooring once by 65536); the sum stays below 65536.
struct SplitTerm {
    v128_t high, low, keep;
};

inline SplitTerm splitTerm(Term t)
{
    return {wasm_i16x8_splat(int16_t(t.multiplier >> 8)), wasm_i16x8_splat(int16_t(t.multiplier & 255)),
            wasm_i16x8_splat(int16_t(t.keep))};
}

// One term of eight bytes widened to 16 bits.
inline v128_t splitShare(v128_t x, const SplitTerm& s)
{
    const v128_t low = wasm_u16x8_shr(wasm_i16x8_mul(x, s.low), 8);
    const v128_t scaled = wasm_u16x8_shr(wasm_i16x8_add(wasm_i16x8_mul(x, s.high), low), 8);
    return wasm_i16x8_add(scaled, wasm_v128_and(x, s.keep));
}

// With firstIsByte the first term is the byte itself (weight 255: the
// overlays, a fade's first frame), which needs no multiply.
template <bool firstIsByte>
size_t mixBlocksWasmLoop(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count, Term ta, Term tb)
{
    const SplitTerm sa = splitTerm(ta), sb = splitTerm(tb);
    auto first = [&](v128_t x) { return firstIsByte ? x : splitShare(x, sa); };
    size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        const v128_t va = wasm_v128_load(a + k), vb = wasm_v128_load(b + k);
        const v128_t lo = wasm_i16x8_add(first(wasm_u16x8_extend_low_u8x16(va)),
                                         splitShare(wasm_u16x8_extend_low_u8x16(vb), sb));  // at most 2 x 509
        const v128_t hi = wasm_i16x8_add(first(wasm_u16x8_extend_high_u8x16(va)),
                                         splitShare(wasm_u16x8_extend_high_u8x16(vb), sb));
        wasm_v128_store(out + k, wasm_u8x16_narrow_i16x8(lo, hi));  // saturated to 255
    }
    return k;
}

size_t mixBlocksWasm(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count, Term ta, Term tb)
{
    if (ta.multiplier == 0 && ta.keep == 0xFFFF)
        return mixBlocksWasmLoop<true>(a, b, out, count, ta, tb);
    return mixBlocksWasmLoop<false>(a, b, out, count, ta, tb);
}
#endif

#if defined(BLEND_X86)
__attribute__((target("avx2"))) size_t mixBlocksAvx2(const uint8_t* a, const uint8_t* b, uint8_t* out,
                                                     size_t count, Term ta, Term tb)
{
    const __m256i ma = _mm256_set1_epi16(int16_t(ta.multiplier)), ka = _mm256_set1_epi16(int16_t(ta.keep));
    const __m256i mb = _mm256_set1_epi16(int16_t(tb.multiplier)), kb = _mm256_set1_epi16(int16_t(tb.keep));
    const __m256i zero = _mm256_setzero_si256();
    size_t k = 0;
    for (; k + 32 <= count; k += 32) {
        __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
        // Unpacking works within each 128-bit half, and packing undoes it the
        // same way, so the bytes come out in their places.
        __m256i alo = _mm256_unpacklo_epi8(va, zero), ahi = _mm256_unpackhi_epi8(va, zero);
        __m256i blo = _mm256_unpacklo_epi8(vb, zero), bhi = _mm256_unpackhi_epi8(vb, zero);
        __m256i lo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mulhi_epu16(alo, ma), _mm256_and_si256(alo, ka)),
            _mm256_add_epi16(_mm256_mulhi_epu16(blo, mb), _mm256_and_si256(blo, kb)));
        __m256i hi = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mulhi_epu16(ahi, ma), _mm256_and_si256(ahi, ka)),
            _mm256_add_epi16(_mm256_mulhi_epu16(bhi, mb), _mm256_and_si256(bhi, kb)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
    }
    return k;
}

__attribute__((target("avx512bw"))) size_t mixBlocksAvx512(const uint8_t* a, const uint8_t* b,
                                                            uint8_t* out, size_t count, Term ta, Term tb)
{
    const __m512i ma = _mm512_set1_epi16(int16_t(ta.multiplier)), ka = _mm512_set1_epi16(int16_t(ta.keep));
    const __m512i mb = _mm512_set1_epi16(int16_t(tb.multiplier)), kb = _mm512_set1_epi16(int16_t(tb.keep));
    const __m512i zero = _mm512_setzero_si512();
    size_t k = 0;
    for (; k + 64 <= count; k += 64) {
        __m512i va = _mm512_loadu_si512(a + k);
        __m512i vb = _mm512_loadu_si512(b + k);
        __m512i alo = _mm512_unpacklo_epi8(va, zero), ahi = _mm512_unpackhi_epi8(va, zero);
        __m512i blo = _mm512_unpacklo_epi8(vb, zero), bhi = _mm512_unpackhi_epi8(vb, zero);
        __m512i lo = _mm512_add_epi16(
            _mm512_add_epi16(_mm512_mulhi_epu16(alo, ma), _mm512_and_si512(alo, ka)),
            _mm512_add_epi16(_mm512_mulhi_epu16(blo, mb), _mm512_and_si512(blo, kb)));
        __m512i hi = _mm512_add_epi16(
            _mm512_add_epi16(_mm512_mulhi_epu16(ahi, ma), _mm512_and_si512(ahi, ka)),
            _mm512_add_epi16(_mm512_mulhi_epu16(bhi, mb), _mm512_and_si512(bhi, kb)));
        _mm512_storeu_si512(out + k, _mm512_packus_epi16(lo, hi));
    }
    return k;
}

using MixBlocks = size_t (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t, Term, Term);

BlendPath widestPath()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw"))
        return BlendPath::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return BlendPath::Avx2;
    return BlendPath::Sse2;
}

const BlendPath WIDEST_PATH = widestPath();
BlendPath currentPath = WIDEST_PATH;

size_t mixBlocks(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count, Term ta, Term tb)
{
    switch (currentPath) {
    case BlendPath::Avx512: return mixBlocksAvx512(a, b, out, count, ta, tb);
    case BlendPath::Avx2: return mixBlocksAvx2(a, b, out, count, ta, tb);
    case BlendPath::Sse2: return mixBlocksSse2(a, b, out, count, ta, tb);
    case BlendPath::Tables: break;
    }
    return 0;
}
#elif defined(BLEND_WASM)
// In a browser the 16-byte path is WebAssembly's own.
const BlendPath WIDEST_PATH = BlendPath::Sse2;
BlendPath currentPath = WIDEST_PATH;

size_t mixBlocks(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t count, Term ta, Term tb)
{
    return currentPath == BlendPath::Sse2 ? mixBlocksWasm(a, b, out, count, ta, tb) : 0;
}
#else
const BlendPath WIDEST_PATH = BlendPath::Tables;
BlendPath currentPath = WIDEST_PATH;

size_t mixBlocks(const uint8_t*, const uint8_t*, uint8_t*, size_t, Term, Term)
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

    size_t done = 0;
    if (weightA >= 0 && weightA <= VECTOR_MAX_WEIGHT && weightB >= 0 && weightB <= VECTOR_MAX_WEIGHT)
        done = mixBlocks(a, b, out, count, termFor(weightA), termFor(weightB));
    if (done == count)
        return;
    int32_t tableA[256], tableB[256];
    buildShareTable(tableA, weightA);
    buildShareTable(tableB, weightB);
    mixTail(a, b, out, done, count, tableA, tableB);
}

}  // namespace

bool setBlendPath(BlendPath path)
{
    if (int(path) > int(WIDEST_PATH))
        return false;
    currentPath = path;
    return true;
}

BlendPath blendPath()
{
    return currentPath;
}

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

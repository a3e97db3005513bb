#pragma once
// The span walkers: one for linear values, one for perspective-divided ones,
// each generic over the values it carries and the pixel it writes. Both end
// in drawPixels, the one inner loop of every filler: after inlining, the
// pixel operation, the depth test (or its absence) and the value steps are
// one straight-line loop body, chosen at compile time.
//
// A pixel operation is a callable pixel(T& target, const SpanValues<N>& v)
// that forms and writes one pixel of type T (uint32_t or uint8_t) from the
// current values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "raster/span.h"
#include "raster/span_values.h"

template <size_t N>
using SpanValues = std::array<uint32_t, N>;

// Calls f(std::integral_constant<size_t, k>) for k = 0 .. N-1, unrolled.
template <size_t N, class F>
SPAN_INLINE inline void forEachValue(const F& f)
{
    [&]<size_t... K>(std::index_sequence<K...>) SPAN_INLINE { (f(std::integral_constant<size_t, K>{}), ...); }
    (std::make_index_sequence<N>{});
}

// Columns x0 + count - 1 down to x0. After every pixel each value advances
// by its step, and so does z, whether the depth test passed or not. With
// the depth test a pixel is formed only where z is nearer than the depth
// buffer, which takes z first.
//
// The loop is marked as one that runs long: the compiler then gives its
// values the registers and leaves the rows' values in memory, not the other
// way round.
template <bool DEPTH, class T, size_t N, class Pixel>
SPAN_INLINE inline void drawPixels(T* row, float* zrow, int x0, int count, SpanValues<N> v,
                                   const SpanValues<N>& d, float& z, float dz, const Pixel& pixelOperation)
{
    const Pixel pixel = pixelOperation;  // a local: byte stores to the row cannot touch its fields
    for (int x = x0 + count - 1; __builtin_expect_with_probability(x >= x0, 1, 0.99); --x) {
        if constexpr (DEPTH) {
            if (z > zrow[x]) [[likely]] {  // the scenes draw their polygons far to near
                zrow[x] = z;
                pixel(row[x], v);
            }
            z += dz;
        } else {
            pixel(row[x], v);
        }
        forEachValue<N>([&](auto k) SPAN_INLINE { v[k] += d[k]; });
    }
}

// Linear spans: every value (span_values.h) starts at the right boundary as
// it says, the right clip advances it by the columns cut off, and it steps
// per pixel. With depth, z moves from the right boundary to the first
// pixel's right edge as well.
template <class T, class Depth, class Pixel, class... Values>
SPAN_INLINE inline void fillLinear(const Pixel& pixel, Depth depth, Values... values)
{
    constexpr size_t N = sizeof...(Values);
    T* const pixels = static_cast<T*>(rasterState.pixels);
    float* const depthBuffer = rasterState.depthBuffer;
    const int width = rasterState.width;
    forEachSpan([&](int r, const EdgeRow& L, const EdgeRow& R, const Span& span) SPAN_INLINE {
        const SpanValues<N> d{values.step(L, R, span)...};
        SpanValues<N> v{values.start(R, span)...};
        forEachValue<N>([&](auto k) SPAN_INLINE { v[k] += uint32_t(span.skip) * d[k]; });
        float z = 0.0f, dz = 0.0f;
        float* zrow = nullptr;
        if constexpr (Depth::TESTED) {
            dz = depth.step(L, R, span);
            z = edgeFloat(R, depth.word) + span.frac * dz + float(span.skip) * dz;
            zrow = depthBuffer + r * width;
        }
        drawPixels<Depth::TESTED>(pixels + r * width, zrow, span.x, span.count, v, d, z, dz, pixel);
    });
}

// Perspective segments: the pixels from a segment's start to where its end
// values are taken. That is 16 pixels on, also for a span's last, shorter
// segment, unless that point lies behind the eye (256/depth <= 0, possible
// only past the span's end), where the values mean nothing: such a segment
// ends at its own last pixel instead.
inline int segmentReach(float z, float dZ, int remaining)
{
    if (remaining >= 16 || z + 16.0f * dZ > 0.0f)
        return 16;
    return remaining > 1 ? remaining - 1 : 1;
}

// Integer per-pixel step toward a segment's end value.
inline uint32_t segmentStep(int32_t end, int32_t start, int reach)
{
    const int32_t difference = wrapSub(end, start);
    return uint32_t(reach == 16 ? difference >> 4 : difference / reach);
}

// Which 256/depth divides the first segment's start values of a
// perspective span (after a right clip it is always the moved one).
enum class StartRule {
    Boundary,  // the right boundary's own
    Moved,     // the one moved to the first pixel's right edge
};

// Perspective spans. The edge words hold x, then one numerator (attribute *
// 256/depth) per value, at the value's word, and 256/depth at depthWord, all
// but x as floats, linear in screen space. Along a span the numerators and
// 256/depth step per pixel; one reciprocal every 16 pixels gives exact
// values there, and integer steps lead linearly to them. The values start at
// the first pixel's right edge; START says what divides the first segment's
// start values. Rows where either boundary lies behind the eye are skipped.
template <class T, StartRule START, class Pixel, class... Values>
SPAN_INLINE inline void fillPerspective(const Pixel& pixel, int depthWord, Values... values)
{
    constexpr size_t M = sizeof...(Values);
    const std::tuple<Values...> numerators{values...};
    const auto wordOf = [&](auto k) SPAN_INLINE { return std::get<decltype(k)::value>(numerators).word; };
    T* const pixels = static_cast<T*>(rasterState.pixels);
    float* const depthBuffer = rasterState.depthBuffer;
    const int width = rasterState.width;
    forEachSpan([&](int r, const EdgeRow& L, const EdgeRow& R, const Span& span) SPAN_INLINE {
        const float rz = edgeFloat(R, depthWord);
        if (!(edgeFloat(L, depthWord) > 0.0f) || !(rz > 0.0f))
            return;
        const float g = 65536.0f / spanWidth(L.word[0], R.word[0]);
        std::array<float, M> d, n;
        forEachValue<M>([&](auto k) SPAN_INLINE { d[k] = (edgeFloat(L, wordOf(k)) - edgeFloat(R, wordOf(k))) * g; });
        const float dZ = (edgeFloat(L, depthWord) - rz) * g;
        forEachValue<M>([&](auto k) SPAN_INLINE { n[k] = edgeFloat(R, wordOf(k)) + span.frac * d[k]; });
        float z = rz + span.frac * dZ;
        float divisor = rz;
        if (START == StartRule::Moved || span.skip != 0) {
            const float skip = float(span.skip);
            forEachValue<M>([&](auto k) SPAN_INLINE { n[k] += skip * d[k]; });
            z += skip * dZ;
            divisor = z;
        }
        constexpr auto valueOf = []<size_t K>(std::integral_constant<size_t, K>, float divided) SPAN_INLINE {
            return std::tuple_element_t<K, std::tuple<Values...>>::value(divided);
        };
        SpanValues<M> end;
        forEachValue<M>([&](auto k) SPAN_INLINE { end[k] = uint32_t(valueOf(k, n[k] / divisor)); });
        forEachValue<M>([&](auto k) SPAN_INLINE { d[k] *= 16.0f; });

        T* const row = pixels + r * width;
        float* const zrow = depthBuffer + r * width;
        int x = span.x + span.count;
        for (int remaining = span.count; remaining > 0; remaining -= 16) {
            const int reach = segmentReach(z, dZ, remaining);
            const float part = float(reach) * (1.0f / 16.0f);
            const float q = 1.0f / (z + float(reach) * dZ);
            const SpanValues<M> start = end;
            SpanValues<M> step;
            forEachValue<M>([&](auto k) SPAN_INLINE {
                n[k] += d[k] * part;
                end[k] = uint32_t(valueOf(k, n[k] * q));
                step[k] = segmentStep(int32_t(end[k]), int32_t(start[k]), reach);
            });
            const int count = remaining < 16 ? remaining : 16;
            x -= count;
            drawPixels<true>(row, zrow, x, count, start, step, z, dZ, pixel);
        }
    });
}

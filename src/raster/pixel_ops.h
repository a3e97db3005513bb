#pragma once
// The pixel operations: per mode, how one pixel is formed from the span's
// current values and written. Each is a small callable for the span walkers
// (span_walkers.h), templated on the pixel type: uint32_t for 32-bit targets
// (0x00RRGGBB words, channels multiplied through ShadeTable), uint8_t for
// 8-bit ones (palette indexes, sums modulo 256).
//
// The values sit in a fixed order: coordinate pair 1 (u, v) first, then
// pair 2 (eu, ev) where it runs separately, then the shade; Gouraud carries
// the shade alone.

#include <cstdint>
#include <type_traits>

#include "raster/bump_offsets.h"
#include "raster/raster_state.h"
#include "raster/shade_table.h"
#include "raster/texture.h"

// --- Texels and channels ---------------------------------------------------

inline uint32_t texel88(uint32_t u, uint32_t v)
{
    return (v & 0xFF00u) | ((u >> 8) & 255u);
}
inline uint32_t texel816(uint32_t u, uint32_t v)
{
    return ((v >> 8) & 0xFF00u) | ((u >> 16) & 255u);
}

// How pair 1's values address a texel.
struct At88 {
    static uint32_t texel(uint32_t u, uint32_t v) { return texel88(u, v); }
};
struct At816 {
    static uint32_t texel(uint32_t u, uint32_t v) { return texel816(u, v); }
};

// Where pair 2 runs: in the high halves of the packed words 0 and 1, or in
// words 2 and 3 of its own.
struct PackedPair2 {
    template <class V> static uint32_t u(const V& v) { return v[0] >> 16; }
    template <class V> static uint32_t v(const V& v) { return v[1] >> 16; }
};
struct SeparatePair2 {
    template <class V> static uint32_t u(const V& v) { return v[2]; }
    template <class V> static uint32_t v(const V& v) { return v[3]; }
};

template <class T>
inline const T* texels(const Texture* texture)
{
    if constexpr (sizeof(T) == 4)
        return textureTexels32(texture);
    else
        return textureTexels8(texture);
}

// R, G and B of a times those of b (a byte of b selects the row); top byte 0.
inline uint32_t multiplyRGB(uint32_t a, uint32_t b)
{
    return (uint32_t(ShadeTable[(b >> 8 & 0xFF00u) | ((a >> 16) & 255u)]) << 16) |
           (uint32_t(ShadeTable[(b & 0xFF00u) | ((a >> 8) & 255u)]) << 8) |
           ShadeTable[((b & 255u) << 8) | (a & 255u)];
}

// Two colours combined: 32-bit a times b with the top byte of `top`, 8-bit
// the sum of the indexes.
template <class T>
inline T mix(T a, T b, T top)
{
    if constexpr (sizeof(T) == 4)
        return (top & 0xFF000000u) | multiplyRGB(a, b);
    else
        return T(a + b);
}

// The environment texel index: pair 2 displaced by the height differences
// across (hB - hA, in rows) and along (hC - hD, in columns) the span, the
// heights sampled around pair 1.
inline uint32_t bumpedTexel(const uint8_t* heights, uint32_t u, uint32_t v, uint32_t eu, uint32_t ev, BumpOffsets o)
{
    const int32_t hA = heights[texel88(u + o.v, v - o.u)];
    const int32_t hB = heights[texel88(u - o.v, v + o.u)];
    const int32_t hC = heights[texel88(u - o.u, v - o.v)];
    const int32_t hD = heights[texel88(u + o.u, v + o.v)];
    return ((ev + (uint32_t(hB - hA) << 8)) & 0xFF00u) + (((eu >> 8) + uint32_t(hC - hD)) & 255u);
}

// --- Pixel operations ------------------------------------------------------

// The polygon colour.
template <class T>
struct FlatPixel {
    T colour = T(polygonColour);
    template <class V> void operator()(T& p, const V&) const { p = colour; }
};

// 32-bit: the polygon colour shaded by the 8.8 shade (its ShadeTable rows
// looked up once); 8-bit: the integer part of colour << 16 + shade.
template <class T>
struct GouraudPixel {
    uint32_t top = polygonColour & 0xFF000000u;
    const uint8_t* red = ShadeTable + ((polygonColour >> 16) & 255u) * 256u;
    const uint8_t* green = ShadeTable + ((polygonColour >> 8) & 255u) * 256u;
    const uint8_t* blue = ShadeTable + (polygonColour & 255u) * 256u;
    template <class V> void operator()(T& p, const V& v) const
    {
        if constexpr (sizeof(T) == 4) {
            const uint32_t k = (v[0] >> 8) & 255u;
            p = top | (uint32_t(red[k]) << 16) | (uint32_t(green[k]) << 8) | blue[k];
        } else {
            p = T(v[0] >> 16);
        }
    }
};

// Texture 1 at pair 1.
template <class T, class At = At88>
struct TexturePixel {
    const T* texture = texels<T>(rasterState.texture1);
    template <class V> void operator()(T& p, const V& v) const { p = texture[At::texel(v[0], v[1])]; }
};

// 32-bit: the texel shaded by the 8.8 shade, top byte from the texel; 8-bit:
// the texel plus the shade's integer part (shade >> SHADE_SHIFT).
template <class T, class At = At88, int SHADE_SHIFT = 8>
struct TextureShadedPixel {
    const T* texture = texels<T>(rasterState.texture1);
    template <class V> void operator()(T& p, const V& v) const
    {
        const T texel = texture[At::texel(v[0], v[1])];
        if constexpr (sizeof(T) == 4)
            p = shadeWord(texel, shadeRow(v[2]));
        else
            p = T(texel + (v[2] >> SHADE_SHIFT));
    }
};

// The target times the texel, top byte from the target (32-bit).
struct TextureMultiplyPixel {
    const uint32_t* texture = texels<uint32_t>(rasterState.texture1);
    template <class V> void operator()(uint32_t& p, const V& v) const { p = mix(p, texture[texel88(v[0], v[1])], p); }
};

// The target times the unshaded polygon colour, top byte from the target
// (32-bit).
struct FlatMultiplyPixel {
    uint32_t colour = polygonColour;
    template <class V> void operator()(uint32_t& p, const V&) const { p = mix(p, colour, p); }
};

// Texture 1 at pair 1 mixed with texture 2 at pair 2, the top byte from
// texel 1. KEYED: texel 1 of index 0 leaves the pixel alone (8-bit).
template <class T, class Pair2, bool KEYED = false>
struct TwoTexturesPixel {
    const T* texture = texels<T>(rasterState.texture1);
    const T* environment = texels<T>(rasterState.texture2);
    template <class V> void operator()(T& p, const V& v) const
    {
        const T texel = texture[texel88(v[0], v[1])];
        if constexpr (KEYED)
            if (texel == 0)
                return;
        p = mix(texel, environment[texel88(Pair2::u(v), Pair2::v(v))], texel);
    }
};

// The base texel (texture 1 at pair 1) mixed with the environment texel
// (texture 2 at pair 2 displaced by the height map, texture 3, around pair
// 1), the top byte from the environment.
template <class T, class Pair2>
struct BumpPixel {
    BumpOffsets offsets;
    const T* texture = texels<T>(rasterState.texture1);
    const T* environment = texels<T>(rasterState.texture2);
    const uint8_t* heights = texels<uint8_t>(rasterState.texture3);
    template <class V> void operator()(T& p, const V& v) const
    {
        const T env = environment[bumpedTexel(heights, v[0], v[1], Pair2::u(v), Pair2::v(v), offsets)];
        p = mix(texture[texel88(v[0], v[1])], env, env);
    }
};

// The pixel of a target-sized picture (texture 1) at the same place
// (32-bit).
struct ScreenMapPixel {
    const uint32_t* picture = texels<uint32_t>(rasterState.texture1);
    const uint32_t* target = static_cast<const uint32_t*>(rasterState.pixels);
    template <class V> void operator()(uint32_t& p, const V&) const { p = picture[&p - target]; }
};

#pragma once
// The values a span carries, each read from one edge word (edge_words.h):
// how it finds its start (at the span's right boundary) and its per-pixel
// step leftward.
//
// Linear values are 32-bit words stepped by integer addition; each gives
// start(R, span) and step(L, R, span). Depth is a float (256/depth, larger
// is nearer) stepped the same way. Perspective values are divided
// numerators (attribute * 256/depth); each says how a divided value becomes
// the integer the pixels step through.
//
// Fixed-point formats:
//   x in the edge tables       16.16 (pixel column in the high 16 bits)
//   coordinates, 8.8           1/256 texel; texel ((v >> 8) & 255, (u >> 8) & 255)
//   coordinates, 8.16          1/65536 texel; texel ((v >> 16) & 255, (u >> 16) & 255)
//   shade                      8.8 along a 32-bit span (high byte selects a
//                              ShadeTable row), 8.16 in the linear edge words
// All coordinate arithmetic is unsigned: it wraps, and the masks keep every
// texel inside the 256 x 256 texture.

#include <cstdint>

#include "raster/edge_tables.h"
#include "raster/fixed_point.h"
#include "raster/span.h"

// --- Constant gradients, measured once per polygon on row midY -----------

// The step of edge word `word` per 1 << dxShift of x (16.16) along row
// midY, leftward; 0 for a zero-width row. 8.8 (dxShift 8): the words are
// 8.16 attributes and dx is in 1/256 pixel, so the step is in 1/256 texel
// per pixel. 8.16 (dxShift 16): dx in whole pixels, the step in 1/65536
// texel.
inline uint32_t constantGradient(int word, int dxShift)
{
    const EdgeRow& L = leftEdges[polygonBounds.midY];
    const EdgeRow& R = rightEdges[polygonBounds.midY];
    const int64_t dx = wideSub(R.word[0], L.word[0]) >> dxShift;
    if (dx == 0)
        return 0;
    return uint32_t(wideSub(L.word[word], R.word[word]) / dx);
}
inline uint32_t gradient88(int word)
{
    return constantGradient(word, 8);
}
inline uint32_t gradient816(int word)
{
    return constantGradient(word, 16);
}

// Two coordinate pairs in one word per axis: pair 1 in the low 16 bits,
// pair 2 in the high 16 bits, both 8.8 (a carry out of the low half nudges
// the high half by 1/256 texel).
inline uint32_t packPairs(int32_t pair1, int32_t pair2)
{
    return uint32_t(pair1) + (uint32_t(pair2) << 16);
}

// --- Linear values -------------------------------------------------------

// A coordinate with a constant 8.8 gradient, starting at the right
// boundary unmoved.
struct Coordinate88 {
    int word;
    uint32_t gradient = gradient88(word);
    uint32_t start(const EdgeRow& R, const Span&) const { return uint32_t(R.word[word] >> 8); }
    uint32_t step(const EdgeRow&, const EdgeRow&, const Span&) const { return gradient; }
};

// A coordinate with a constant 8.16 gradient, starting at the right
// boundary unmoved.
struct Coordinate816 {
    int word;
    uint32_t gradient = gradient816(word);
    uint32_t start(const EdgeRow& R, const Span&) const { return uint32_t(R.word[word]); }
    uint32_t step(const EdgeRow&, const EdgeRow&, const Span&) const { return gradient; }
};

// As Coordinate816, but moved from the right boundary to the first pixel's
// right edge.
struct Coordinate816Moved {
    int word;
    uint32_t gradient = gradient816(word);
    uint32_t start(const EdgeRow& R, const Span& span) const
    {
        return uint32_t(truncToInt(float(R.word[word]) + span.frac * float(int32_t(gradient))));
    }
    uint32_t step(const EdgeRow&, const EdgeRow&, const Span&) const { return gradient; }
};

// One axis of both coordinate pairs packed (pair 1 from word1, pair 2 from
// word2), constant 8.8 gradients.
struct PackedCoordinates88 {
    int word1, word2;
    uint32_t gradient = packPairs(int32_t(gradient88(word1)), int32_t(gradient88(word2)));
    uint32_t start(const EdgeRow& R, const Span&) const { return packPairs(R.word[word1] >> 8, R.word[word2] >> 8); }
    uint32_t step(const EdgeRow&, const EdgeRow&, const Span&) const { return gradient; }
};

// Shade of the 32-bit family: 8.8 from the 8.16 edge words, stepped per
// pixel of the whole span.
struct Shade88 {
    int word;
    uint32_t start(const EdgeRow& R, const Span&) const { return uint32_t(R.word[word] >> 8); }
    uint32_t step(const EdgeRow& L, const EdgeRow& R, const Span& span) const
    {
        return uint32_t(int32_t(wideSub(L.word[word], R.word[word]) / span.n) >> 8);
    }
};

// Shade of the 8-bit family: 8.16 plus an index offset (the colour << 16 in
// the Gouraud fillers), so its integer part is the palette index to add.
struct Shade816 {
    int word;
    uint32_t offset = 0;
    uint32_t start(const EdgeRow& R, const Span&) const { return uint32_t(R.word[word]) + offset; }
    uint32_t step(const EdgeRow& L, const EdgeRow& R, const Span& span) const
    {
        return uint32_t(int32_t(wideSub(L.word[word], R.word[word]) / span.n));
    }
};

// --- Depth along a linear span --------------------------------------------

struct NoDepth {
    static constexpr bool TESTED = false;
};

// Stepped by the exact span width.
struct DepthExact {
    static constexpr bool TESTED = true;
    int word;
    float step(const EdgeRow& L, const EdgeRow& R, const Span&) const
    {
        return (edgeFloat(L, word) - edgeFloat(R, word)) * 65536.0f / spanWidth(L.word[0], R.word[0]);
    }
};

// Stepped by the number of pixels.
struct DepthCount {
    static constexpr bool TESTED = true;
    int word;
    float step(const EdgeRow& L, const EdgeRow& R, const Span& span) const
    {
        return (edgeFloat(L, word) - edgeFloat(R, word)) / float(span.n);
    }
};

// --- Perspective values ---------------------------------------------------

// A texture coordinate: the divided value truncated, 8.8.
struct Divided {
    int word;
    static int32_t value(float divided) { return truncToInt(divided); }
};

// A shade: divided values outside 0..65535 (values a segment reaches past
// the span's end) are held at the ends instead of wrapping.
struct DividedShade {
    int word;
    static int32_t value(float divided)
    {
        const int32_t shade = truncToInt(divided);
        return shade < 0 ? 0 : (shade > 65535 ? 65535 : shade);
    }
};

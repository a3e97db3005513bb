#pragma once
// Bump offsets, measured once per polygon from coordinate pair 1's per-pixel
// steps on the middle row (1/256 texel): a vector of about two texels along
// the span's direction in texture space (longer for steep gradients, 4x per
// 3-bit shift). The bump pixels sample the height map at both ends of it and
// of the vector across.

#include <cstdint>

struct BumpOffsets {
    uint32_t u;
    uint32_t v;
};

BumpOffsets bumpOffsets(int32_t du, int32_t dv);

// From a linear polygon's constant 8.8 gradients of edge words uWord, vWord.
BumpOffsets linearBumpOffsets(int uWord, int vWord);

// From a perspective polygon's middle row (coordinates = word / 256-over-
// depth word at each boundary); 0 for a zero-width row.
BumpOffsets perspectiveBumpOffsets(int uWord, int vWord, int zWord);

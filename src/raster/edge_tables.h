#pragma once
// Per-scan-line edge tables. Row r holds where scan line r meets the left
// or right boundary of the polygon being drawn:
//   word 0       x, 16.16 fixed point (pixel column in the high 16 bits)
//   linear walk: words 1 .. s-1 the other attributes times 256 (8.16 for
//                coordinates and shade), word s 256/depth as a float when
//                the mode tests depth
//   perspective: words 1 .. m-1 attribute * 256/depth as floats, word m
//                256/depth as a float
// Which word holds which attribute: edge_words.h. Rows no edge of the
// current polygon covers keep older contents.

#include <bit>
#include <cstdint>

constexpr int EDGE_TABLE_ROWS = 640;

struct EdgeRow {
    int32_t word[8];
};

extern EdgeRow leftEdges[EDGE_TABLE_ROWS];
extern EdgeRow rightEdges[EDGE_TABLE_ROWS];

inline float edgeFloat(const EdgeRow& row, int k)
{
    return std::bit_cast<float>(row.word[k]);
}

inline void setEdgeFloat(EdgeRow& row, int k, float value)
{
    row.word[k] = std::bit_cast<int32_t>(value);
}

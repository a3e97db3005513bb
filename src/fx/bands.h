#pragma once
// Six rotating textured bands with their shadows over a background. The bands
// move up for 350 ticks with one texture, then down for 350 with the other, and
// fade in and out at the ends of each half.

#include <cstdint>

constexpr int BAND_TEXTURE_SIZE = 256;

// Per frame row: the span's left and right columns and the texture coordinates
// (u, v) at each end, as the edge walk leaves them.
struct BandSpans {
    int left[240], right[240];
    int leftU[240], leftV[240];
    int rightU[240], rightV[240];
};

extern BandSpans BandEdges;

// Copies the background (320 x 240 native pixels, not the target) into the
// target and draws the bands at time t. Textures are 256 x 256 native pixels;
// texels equal to a texture's first pixel are transparent.
void drawBands(uint32_t* target, int t, const uint32_t* background, const uint32_t* textureUp,
               const uint32_t* textureDown);

// Fills the quadrilateral with corners (xs[i], ys[i]) by rows, the texture
// stretched from texel 1 to 255 both ways. With shadow the covered target pixels
// are halved in brightness instead. Spans are clipped to columns 0..319 and rows
// 0..239.
void drawBandQuad(uint32_t* target, const int xs[4], const int ys[4], const uint32_t* texture,
                  bool shadow);

// Walks one edge from (xa, ya) to (xb, yb) with texture coordinates (ua, va) to
// (ub, vb), widening each visible row's span in BandEdges to take it in.
void scanBandEdge(int xa, int ya, int xb, int yb, int ua, int va, int ub, int vb);

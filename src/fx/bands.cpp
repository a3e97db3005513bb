#include "fx/bands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fx/blend.h"
#include "fx/frame_size.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

BandSpans BandEdges;

namespace {

constexpr int BAND_COUNT = 6;
constexpr int SHADOW_OFFSET = 20;
constexpr int NO_LEFT = 32767;
constexpr int NO_RIGHT = -32768;

inline uint32_t bandTexel(const uint32_t* texture, int u, int v)
{
    return texture[(v & 255) * BAND_TEXTURE_SIZE + (u & 255)];
}

// The one place the builds differ: a level span's pixels from x to last, four
// at a time, before the plain loop takes the rest (returns the first pixel
// left, with u moved on to it). u is 16.16, one texture row's texel per step.
#if defined(__wasm_simd128__)
// WebAssembly, which cannot read a table for several lanes at once: each texel
// loaded straight into its lane, the shadow, the key and the choice on vectors.
inline int levelSpanStart(uint32_t* row, int x, int last, const uint32_t* line, int& u, int du, uint32_t key,
                          bool shadow)
{
    if (x + 4 > last + 1)
        return x;
    const v128_t keys = wasm_i32x4_splat(int32_t(key));
    const v128_t halfMask = wasm_i32x4_splat(0x7F7F7F);
    const v128_t byteMask = wasm_i32x4_splat(255);
    v128_t us = wasm_i32x4_make(u, u + du, u + 2 * du, u + 3 * du);  // wraps as the int steps do
    const v128_t step = wasm_i32x4_splat(4 * du);
    for (; x + 4 <= last + 1; x += 4) {
        const v128_t at = wasm_v128_and(wasm_u32x4_shr(us, 16), byteMask);
        v128_t texels = wasm_v128_load32_zero(line + wasm_u32x4_extract_lane(at, 0));
        texels = wasm_v128_load32_lane(line + wasm_u32x4_extract_lane(at, 1), texels, 1);
        texels = wasm_v128_load32_lane(line + wasm_u32x4_extract_lane(at, 2), texels, 2);
        texels = wasm_v128_load32_lane(line + wasm_u32x4_extract_lane(at, 3), texels, 3);
        const v128_t p = wasm_v128_load(row + x);
        const v128_t drawn = shadow ? wasm_v128_and(wasm_u32x4_shr(p, 1), halfMask) : texels;
        wasm_v128_store(row + x, wasm_v128_bitselect(p, drawn, wasm_i32x4_eq(texels, keys)));
        us = wasm_i32x4_add(us, step);
    }
    u = wasm_i32x4_extract_lane(us, 0);
    return x;
}
#else
// Elsewhere the plain loop draws the whole span.
inline int levelSpanStart(uint32_t*, int x, int, const uint32_t*, int&, int, uint32_t, bool)
{
    return x;
}
#endif

}  // namespace

void scanBandEdge(int xa, int ya, int xb, int yb, int ua, int va, int ub, int vb)
{
    if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
        std::swap(ua, ub);
        std::swap(va, vb);
    }
    // 16.16 steps per row.
    int dx = 0, du = 0, dv = 0;
    if (ya != yb) {
        dx = (xb - xa) * 65536 / (yb - ya);
        du = (ub - ua) * 65536 / (yb - ya);
        dv = (vb - va) * 65536 / (yb - ya);
    }
    int x = xa * 65536, u = ua * 65536, v = va * 65536;
    for (int y = ya; y <= yb; ++y, x += dx, u += du, v += dv) {
        if (y < 0 || y >= FRAME_HEIGHT)
            continue;
        const int xi = x >> 16;
        if (xi <= BandEdges.left[y]) {
            BandEdges.left[y] = xi;
            BandEdges.leftU[y] = u >> 16;
            BandEdges.leftV[y] = v >> 16;
        }
        if (xi >= BandEdges.right[y]) {
            BandEdges.right[y] = xi;
            BandEdges.rightU[y] = u >> 16;
            BandEdges.rightV[y] = v >> 16;
        }
    }
}

void drawBandQuad(uint32_t* target, const int xs[4], const int ys[4], const uint32_t* texture,
                  bool shadow)
{
    const uint32_t key = texture[0];
    const int top = std::max(std::min({ys[0], ys[1], ys[2], ys[3]}), 0);
    const int bottom = std::min(std::max({ys[0], ys[1], ys[2], ys[3]}), FRAME_HEIGHT - 1);
    for (int y = top; y <= bottom; ++y) {
        BandEdges.left[y] = NO_LEFT;
        BandEdges.right[y] = NO_RIGHT;
    }

    scanBandEdge(xs[0], ys[0], xs[1], ys[1], 1, 1, 255, 1);
    scanBandEdge(xs[1], ys[1], xs[2], ys[2], 255, 1, 255, 255);
    scanBandEdge(xs[2], ys[2], xs[3], ys[3], 255, 255, 1, 255);
    scanBandEdge(xs[3], ys[3], xs[0], ys[0], 1, 255, 1, 1);

    for (int y = top; y <= bottom; ++y) {
        const int left = BandEdges.left[y], right = BandEdges.right[y];
        if (left > right)
            continue;
        uint32_t* row = target + y * FRAME_WIDTH;
        // 16.16 walk across the span. The u step is a hair longer than the v
        // step (65556 rather than 65536), as the bands have always been drawn.
        int du = 0, dv = 0;
        if (left != right) {
            du = (BandEdges.rightU[y] - BandEdges.leftU[y]) * 65556 / (right - left);
            dv = (BandEdges.rightV[y] - BandEdges.leftV[y]) * 65536 / (right - left);
        }
        // Clip the span to the frame's columns, walking the texture to the first
        // visible column as if the hidden part had been drawn.
        const int first = std::max(left, 0);
        const int last = std::min(right, FRAME_WIDTH - 1);
        if (first > last)
            continue;
        int u = int(BandEdges.leftU[y] * int64_t(65536) + int64_t(du) * (first - left));
        int v = int(BandEdges.leftV[y] * int64_t(65536) + int64_t(dv) * (first - left));
        // Key texels write the pixel back unchanged, chosen by a mask rather
        // than a branch: a texture's see-through texels follow no pattern a
        // branch predictor could learn.
        auto put = [&](int x, uint32_t texel) {
            const uint32_t p = row[x];
            const uint32_t drawn = shadow ? (p >> 1) & 0x7F7F7F : texel;
            const uint32_t keep = uint32_t(texel == key) - 1u;  // all ones unless see-through
            row[x] = (drawn & keep) | (p & ~keep);
        };
        if (dv == 0) {  // a level span (every band's): one texture row
            const uint32_t* line = texture + ((v >> 16) & 255) * BAND_TEXTURE_SIZE;
            for (int x = levelSpanStart(row, first, last, line, u, du, key, shadow); x <= last; ++x, u += du)
                put(x, line[(u >> 16) & 255]);
        } else {
            for (int x = first; x <= last; ++x, u += du, v += dv)
                put(x, bandTexel(texture, u >> 16, v >> 16));
        }
    }
}

void drawBands(uint32_t* target, int t, const uint32_t* background, const uint32_t* textureUp,
               const uint32_t* textureDown)
{
    if (background != target)
        std::memcpy(target, background, FRAME_PIXELS * sizeof(uint32_t));

    int phase = t % 700;
    if (phase < 0)
        phase += 700;
    const bool up = phase <= 349;
    const uint32_t* texture = up ? textureUp : textureDown;
    const int s = up ? -phase : phase;

    for (int i = 0; i < BAND_COUNT; ++i) {
        const int a = int(128 * std::cos(0.05 * phase + i));  // half width; negative mirrors
        const int xc = 36 * i + 58;
        const int ym = (s + 300 * i + 1000000) % 512;
        int xs[4] = {xc - a, xc + a, xc + a, xc - a};
        const int ys[4] = {ym - 256, ym - 256, ym, ym};
        drawBandQuad(target, xs, ys, texture, true);
        for (int& x : xs)
            x += SHADOW_OFFSET;
        drawBandQuad(target, xs, ys, texture, false);
    }

    const int half = phase % 350;
    if (half <= 15)
        crossfade(background, target, target, FRAME_PIXELS, 16 * half);
    else if (half > 333)
        crossfade(target, background, target, FRAME_PIXELS, 16 * (half - 334));
}

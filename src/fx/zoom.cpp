#include "fx/zoom.h"

#include <algorithm>
#include <cmath>

#include "fx/frame_size.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

int zoomWidth = FRAME_WIDTH;
int zoomHeight = FRAME_HEIGHT;

// Texel (column, row) of a B, G, R, 0 texture.
inline const unsigned char* texel(const unsigned char* texture, uint32_t column, uint32_t row)
{
    return texture + 4 * (row * ZOOM_TEXTURE_SIZE + column);
}

// The one place the builds differ: the start of each row, four pixels at a time.
#if defined(__wasm_simd128__)
// WebAssembly, which has no table reads for several lanes at once: each texel
// read as one word and both shares of every byte by a multiply. For k in
// 0..254 and every byte a, a x k / 255 rounded down is
// (a x ceil(k x 65536 / 255)) >> 16 (the reasoning in fx/blend.cpp); for
// k = 255 it is the byte itself. So the bytes come out as the tables give them.
class RowStart {
public:
    explicit RowStart(int w) : from(shareFor(255 - w)), to(shareFor(w)) {}

    // Pixels 0.. of the row in fours, moving u and v on; returns how many.
    int draw(uint32_t* out, int width, const unsigned char* fromTexture, const unsigned char* toTexture,
             uint32_t& u, uint32_t& v, uint32_t du, uint32_t dv) const
    {
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            v128_t a = wasm_v128_load32_zero(texel(fromTexture, (u >> 16) & 255, (v >> 16) & 255));
            v128_t b = wasm_v128_load32_zero(texel(toTexture, (u >> 8) & 255, (v >> 8) & 255));
            u += du, v += dv;
            a = wasm_v128_load32_lane(texel(fromTexture, (u >> 16) & 255, (v >> 16) & 255), a, 1);
            b = wasm_v128_load32_lane(texel(toTexture, (u >> 8) & 255, (v >> 8) & 255), b, 1);
            u += du, v += dv;
            a = wasm_v128_load32_lane(texel(fromTexture, (u >> 16) & 255, (v >> 16) & 255), a, 2);
            b = wasm_v128_load32_lane(texel(toTexture, (u >> 8) & 255, (v >> 8) & 255), b, 2);
            u += du, v += dv;
            a = wasm_v128_load32_lane(texel(fromTexture, (u >> 16) & 255, (v >> 16) & 255), a, 3);
            b = wasm_v128_load32_lane(texel(toTexture, (u >> 8) & 255, (v >> 8) & 255), b, 3);
            u += du, v += dv;
            wasm_v128_store(out + x, mixFour(a, b));
        }
        return x;
    }

private:
    // The multiplier m = 256 high + low in two halves: a byte's two products
    // with them fit 16 bits, and (a x m) >> 16 = (a x high + ((a x low) >> 8)) >> 8
    // (fx/blend.cpp has the reasoning).
    struct Share {
        v128_t high, low;
        v128_t keep;  // all ones for k = 255
    };

    static Share shareFor(int k)
    {
        if (k >= 255)
            return {wasm_i16x8_splat(0), wasm_i16x8_splat(0), wasm_i16x8_splat(-1)};
        const int m = (k * 65536 + 254) / 255;
        return {wasm_i16x8_splat(int16_t(m >> 8)), wasm_i16x8_splat(int16_t(m & 255)), wasm_i16x8_splat(0)};
    }

    // The shares of eight bytes widened to 16 bits.
    static v128_t share(v128_t bytes, const Share& s)
    {
        const v128_t low = wasm_u16x8_shr(wasm_i16x8_mul(bytes, s.low), 8);
        const v128_t scaled = wasm_u16x8_shr(wasm_i16x8_add(wasm_i16x8_mul(bytes, s.high), low), 8);
        return wasm_i16x8_add(scaled, wasm_v128_and(bytes, s.keep));
    }

    // Four pixels from the two textures' four texels each; the top byte is 0.
    v128_t mixFour(v128_t a, v128_t b) const
    {
        const v128_t lo = wasm_i16x8_add(share(wasm_u16x8_extend_low_u8x16(a), from),
                                         share(wasm_u16x8_extend_low_u8x16(b), to));
        const v128_t hi = wasm_i16x8_add(share(wasm_u16x8_extend_high_u8x16(a), from),
                                         share(wasm_u16x8_extend_high_u8x16(b), to));
        return wasm_v128_and(wasm_u8x16_narrow_i16x8(lo, hi), wasm_i32x4_splat(0x00FFFFFF));
    }

    Share from, to;
};
#else
// Elsewhere the whole row goes through the shares' tables.
struct RowStart {
    explicit RowStart(int) {}
    int draw(uint32_t*, int, const unsigned char*, const unsigned char*, uint32_t&, uint32_t&, uint32_t,
             uint32_t) const
    {
        return 0;
    }
};
#endif

}  // namespace

void setZoomSize(int width, int height)
{
    zoomWidth = std::clamp(width, 0, FRAME_WIDTH);
    zoomHeight = std::clamp(height, 0, FRAME_HEIGHT);
}

void drawTextureZoom(uint32_t* target, int t, double exponent,
                     const unsigned char* const textures[ZOOM_TEXTURE_COUNT])
{
    const int W = zoomWidth, H = zoomHeight;
    if (W <= 0 || H <= 0)
        return;

    // Which pair of textures, and how far the mix has gone from one to the other.
    int phase = t % 768;
    if (phase < 0)
        phase += 768;  // time before 0 keeps turning through the same cycle
    const int w = t & 255;
    const unsigned char* from = textures[phase / 256];
    const unsigned char* to = textures[(phase / 256 + 1) % ZOOM_TEXTURE_COUNT];

    int fromShare[256], toShare[256];
    for (int i = 0, sumFrom = 0, sumTo = 0; i < 256; ++i) {
        fromShare[i] = sumFrom / 255;
        toShare[i] = sumTo / 255;
        sumFrom += 255 - w;
        sumTo += w;
    }

    // The three corners of the screen in texture space: top left, top right,
    // bottom left, around the texture's middle at a swaying angle.
    const double a0 = std::cos(t * 0.01953125) + 3.7699111843077517;
    const double zoom = 256 / (std::pow(w, exponent) / (std::pow(256, exponent) * 0.00390625) + 1);
    const double a1 = a0 - 1.208304866765305;
    const double p0u = 128.5 + std::cos(a0) * zoom, p0v = 128.5 + std::sin(a0) * zoom;
    const double p1u = 128.5 - std::cos(a1) * zoom, p1v = 128.5 - std::sin(a1) * zoom;
    const double p2u = 128.5 + std::cos(a1) * zoom, p2v = 128.5 + std::sin(a1) * zoom;

    // 16.16 texture steps per screen column; the to texture is read at 8.8, the
    // same place 256 times smaller.
    const uint32_t du = uint32_t(int32_t((p1u - p0u) * 65536 / W));
    const uint32_t dv = uint32_t(int32_t((p1v - p0v) * 65536 / W));

    const RowStart rowStart(w);
    for (int y = 0; y < H; ++y) {
        uint32_t u = uint32_t(int32_t((p0u + (p2u - p0u) * y / H) * 65536));
        uint32_t v = uint32_t(int32_t((p0v + (p2v - p0v) * y / H) * 65536));
        uint32_t* out = target + y * W;
        int x = rowStart.draw(out, W, from, to, u, v, du, dv);
        for (; x < W; ++x) {
            const unsigned char* a = texel(from, (u >> 16) & 255, (v >> 16) & 255);
            const unsigned char* b = texel(to, (u >> 8) & 255, (v >> 8) & 255);
            uint32_t red = uint32_t(fromShare[a[2]] + toShare[b[2]]);
            uint32_t green = uint32_t(fromShare[a[1]] + toShare[b[1]]);
            uint32_t blue = uint32_t(fromShare[a[0]] + toShare[b[0]]);
            out[x] = (red << 16) + (green << 8) + blue;
            u += du;
            v += dv;
        }
    }
}

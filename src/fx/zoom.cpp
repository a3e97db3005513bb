#include "fx/zoom.h"

#include <algorithm>
#include <cmath>

#include "shell/frame_buffers.h"

namespace {

int zoomWidth = FRAME_WIDTH;
int zoomHeight = FRAME_HEIGHT;

// Texel (column, row) of a B, G, R, 0 texture.
inline const unsigned char* texel(const unsigned char* texture, uint32_t column, uint32_t row)
{
    return texture + 4 * (row * ZOOM_TEXTURE_SIZE + column);
}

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

    for (int y = 0; y < H; ++y) {
        uint32_t u = uint32_t(int32_t((p0u + (p2u - p0u) * y / H) * 65536));
        uint32_t v = uint32_t(int32_t((p0v + (p2v - p0v) * y / H) * 65536));
        uint32_t* out = target + y * W;
        for (int x = 0; x < W; ++x) {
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

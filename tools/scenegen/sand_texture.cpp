/*
 * Paints the sand as floating-point RGB in layers, then quantises it to bytes for a baseline JPEG.
 * Every random choice comes from a position hash with a fixed seed, so each run gives the same
 * picture. Noise lattices and ripple wave counts wrap at the picture's edges, and pebbles and
 * shells wrap their pixel coordinates, which keeps the texture tiling. Layers go in order: base
 * sand, pebbles, shells, then dither.
 */
#include "sand_texture.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int W = SAND_WIDTH, H = SAND_HEIGHT;

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

float random01(uint32_t x, uint32_t y, uint32_t seed)
{
    // Keeps the low 24 bits and divides by 2^24, giving a value in [0, 1) that a float holds
    // exactly.
    return float(hash(x, y, seed) & 0xFFFFFF) / float(0x1000000);
}

// Value noise on a lattice of cellsX x cellsY that wraps around the picture.
float tiledNoise(float x, float y, int cellsX, int cellsY, uint32_t seed)
{
    float fx = x / W * cellsX, fy = y / H * cellsY;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    // Smoothstep eases the blend weight so the noise shows no creases at lattice lines; 0.5 stays
    // 0.5 and 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int i, int j) {
        // Positive modulo wraps lattice indices, so cell cellsX reads the same value as cell 0 and
        // the right edge matches the left.
        return random01(uint32_t(((i % cellsX) + cellsX) % cellsX), uint32_t(((j % cellsY) + cellsY) % cellsY), seed);
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Bilinear blend of the four corners, first along x on both rows, then between the rows along
    // y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fractal(float x, float y, uint32_t seed)
{
    float sum = 0, amplitude = 0.5f;
    int cx = 3, cy = 3;
    // Five octaves with 3, 6, 12, 24 and 48 cells and weights halving from 0.5, so the sum stays
    // below 0.96875; each octave uses its own seed.
    for (int octave = 0; octave < 5; ++octave) {
        sum += amplitude * tiledNoise(x, y, cx, cy, seed + octave);
        amplitude *= 0.5f;
        cx *= 2;
        cy *= 2;
    }
    return sum;
}

struct Rgb {
    float r, g, b;
};

// A scallop shell lying on the sand, centred at (cx, cy), opening upward.
void drawShell(std::vector<Rgb>& p, float cx, float cy, float size, float angle, Rgb tint)
{
    int reach = int(size * 1.3f) + 2;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            float x = dx * std::cos(angle) + dy * std::sin(angle);
            float y = -dx * std::sin(angle) + dy * std::cos(angle);
            float r = std::sqrt(x * x + y * y) / size;
            float a = std::atan2(x, y + size * 0.15f);
            // The fan is a disc sector within 1.15 radians either side of an apex at y = -0.15
            // size; the hinge is a narrow band below it.
            bool fan = y > -size * 0.15f && r < 1.0f && std::fabs(a) < 1.15f;
            bool hinge = y <= -size * 0.1f && y > -size * 0.42f && std::fabs(x) < size * 0.32f;
            float shadow = 0;
            if (!fan && !hinge) {
                // A soft shadow down and to the left of the shell.
                float sx = x + size * 0.12f, sy = y - size * 0.12f;
                float sr = std::sqrt(sx * sx + sy * sy) / size;
                if (sr < 1.05f && sy > -size * 0.4f)
                    shadow = 0.22f * (1.05f - sr);
                if (shadow <= 0)
                    continue;
            }
            int px = ((int(cx) + dx) % W + W) % W, py = ((int(cy) + dy) % H + H) % H;
            Rgb& c = p[py * W + px];
            if (shadow > 0) {
                c = {c.r * (1 - shadow), c.g * (1 - shadow), c.b * (1 - shadow)};
                continue;
            }
            float ribs = 0.9f + 0.1f * float(std::cos(a * 9.0));
            float light = std::min(1.0f, (0.96f + 0.1f * (1 - r)) * ribs);
            // Edge fades the shell into the sand near its rim: with size 10, full cover needs 1 -
            // r of at least 1/6, that is r up to about 0.83.
            float edge = std::clamp((1.0f - r) * size * 0.6f, 0.0f, 1.0f);
            Rgb s{tint.r * light, tint.g * light, tint.b * light};
            c = {c.r + (s.r - c.r) * edge, c.g + (s.g - c.g) * edge, c.b + (s.b - c.b) * edge};
        }
}

}  // namespace

std::vector<uint8_t> drawSand()
{
    std::vector<Rgb> p(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float n = fractal(float(x), float(y), 11);
            float warp = fractal(float(x), float(y), 29);
            // Ripples: whole numbers of waves across the picture in both directions keep it tiling.
            double phase = 2 * PI * (4.0 * x / W + 2.0 * y / H) + 5.0 * warp;
            float ripple = float(std::sin(phase));
            ripple = ripple > 0 ? ripple * 0.6f : ripple;  // sharper crests toward the wind
            float grain = random01(uint32_t(x), uint32_t(y), 5) - 0.5f;
            float speck = random01(uint32_t(x), uint32_t(y), 6) > 0.985f ? -0.25f : 0.0f;
            // Brightness stays near 1: ripple adds up to ±0.07, noise about ±0.11 and grain ±0.05,
            // and about 1.5% of pixels are darkened by 0.25 as specks.
            float light = 1.0f + 0.07f * ripple + 0.22f * (n - 0.5f) + 0.1f * grain + speck;
            Rgb sand{252 * light, 222 * light, 172 * light};
            // Damp patches appear only where a third noise field exceeds 0.58, capped at 0.35;
            // blue darkens most, up to about 19%, so wet sand turns browner.
            float damp = std::clamp((fractal(float(x), float(y), 47) - 0.58f) * 3.0f, 0.0f, 0.35f);
            sand = {sand.r * (1 - damp * 0.45f), sand.g * (1 - damp * 0.5f), sand.b * (1 - damp * 0.55f)};
            p[y * W + x] = sand;
        }
    // Pebbles.
    for (int i = 0; i < 26; ++i) {
        // Pebble i draws from seed 71, with the second coordinate choosing centre x, centre y,
        // radius and tone.
        float cx = random01(i, 1, 71) * W, cy = random01(i, 2, 71) * H;
        float r = 0.8f + 1.6f * random01(i, 3, 71);
        float tone = 0.55f + 0.3f * random01(i, 4, 71);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                float d = std::sqrt(float(dx * dx + dy * dy)) / r;
                if (d > 1)
                    continue;
                int px = ((int(cx) + dx) % W + W) % W, py = ((int(cy) + dy) % H + H) % H;
                Rgb& c = p[py * W + px];
                float t = (1 - d) * 0.9f;
                float l = tone * (1.1f - 0.3f * (dx + dy) / 3.0f / r);
                c = {c.r + (200 * l - c.r) * t, c.g + (180 * l - c.g) * t, c.b + (160 * l - c.b) * t};
            }
    }
    drawShell(p, 40, 52, 10, 0.4f, {255, 228, 206});
    drawShell(p, 128, 132, 8, -0.9f, {255, 206, 184});
    drawShell(p, 150, 30, 6.5f, 2.2f, {255, 240, 222});

    std::vector<uint8_t> rgb(W * H * 3);
    for (int i = 0; i < W * H; ++i) {
        // Ordered dither before rounding keeps gradients free of bands.
        float d = (float((i % W) * 7 + (i / W) * 13) * 0.61803f);
        d = d - std::floor(d) - 0.5f;
        // Clamping before the cast stops out-of-range values from wrapping; the cast then
        // truncates.
        rgb[i * 3] = uint8_t(std::clamp(p[i].r + d, 0.0f, 255.0f));
        rgb[i * 3 + 1] = uint8_t(std::clamp(p[i].g + d, 0.0f, 255.0f));
        rgb[i * 3 + 2] = uint8_t(std::clamp(p[i].b + d, 0.0f, 255.0f));
    }
    return rgb;
}

bool writeJpeg(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, int quality)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    // The input colour space is set before jpeg_set_defaults, which reads it to choose the output
    // colour space.
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = FALSE;  // baseline, standard tables
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes a non-const row pointer, hence the cast; rows lie width * 3 bytes apart.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(out) == 0;
}

// Three tiling textures for the endless zoom, each with detail at every
// scale, since the zoom shows each one from 256 texels down to a single texel
// per corner radius and then dissolves into the next:
//   1. sunlight dancing on a shallow sea floor (caustics at four scales),
//   2. warm sand swirled by wind and water, glittering,
//   3. a summer shirt of hibiscus flowers of every size.

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

namespace {

constexpr int N = 256;

// Caustic lines: bright where two cells meet.
float caustic(float u, float v, int cells, uint32_t seed)
{
    // Wobble the lines with a little tiling noise.
    float wu = u + 0.35f * fractalNoise(u * 2, v * 2, 2 * cells, 2 * cells, 3, 0.5f, seed + 1) / float(cells) * float(cells);
    float wv = v + 0.35f * fractalNoise(u * 2 + 7.3f, v * 2, 2 * cells, 2 * cells, 3, 0.5f, seed + 2) / float(cells) * float(cells);
    CellDistance d = cellNoise(wu, wv, cells, cells, seed);
    float edge = d.f2 - d.f1;
    return std::exp(-edge * 9.0f);
}

Canvas seaFloor()
{
    Canvas c(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float u = (float(x) + 0.5f) / N, v = (float(y) + 0.5f) / N;
            float depth = fractalNoise(u * 4, v * 4, 4, 4, 6, 0.55f, 201);
            Rgb base = mix(palette::SEA_DEEP, palette::SEA_SHALLOW, clamp01(0.5f + 0.6f * depth));
            float light = 0;
            light += 0.55f * caustic(u * 4, v * 4, 4, 210);
            light += 0.45f * caustic(u * 8, v * 8, 8, 211);
            light += 0.35f * caustic(u * 16, v * 16, 16, 212);
            light += 0.25f * caustic(u * 32, v * 32, 32, 213);
            light += 0.15f * caustic(u * 64, v * 64, 64, 214);
            Rgb glow = mix(hexColour(0x7FF0E0), hexColour(0xFFFFE8), clamp01(light - 0.6f));
            c.at(x, y) = base * (0.62f + 0.25f * depth) + glow * (0.5f * light * light);
        }
    return c;
}

Canvas swirlingSand()
{
    Canvas c(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float u = (float(x) + 0.5f) / N, v = (float(y) + 0.5f) / N;
            // Domain warp: noise pushes the coordinates of noise.
            float qx = fractalNoise(u * 4, v * 4, 4, 4, 6, 0.5f, 301);
            float qy = fractalNoise(u * 4 + 5.2f, v * 4 + 1.3f, 4, 4, 6, 0.5f, 302);
            float n = fractalNoise(u * 4 + 1.6f * qx, v * 4 + 1.6f * qy, 4, 4, 7, 0.55f, 303);
            float ripple = ridgedNoise(u * 8 + 0.8f * qx, v * 8 + 0.8f * qy, 8, 8, 6, 0.55f, 304);
            Rgb colour = mix(hexColour(0xB8652E), palette::SAND_LIGHT, clamp01(0.5f + 0.8f * n));
            colour = mix(colour, hexColour(0xFFB347), clamp01(std::fabs(qx) * 1.2f) * 0.5f);
            colour = colour * (0.55f + 0.5f * ripple);
            // Fine grains and glitter at the smallest scale.
            float grain = hashUnit(uint32_t(x), uint32_t(y), 9, 305);
            colour = colour * (0.92f + 0.16f * grain);
            if (grain > 0.993f)
                colour += hexColour(0xFFF2C0) * 0.45f;
            c.at(x, y) = colour;
        }
    return c;
}

// Distance-like value of a five-petal flower: negative inside.
float flower(float dx, float dy, float radius, float turn)
{
    float r = std::hypot(dx, dy);
    float a = std::atan2(dy, dx) + turn;
    float petal = 0.55f + 0.45f * std::pow(std::fabs(std::cos(2.5f * a)), 0.7f);
    return r / radius - petal;
}

Canvas hibiscusShirt()
{
    Canvas c(N, N);
    // Background: deep violet with large soft leaves.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float u = (float(x) + 0.5f) / N, v = (float(y) + 0.5f) / N;
            float leaves = ridgedNoise(u * 4, v * 4, 4, 4, 6, 0.5f, 401);
            float shade = fractalNoise(u * 8, v * 8, 8, 8, 5, 0.5f, 402);
            Rgb bg = mix(hexColour(0x2A0E4A), hexColour(0x0E6A5A), smoothstep(0.45f, 0.85f, leaves));
            c.at(x, y) = bg * (0.85f + 0.3f * shade);
        }
    // Flowers of many sizes, biggest first so small ones sit on top.
    Random rnd(410);
    const Rgb petals[] = {palette::CORAL, hexColour(0xFF4F9A), palette::LEMON, hexColour(0xFF8A3D), hexColour(0xF6F0FF)};
    struct Size {
        float radius;
        int count;
    };
    const Size sizes[] = {{44, 4}, {24, 9}, {12, 26}, {6, 70}, {3, 160}};
    for (const Size& s : sizes)
        for (int i = 0; i < s.count; ++i) {
            float cx = rnd.range(0, N), cy = rnd.range(0, N);
            float radius = s.radius * rnd.range(0.8f, 1.2f);
            float turn = rnd.range(0, 6.283f);
            Rgb colour = petals[rnd.next() % 5];
            int reach = int(radius) + 2;
            for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
                for (int x = int(cx) - reach; x <= int(cx) + reach; ++x) {
                    float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                    float d = flower(dx, dy, radius, turn);
                    float cover = 1.0f - smoothstep(-1.2f / radius, 1.0f / radius, d);
                    if (cover <= 0)
                        continue;
                    float r = std::hypot(dx, dy) / radius;
                    // Veins toward the heart, darker in the middle, a bright stamen.
                    float a = std::atan2(dy, dx) + turn;
                    float vein = 0.85f + 0.15f * std::cos(a * 15.0f);
                    Rgb p = colour * (0.55f + 0.5f * r) * vein;
                    p = mix(p, hexColour(0x8A0A3A), (1.0f - smoothstep(0.0f, 0.35f, r)) * 0.7f);
                    float stamen = 1.0f - smoothstep(0.08f, 0.16f, r);
                    p = mix(p, hexColour(0xFFF070), stamen);
                    Rgb& dst = c.at((x % N + N) % N, (y % N + N) % N);
                    dst = mix(dst, p, cover);
                }
        }
    return c;
}

}  // namespace

Canvas drawZoomTexture(int which)
{
    switch (which) {
    case 1:
        return seaFloor();
    case 2:
        return swirlingSand();
    default:
        return hibiscusShirt();
    }
}

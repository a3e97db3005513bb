// Patterns for the rotating bands. The first texel holds the transparent
// colour; the bands show the background through it.
//   Up:   a beach towel ribbon with wavy edges and round cut-outs.
//   Down: a column of beach balls.

#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

namespace {

constexpr int N = 256;

Canvas towelRibbon()
{
    Canvas c(N, N);
    c.alpha.assign(size_t(N) * N, 0.0f);
    const Rgb stripes[] = {palette::CORAL, hexColour(0xFFF4E0), palette::TURQUOISE, palette::LEMON, hexColour(0xFFF4E0), hexColour(0x7A5AE0)};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float u = float(x) + 0.5f, v = float(y) + 0.5f;
            // Wavy edges: the ribbon is narrower than the texture.
            float wave = 10.0f * std::sin(v / N * 6.2831853f * 4.0f);
            float left = 22.0f + wave, right = 234.0f + wave;
            float inside = clamp01(std::min(u - left, right - u) + 0.5f);
            // Round cut-outs down the middle.
            float holeY = std::fmod(v, 64.0f) - 32.0f;
            float hole = std::hypot(u - 128.0f - wave, holeY) - 13.0f;
            inside *= clamp01(hole + 0.5f);
            if (inside <= 0)
                continue;
            int band = int(std::floor(v / 16.0f)) % 6;
            Rgb colour = stripes[band];
            // Woven cloth: fine threads and soft folds.
            float thread = 0.93f + 0.07f * std::sin(u * 2.2f) * std::sin(v * 2.2f);
            float fold = 0.85f + 0.15f * std::sin((u - wave) / N * 3.14159f);
            float fringe = smoothstep(0.0f, 6.0f, std::min(u - left, right - u));
            colour = colour * (thread * fold * (0.7f + 0.3f * fringe));
            // A darker rim around the holes.
            colour = colour * (0.75f + 0.25f * smoothstep(0.0f, 3.0f, hole));
            c.at(x, y) = colour;
            c.alpha[size_t(y) * N + size_t(x)] = inside;
        }
    return c;
}

Canvas beachBalls()
{
    Canvas c(N, N);
    c.alpha.assign(size_t(N) * N, 0.0f);
    const Rgb panels[] = {palette::CORAL, hexColour(0xFFFFFF), palette::LEMON, hexColour(0xFFFFFF), palette::TURQUOISE, hexColour(0xFFFFFF)};
    // Four balls stacked along the band, alternating slightly left and right.
    for (int ball = 0; ball < 4; ++ball) {
        float cx = 128.0f + (ball % 2 ? 28.0f : -28.0f), cy = 32.0f + 64.0f * float(ball), r = 30.0f;
        float spin = float(ball) * 0.7f;
        for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
            for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
                if (x < 0 || x >= N || y < 0 || y >= N)
                    continue;
                float dx = (float(x) + 0.5f - cx) / r, dy = (float(y) + 0.5f - cy) / r;
                float d2 = dx * dx + dy * dy;
                float cover = clamp01((1.0f - std::sqrt(d2)) * r + 0.5f);
                if (cover <= 0)
                    continue;
                // A sphere: surface normal, panels by longitude, simple lighting.
                float nz = std::sqrt(std::max(0.0f, 1.0f - d2));
                float lon = std::atan2(dx, nz) + spin;
                int panel = int(std::floor(lon / 1.0472f + 12.0f)) % 6;
                Rgb colour = panels[panel];
                float diffuse = std::max(0.0f, -0.45f * dx - 0.55f * dy + 0.7f * nz);
                float spec = std::pow(std::max(0.0f, -0.3f * dx - 0.4f * dy + 0.87f * nz), 30.0f);
                colour = colour * (0.25f + 0.85f * diffuse) + hexColour(0xFFFFFF) * (0.7f * spec);
                // The cap at the pole.
                float cap = 1.0f - smoothstep(0.12f, 0.16f, std::hypot(dx + 0.2f, dy + 0.6f));
                colour = mix(colour, hexColour(0xF0F0F0) * (0.4f + 0.6f * diffuse), cap * 0.0f);
                size_t i = size_t(y) * N + size_t(x);
                c.at(x, y) = colour;
                c.alpha[i] = std::max(c.alpha[i], cover);
            }
    }
    return c;
}

}  // namespace

Canvas drawBandTexture(bool up)
{
    Canvas c = up ? towelRibbon() : beachBalls();
    c.alpha[0] = 0.0f;  // the first texel is the transparent colour
    return c;
}

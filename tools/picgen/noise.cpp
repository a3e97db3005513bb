/*
 * Deterministic hashing, noise and random numbers for the picture generator. Each hash and noise
 * value depends only on its coordinates, periods and seed, so repeated runs draw the same
 * pictures. hashInts scrambles three integers with a seed; hashUnit turns that into [0, 1).
 * Gradient noise picks an angle per lattice corner from the hash, fractal and ridged noise sum
 * octaves of it, and cell noise places one hashed point per cell. Random is a separate sequential
 * generator whose values depend on the order of its calls.
 */
#include "noise.h"

#include <algorithm>
#include <cmath>

uint32_t hashInts(uint32_t a, uint32_t b, uint32_t c, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ 0x85EBCA77u;
    auto mixIn = [&](uint32_t v) {
        h ^= v * 0xCC9E2D51u;
        h = (h << 15) | (h >> 17);
        h *= 0x1B873593u;
        h = (h << 13) | (h >> 19);
        h = h * 5u + 0xE6546B64u;
    };
    mixIn(a);
    mixIn(b);
    mixIn(c);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

float hashUnit(uint32_t a, uint32_t b, uint32_t c, uint32_t seed)
{
    // The top 24 bits divided by 2^24 give a value in [0, 1) that a float holds exactly.
    return float(hashInts(a, b, c, seed) >> 8) * (1.0f / 16777216.0f);
}

namespace {

int wrapIndex(int i, int period)
{
    // A period of zero or less means no wrapping. Negative indices wrap upwards, for example -1
    // with period 5 gives 4.
    if (period <= 0)
        return i;
    int m = i % period;
    return m < 0 ? m + period : m;
}

// A quintic whose first and second derivatives vanish at 0 and 1, so the cells join without
// visible creases.
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float gradientDot(int ix, int iy, float dx, float dy, uint32_t seed)
{
    float angle = hashUnit(uint32_t(ix), uint32_t(iy), 17, seed) * 6.2831853f;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

}  // namespace

float gradientNoise(float x, float y, int periodX, int periodY, uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float dx = x - fx, dy = y - fy;
    // Only the corner indices wrap; the offsets stay unwrapped, so the noise tiles with the given
    // period yet stays smooth across the seam. The value is 0 at every lattice point.
    int x0 = wrapIndex(ix, periodX), x1 = wrapIndex(ix + 1, periodX);
    int y0 = wrapIndex(iy, periodY), y1 = wrapIndex(iy + 1, periodY);
    float n00 = gradientDot(x0, y0, dx, dy, seed);
    float n10 = gradientDot(x1, y0, dx - 1, dy, seed);
    float n01 = gradientDot(x0, y1, dx, dy - 1, seed);
    float n11 = gradientDot(x1, y1, dx - 1, dy - 1, seed);
    float u = fade(dx), v = fade(dy);
    float a = n00 + (n10 - n00) * u;
    float b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 1.4142f;
}

float fractalNoise(float x, float y, int periodX, int periodY, int octaves, float gain, uint32_t seed)
{
    float sum = 0, weight = 1, total = 0, scale = 1;
    for (int k = 0; k < octaves; ++k) {
        // The period scales with the octave's frequency so each octave still tiles, and each
        // octave's seed is offset by 101 so the octaves are not copies of one another.
        sum += weight * gradientNoise(x * scale, y * scale, periodX * int(scale), periodY * int(scale), seed + uint32_t(k) * 101u);
        total += weight;
        weight *= gain;
        scale *= 2;
    }
    return sum / total;
}

float ridgedNoise(float x, float y, int periodX, int periodY, int octaves, float gain, uint32_t seed)
{
    float sum = 0, weight = 1, total = 0, scale = 1;
    for (int k = 0; k < octaves; ++k) {
        // 1 - |n| peaks where the noise crosses zero; squaring it sharpens those crests into
        // ridges.
        float n = 1.0f - std::fabs(gradientNoise(x * scale, y * scale, periodX * int(scale), periodY * int(scale), seed + uint32_t(k) * 131u));
        sum += weight * n * n;
        total += weight;
        weight *= gain;
        scale *= 2;
    }
    return sum / total;
}

CellDistance cellNoise(float x, float y, int periodX, int periodY, uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    CellDistance best{1e9f, 1e9f, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int cx = wrapIndex(ix + i, periodX), cy = wrapIndex(iy + j, periodY);
            // Hashes use the wrapped cell, but the point is placed from the unwrapped one, so the
            // points repeat with the period. Searching the 3 x 3 neighbourhood keeps f1 as the
            // nearest distance, f2 as the second nearest and cellHash for the nearest cell.
            float px = float(ix + i) + hashUnit(uint32_t(cx), uint32_t(cy), 1, seed);
            float py = float(iy + j) + hashUnit(uint32_t(cx), uint32_t(cy), 2, seed);
            float d = std::hypot(px - x, py - y);
            if (d < best.f1) {
                best.f2 = best.f1;
                best.f1 = d;
                best.cellHash = hashInts(uint32_t(cx), uint32_t(cy), 3, seed);
            } else if (d < best.f2) {
                best.f2 = d;
            }
        }
    return best;
}

uint32_t Random::next()
{
    // A 64-bit linear congruential step, then an output permutation: an xor-shift and a rotate by
    // the state's top 5 bits. The & 31 keeps the left shift below 32 when rot is 0.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t x = uint32_t(((state >> 18) ^ state) >> 27);
    uint32_t rot = uint32_t(state >> 59);
    return (x >> rot) | (x << ((32 - rot) & 31));
}

float Random::unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }
float Random::range(float lo, float hi) { return lo + (hi - lo) * unit(); }

float smoothstep(float edge0, float edge1, float x)
{
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

#pragma once
// Deterministic hashing and noise. Every noise function can wrap around: a
// period of N lattice cells makes the pattern repeat every N units, so
// textures tile and the panorama closes into a ring. A period of 0 means no
// wrap.

#include <cstdint>

uint32_t hashInts(uint32_t a, uint32_t b, uint32_t c, uint32_t seed);
// Uniform in [0, 1).
float hashUnit(uint32_t a, uint32_t b, uint32_t c, uint32_t seed);

// Gradient noise, about -1..1.
float gradientNoise(float x, float y, int periodX, int periodY, uint32_t seed);

// Sum of octaves; octave k samples at 2^k times the frequency with 2^k times
// the period, weighted gain^k; normalised to about -1..1.
float fractalNoise(float x, float y, int periodX, int periodY, int octaves, float gain, uint32_t seed);

// Ridged variant, 0..1 with sharp crests.
float ridgedNoise(float x, float y, int periodX, int periodY, int octaves, float gain, uint32_t seed);

// Cellular noise: distances to the nearest and second-nearest feature point
// (one per cell), and the nearest cell's own hash.
struct CellDistance {
    float f1;
    float f2;
    uint32_t cellHash;
};
CellDistance cellNoise(float x, float y, int periodX, int periodY, uint32_t seed);

// A small deterministic generator for scattering things.
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t next();
    float unit();                       // [0, 1)
    float range(float lo, float hi);    // [lo, hi)
};

float smoothstep(float edge0, float edge1, float x);
float clamp01(float x);

#pragma once
// Float pictures and their 8-bit PNG output. Colours are display values,
// 0 to 1 per channel (values above 1 clip); quantising adds a small
// triangular dither so that smooth gradients never show bands.

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(float s, Rgb a) { return a * s; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb& operator+=(Rgb& a, Rgb b) { return a = a + b; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
inline float luminance(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// A colour from 0xRRGGBB.
Rgb hexColour(uint32_t rgb);

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    // Coverage 0..1 for pictures with a transparent colour; empty otherwise.
    std::vector<float> alpha;

    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    Rgb& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgb& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// 8-bit RGB (or RGBA) bytes, row by row.
struct Bytes8 {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> data;
};

// Quantises with a deterministic triangular dither of +-1 step.
Bytes8 quantise(const Canvas& canvas, uint32_t seed);

// Quantises a picture with a transparent colour: pixels whose coverage is below
// one half become exactly `key`; no other pixel is allowed to equal it.
Bytes8 quantiseKeyed(const Canvas& canvas, uint32_t key, uint32_t seed);

// Quantises a picture with coverage into RGBA: colours dithered as above,
// coverage rounded to the alpha channel; clear pixels become all zero.
Bytes8 quantiseWithAlpha(const Canvas& canvas, uint32_t seed);

// Writes 8-bit RGB or RGBA. Returns false (and says why on stderr) on failure.
bool writePng(const std::string& path, const Bytes8& image);
bool readPng(const std::string& path, Bytes8& image, int channels);

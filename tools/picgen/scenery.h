#pragma once
// Shared pieces of the show's summer world, so that every picture uses the
// same palette and the same sun, sea, sand and silhouettes.

#include <cstdint>
#include <functional>
#include <vector>

#include "canvas.h"

namespace palette {
inline const Rgb NIGHT_TOP = hexColour(0x070B2A);
inline const Rgb NIGHT_MID = hexColour(0x1B1650);
inline const Rgb DUSK_GLOW = hexColour(0x8A2F7A);
inline const Rgb DAY_TOP = hexColour(0x1F5FB8);
inline const Rgb DAY_HORIZON = hexColour(0xA9DDF2);
inline const Rgb SUNSET_TOP = hexColour(0x2A1A5E);
inline const Rgb SUNSET_MID = hexColour(0xC2457A);
inline const Rgb SUNSET_LOW = hexColour(0xFF9A4A);
inline const Rgb SUN_CORE = hexColour(0xFFF4C8);
inline const Rgb SEA_DEEP = hexColour(0x0B3D78);
inline const Rgb SEA_SHALLOW = hexColour(0x1BA7A8);
inline const Rgb SAND_LIGHT = hexColour(0xF4D9A0);
inline const Rgb SAND_DARK = hexColour(0xC99A5B);
inline const Rgb CORAL = hexColour(0xFF6F61);
inline const Rgb LEMON = hexColour(0xFFD84A);
inline const Rgb TURQUOISE = hexColour(0x2EC4B6);
inline const Rgb LAVENDER = hexColour(0xD8CCFF);
inline const Rgb SILHOUETTE = hexColour(0x1A0F24);
}  // namespace palette

// Shapes for silhouettes, tested point by point and supersampled.
struct Capsule {
    float ax, ay, bx, by;  // segment
    float ra, rb;          // radius at a and at b
};
struct Disc {
    float cx, cy, r;
};
struct Polygon {
    std::vector<float> xs, ys;
};

struct Silhouette {
    std::vector<Capsule> capsules;
    std::vector<Disc> discs;
    std::vector<Polygon> polygons;

    bool inside(float x, float y) const;
    // Fraction of the pixel square at (px, py) covered, from 4 x 4 samples.
    float coverage(int px, int py) const;
    // For each pixel of the rectangle, which of its 4 x 4 samples lie inside
    // (bit 4 * row + column); built shape by shape, so large shapes stay fast.
    std::vector<uint16_t> sampleMasks(int x0, int y0, int width, int height) const;
    // Bounding box (inclusive pixel range), for drawing.
    void bounds(int& x0, int& y0, int& x1, int& y1) const;
    void append(const Silhouette& other);
};

// A palm: a curved trunk from (baseX, baseY) up `height` pixels, leaning by
// `lean` pixels at the top, with drooping fronds.
struct PalmTree {
    Silhouette trunk;
    Silhouette crown;
};
PalmTree palmTree(float baseX, float baseY, float height, float lean, uint32_t seed);
// A standing person: feet at (x, groundY), `height` pixels tall; armPose
// 0 = arms down, 1 = one arm waving up, 2 = both up (cheering).
Silhouette person(float x, float groundY, float height, int armPose, float lean);
// A beach umbrella pole and canopy (canopy is returned separately for stripes).
Silhouette umbrellaPole(float x, float groundY, float height);
Silhouette umbrellaCanopy(float x, float groundY, float height, float radius);
// A gull: a small "m" shape.
Silhouette gull(float x, float y, float span);

// Paints a silhouette in a flat colour, antialiased; alphaOut (if not null)
// receives the coverage as opacity.
void paintSilhouette(Canvas& canvas, const Silhouette& shape, Rgb colour, float opacity = 1.0f);

// A soft additive glow: colour * intensity * falloff(distance / radius).
// Paints a silhouette with a colour that varies from pixel to pixel.
void paintShaded(Canvas& canvas, const Silhouette& shape, const std::function<Rgb(int, int)>& colourAt);

void addGlow(Canvas& canvas, float cx, float cy, float radius, Rgb colour, float intensity);

// The beach under a sky, shared by the band backgrounds, the final picture and
// the panorama so that they look like one place. Noise along x uses whole
// numbers of cells across `width`, so with `wrap` the view closes into a ring.
struct BeachLook {
    int width = 320;
    bool wrap = false;
    float horizon = 112;   // sea meets sky
    float shore = 168;     // sea meets sand
    float sunX = 160, sunY = 90, sunRadius = 14;
    float sunset = 0;      // 0 midday .. 1 sunset
    float cloudCover = 0.5f;
    float glow = 0.55f;    // strength of the haze around the sun
    uint32_t seed = 1;
};

Rgb beachSky(const BeachLook& look, float x, float y);
Rgb beachSea(const BeachLook& look, float x, float y);
Rgb beachSand(const BeachLook& look, float x, float y);
// Sky, sea or sand, whichever lies at (x, y).
Rgb beachAt(const BeachLook& look, float x, float y);
// Noise along a wrapped x: `cells` whole cells across the look's width.
float beachNoise(const BeachLook& look, float x, float y, int cells, float cellHeight, int octaves, uint32_t seed);

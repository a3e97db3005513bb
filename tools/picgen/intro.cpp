// The opening: a stadium at nightfall before the ceremony (A) and the moment
// it begins, with fireworks and a cheering crowd (B). The sky between x 30
// and 200, y 70 and 170 stays calm for the captions.

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

namespace {

// Canvas size of the opening pictures; the spark clipping below and every layout coordinate in
// this file assume 320 x 240 with y growing downwards.
constexpr int W = 320;
constexpr int H = 240;

// Y of the top of the stadium bowl at column x, a parabola that is lowest in the middle and rises
// towards both ends: x 160 gives 186, x 0 and x 320 give 166, x 22 gives about 171.1.
float stadiumRim(float x)
{
    float u = (x - 160.0f) / 160.0f;
    return 186.0f - 20.0f * u * u;
}

// A searchlight beam from (sx, sy) towards angle a (radians, 0 = up).
float beam(float x, float y, float sx, float sy, float a, float width)
{
    // dy is positive above the source because y grows downwards, so a beam only lights pixels
    // higher than its foot. atan2(dx, dy) measures the angle from straight up, positive to the
    // right. The beam widens with distance (1.2 times at 100 pixels) and fades as exp(-dist /
    // 260).
    float dx = x - sx, dy = sy - y;
    if (dy <= 0)
        return 0;
    float ang = std::atan2(dx, dy) - a;
    float dist = std::hypot(dx, dy);
    float w = width * (1.0f + 0.002f * dist);
    float core = std::exp(-(ang * ang) / (w * w));
    return core * std::exp(-dist / 260.0f);
}

void addSpark(Canvas& c, float x, float y, float r, Rgb colour)
{
    // Only a box of three radii plus a pixel around the centre is touched, clipped to the canvas;
    // beyond that exp(-9) adds next to nothing. The spark is added, not blended, so overlapping
    // sparks keep brightening with no clamp here.
    int x0 = std::max(0, int(x - r * 3) - 1), x1 = std::min(W - 1, int(x + r * 3) + 1);
    int y0 = std::max(0, int(y - r * 3) - 1), y1 = std::min(H - 1, int(y + r * 3) + 1);
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            float d2 = ((float(px) + 0.5f - x) * (float(px) + 0.5f - x) + (float(py) + 0.5f - y) * (float(py) + 0.5f - y)) / (r * r);
            c.at(px, py) += colour * std::exp(-d2);
        }
}

// Each burst is reproducible from its seed, and the rnd calls must stay in this order: any added
// or moved draw changes every later particle.
void drawFirework(Canvas& c, float cx, float cy, float radius, Rgb colour, uint32_t seed, int particles)
{
    Random rnd(seed);
    addGlow(c, cx, cy, radius * 0.9f, colour * 0.35f, 0.5f);
    for (int i = 0; i < particles; ++i) {
        // Particles take evenly spaced slots around the circle, each jittered by up to 0.3 of a
        // slot.
        float a = 6.2831853f * (float(i) + rnd.range(-0.3f, 0.3f)) / float(particles);
        float reach = radius * rnd.range(0.75f, 1.05f);
        Rgb tint = mix(colour, palette::SUN_CORE, rnd.range(0.0f, 0.35f));
        const int steps = 26;
        for (int s = 0; s <= steps; ++s) {
            float t = float(s) / steps;
            float px = cx + std::sin(a) * reach * t;
            // The 0.25 * radius * t² term makes every trail droop downwards as it travels, and
            // heat = t² keeps the trail faint near the centre and brightest at its tip.
            float py = cy - std::cos(a) * reach * t + 0.25f * radius * t * t;
            float heat = t * t;
            addSpark(c, px, py, 0.55f + 0.3f * t, tint * (0.05f + 0.35f * heat));
        }
        // The head sits where the trail's last step (t = 1) ends, including the full droop.
        float hx = cx + std::sin(a) * reach, hy = cy - std::cos(a) * reach + 0.25f * radius;
        addSpark(c, hx, hy, 0.9f, mix(tint, palette::SUN_CORE, 0.6f) * 1.2f);
        // A few embers falling below the burst.
        if (i % 3 == 0)
            addSpark(c, hx + rnd.range(-2, 2), hy + rnd.range(4, 12), 0.6f, tint * 0.4f);
    }
}

}  // namespace

Canvas drawIntroPicture(bool ceremonyStarted)
{
    // Layers go in a fixed order: sky, stars, beams, fireworks, then the stadium, which paints
    // over anything below its rim, then masts and crowd. Each random layer uses a different seed
    // for A and B, so the two pictures do not share star, flash or crowd positions.
    Canvas c(W, H);
    const bool b = ceremonyStarted;

    // Night sky with a glow rising from the stadium, and faint drifting haze.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Dividing by 190 rather than H makes the sky gradient end near the rim; the glow
            // starts at y ≈ 85.5 (0.45 × 190).
            float fy = float(y) / 190.0f;
            Rgb sky = mix(palette::NIGHT_TOP, palette::NIGHT_MID, smoothstep(0.0f, 0.8f, fy));
            float glow = smoothstep(0.45f, 1.0f, fy);
            Rgb glowColour = b ? mix(palette::DUSK_GLOW, palette::SUNSET_LOW, 0.35f) : palette::DUSK_GLOW;
            sky = mix(sky, glowColour, glow * (b ? 0.85f : 0.7f));
            float haze = fractalNoise(float(x) / 90.0f, float(y) / 40.0f, 0, 0, 5, 0.55f, 41);
            sky = sky * (1.0f + 0.18f * haze);
            c.at(x, y) = sky;
        }

    // Stars, sparser where the captions go.
    Random stars(b ? 77 : 76);
    // The star box (25..205, 65..175) is a little wider than the caption area, and only stars with
    // brightness of at least 0.8 survive inside it. A skipped star also skips its tint draw, so
    // later stars move when this rule changes.
    for (int i = 0; i < 260; ++i) {
        float x = stars.range(0, W), y = stars.range(0, 150);
        float brightness = stars.unit();
        bool calm = x > 25 && x < 205 && y > 65 && y < 175;
        if (calm && brightness < 0.8f)
            continue;
        // Stars dim to nothing between y 90 and 150, where the glow takes over.
        float fadeLow = 1.0f - smoothstep(90.0f, 150.0f, y);
        Rgb tint = mix(palette::LAVENDER, palette::SUN_CORE, stars.unit());
        addSpark(c, x, y, 0.45f + 0.35f * brightness, tint * (0.25f + 0.7f * brightness * brightness) * fadeLow);
    }

    // Searchlights sweeping up from the stadium.
    struct Light {
        float x, angle, width;
        uint32_t colour;
    };
    const Light lightsBefore[] = {{22, 0.28f, 0.035f, 0xBFD8FF}, {298, -0.32f, 0.035f, 0xBFD8FF}, {250, -0.05f, 0.03f, 0xD8CCFF}};
    const Light lightsDuring[] = {{22, 0.18f, 0.04f, 0xFFB0E0}, {298, -0.22f, 0.04f, 0xFFD890}, {250, 0.12f, 0.035f, 0xB0FFF0},
                                  {60, -0.35f, 0.03f, 0xD8CCFF}, {210, 0.42f, 0.03f, 0xFFB090}};
    const Light* lights = b ? lightsDuring : lightsBefore;
    // The counts must match the sizes of the two arrays above; a larger count would read past
    // lightsBefore.
    int lightCount = b ? 5 : 3;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb add;
            for (int i = 0; i < lightCount; ++i) {
                // Each beam starts 4 pixels above the rim at its own x, for example at x 22 from
                // about y 167.1.
                float v = beam(float(x), float(y), lights[i].x, stadiumRim(lights[i].x) - 4, lights[i].angle, lights[i].width);
                add += hexColour(lights[i].colour) * (0.35f * v);
            }
            c.at(x, y) += add;
        }

    // Fireworks only appear in picture B; each has its own seed so the bursts differ.
    if (b) {
        drawFirework(c, 258, 58, 46, palette::CORAL, 5, 64);
        drawFirework(c, 96, 34, 30, palette::TURQUOISE, 6, 44);
        drawFirework(c, 240, 140, 26, palette::LEMON, 7, 40);
        drawFirework(c, 16, 40, 18, hexColour(0xC080FF), 8, 30);
        drawFirework(c, 175, 22, 14, palette::LAVENDER, 9, 26);
    }

    // The stadium: a dark bowl with lit tiers full of flashing cameras.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float rim = stadiumRim(float(x));
            // d is the distance in pixels below the rim; cover ramps from 0 at d = -1 to 1 at d =
            // 0 to soften the rim edge.
            float d = float(y) - rim;
            if (d < -1)
                continue;
            float cover = clamp01(d + 1);
            // Tiers repeat every 7 pixels; a tier is lit roughly between 1.5 and 4.5 pixels into
            // its period. Just above the rim fmod gives a negative tier, so band is 0 there.
            float tier = std::fmod(d, 7.0f);
            float band = smoothstep(0.0f, 1.5f, tier) * (1 - smoothstep(4.5f, 6.5f, tier));
            Rgb base = mix(hexColour(0x140C26), hexColour(0x2A1640), band);
            float speckle = fractalNoise(float(x) / 3.0f, float(y) / 2.0f, 0, 0, 2, 0.5f, 91);
            base = base * (0.8f + 0.35f * speckle);
            // Light from the field inside the bowl spills over the rim.
            float spill = std::exp(-d / 5.0f) * (b ? 0.55f : 0.35f);
            base += (b ? hexColour(0xFFB070) : hexColour(0x9AA8FF)) * spill;
            Rgb& p = c.at(x, y);
            p = mix(p, base, cover);
        }
    Random flashes(b ? 301 : 300);
    for (int i = 0; i < (b ? 520 : 220); ++i) {
        float x = flashes.range(0, W);
        float rim = stadiumRim(x);
        // Flashes stay between 2 pixels under the rim at their own x and y 222, so none land in
        // the sky.
        float y = flashes.range(rim + 2, 222);
        Rgb tint = mix(hexColour(0xFFFFFF), b ? palette::LEMON : palette::LAVENDER, flashes.unit());
        addSpark(c, x, y, 0.45f, tint * flashes.range(0.2f, b ? 0.95f : 0.6f));
    }

    // Floodlight masts at both ends.
    for (int side = 0; side < 2; ++side) {
        float mx = side == 0 ? 8.0f : 312.0f;
        Silhouette mast;
        // The pole runs from the rim up to y 36, where the 18-pixel-wide lamp head spans y 24 to
        // 36.
        mast.capsules.push_back({mx, stadiumRim(mx), mx, 36, 1.3f, 1.0f});
        mast.polygons.push_back({{mx - 9, mx + 9, mx + 9, mx - 9}, {24, 24, 36, 36}});
        paintSilhouette(c, mast, hexColour(0x0C0818));
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 4; ++k)
                addSpark(c, mx - 6.5f + float(k) * 4.3f, 27.5f + float(r) * 5.0f, 1.1f, hexColour(0xFFF6E0) * 1.6f);
        addGlow(c, mx, 30, 10, hexColour(0xFFE8C0), 0.35f);
    }

    // The audience in front: heads and shoulders, arms raised when it begins.
    Random crowd(b ? 911 : 910);
    Silhouette people;
    // Random spacing of 11 to 17 pixels from x -6 to past W + 10 lets the crowd run off both
    // edges. The draws per figure (spacing, height, pose, offset, last argument) must keep this
    // order to keep the same crowd.
    for (float x = -6; x < W + 10; x += crowd.range(11, 17)) {
        float h = crowd.range(70, 92);
        int pose = 0;
        if (b)
            pose = crowd.unit() < 0.55f ? 2 : 1;
        else
            pose = crowd.unit() < 0.12f ? 1 : 0;
        people.append(person(x, 240 + h * 0.5f + crowd.range(-4, 4), h, pose, crowd.range(-3, 3)));
    }
    paintSilhouette(c, people, hexColour(0x08040E));
    // Rim light on the crowd from the field.
    for (int y = 200; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // A pixel gets rim light when its centre is inside a figure but the point 1.5 pixels
            // above it is not, which lights the top edges. Only rows from 200 down are checked.
            if (y > 0 && people.inside(float(x) + 0.5f, float(y) + 0.5f) && !people.inside(float(x) + 0.5f, float(y) - 1.0f)) {
                c.at(x, y) += (b ? hexColour(0xFF9A6A) : hexColour(0x7A80D0)) * 0.45f;
            }
        }
    return c;
}

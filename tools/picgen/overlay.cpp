// Light to add onto other pictures: the sun in the upper left with its rays
// and a lens flare across the frame. Black wherever nothing shines, so adding
// it changes only where light falls. (Turned by 180 degrees it shines from the
// lower right.)

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

namespace {

// Distance function of a regular hexagon of "radius" r (centre to edge).
float hexagonDistance(float x, float y, float r)
{
    x = std::fabs(x);
    y = std::fabs(y);
    return std::max(x * 0.8660254f + y * 0.5f, y) - r;
}

}  // namespace

Canvas drawOverlayPicture()
{
    Canvas c(320, 240);
    const float sunX = 52, sunY = 40;
    const float axisX = 160 - sunX, axisY = 120 - sunY;

    struct Ghost {
        float t, radius;
        uint32_t colour;
        float strength;
        bool hexagon;
    };
    const Ghost ghosts[] = {
        {0.35f, 7, 0xFFD070, 0.30f, true},   {0.55f, 14, 0x60E0D0, 0.16f, true},  {0.8f, 5, 0xFFFFFF, 0.25f, false},
        {1.25f, 22, 0xB080FF, 0.10f, true},  {1.45f, 9, 0xFF8060, 0.22f, true},   {1.7f, 34, 0x40C0B0, 0.07f, false},
        {1.9f, 12, 0xFFE080, 0.18f, true},   {2.1f, 4, 0xFFFFFF, 0.35f, false},
    };

    Random dust(44);
    struct Mote {
        float x, y, r, s;
    };
    Mote motes[40];
    for (Mote& m : motes)
        m = {dust.range(0, 320), dust.range(0, 240), dust.range(1.5f, 5.0f), dust.range(0.02f, 0.07f)};

    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float dx = px - sunX, dy = py - sunY;
            float dist = std::hypot(dx, dy);
            float angle = std::atan2(dy, dx);
            Rgb light;

            // Core and halo.
            light += hexColour(0xFFFBEA) * (1.6f * std::exp(-dist * dist / 60.0f));
            light += hexColour(0xFFC878) * (0.55f * std::exp(-dist / 22.0f));
            light += hexColour(0xFF7A50) * (0.16f * std::exp(-dist / 70.0f));

            // Star rays: twelve long thin streaks of differing length.
            float rays = 0;
            for (int k = 0; k < 12; ++k) {
                float a = float(k) * 0.5235988f + 0.13f;
                float d = std::remainder(angle - a, 6.2831853f);
                float across = std::fabs(d) * dist;
                float length = (k % 3 == 0) ? 190.0f : (k % 3 == 1 ? 90.0f : 55.0f);
                rays += std::exp(-across * across / 1.6f) * std::exp(-dist / length);
            }
            // Fine radial streaks from noise.
            float streak = gradientNoise(angle * 40.0f / 6.2831853f, 0.5f, 40, 0, 7);
            rays += 0.35f * std::max(0.0f, streak) * std::exp(-dist / 60.0f);
            light += hexColour(0xFFEFD0) * (0.8f * rays);

            // A faint rainbow ring around the sun.
            float ring = std::exp(-std::pow((dist - 96.0f) / 7.0f, 2.0f));
            float hue = (dist - 96.0f) / 14.0f + 0.5f;
            Rgb rainbow = {clamp01(1.5f - std::fabs(hue - 0.0f) * 2.0f), clamp01(1.5f - std::fabs(hue - 0.5f) * 2.0f),
                           clamp01(1.5f - std::fabs(hue - 1.0f) * 2.0f)};
            light += rainbow * (0.10f * ring);

            // Ghosts along the line through the centre of the frame.
            for (const Ghost& g : ghosts) {
                float gx = px - (sunX + axisX * g.t), gy = py - (sunY + axisY * g.t);
                float d = g.hexagon ? hexagonDistance(gx, gy, g.radius) : std::hypot(gx, gy) - g.radius;
                float body = 1.0f - smoothstep(-1.5f, 1.0f, d);
                float edge = std::exp(-d * d / 2.0f);
                light += hexColour(g.colour) * (g.strength * (0.6f * body + 0.8f * edge));
            }

            // Floating motes of light.
            for (const Mote& m : motes) {
                float d = std::hypot(px - m.x, py - m.y) - m.r;
                light += hexColour(0xFFE8C8) * (m.s * (1.0f - smoothstep(-1.0f, 0.8f, d)));
            }
            c.at(x, y) = light;
        }
    return c;
}

// The program's icon: the closing picture's sunset in a rounded square, the
// sun sinking into the sea with a palm leaning over it. It is drawn once at
// 512 x 512 and averaged down to each size, so every size shows the same
// picture.

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

namespace {

constexpr int MASTER = 512;
// The design works in a 256-unit square; the master holds 2 x 2 pixels a unit.
constexpr float SCALE = float(MASTER) / 256.0f;

// Coverage of the pixel at (px, py) by a rounded square `inset` from the edges
// of the master with corners of radius `radius`, from 4 x 4 samples.
float roundedSquareCoverage(int px, int py, float inset, float radius)
{
    const float lo = inset + radius, hi = float(MASTER) - inset - radius;
    int inside = 0;
    for (int s = 0; s < 16; ++s) {
        float x = float(px) + (float(s & 3) + 0.5f) / 4.0f;
        float y = float(py) + (float(s >> 2) + 0.5f) / 4.0f;
        float dx = std::max({lo - x, 0.0f, x - hi});
        float dy = std::max({lo - y, 0.0f, y - hi});
        inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
    }
    return float(inside) / 16.0f;
}

Canvas drawMaster()
{
    Canvas c(MASTER, MASTER);
    c.alpha.assign(c.pixels.size(), 0.0f);
    BeachLook look;
    look.width = 256;
    look.horizon = 150;
    look.shore = 206;
    look.sunset = 1.0f;
    look.sunX = 92;
    look.sunY = 142;
    look.sunRadius = 34;
    look.glow = 0.35f;
    look.cloudCover = 0.55f;
    look.seed = 9;
    for (int y = 0; y < MASTER; ++y)
        for (int x = 0; x < MASTER; ++x)
            c.at(x, y) = beachAt(look, (float(x) + 0.5f) / SCALE, (float(y) + 0.5f) / SCALE);
    // The sun's path on the sea, broken by the swell.
    for (int y = int(look.horizon * SCALE); y < int(look.shore * SCALE); ++y)
        for (int x = 0; x < MASTER; ++x) {
            float ux = (float(x) + 0.5f) / SCALE, uy = (float(y) + 0.5f) / SCALE;
            float t = (uy - look.horizon) / (look.shore - look.horizon);
            float dx = (ux - look.sunX) / (22.0f + 34.0f * t);
            float swell = gradientNoise(ux / 7.0f, uy / 1.6f, 0, 0, 13);
            c.at(x, y) += hexColour(0xFFC060) * (std::exp(-dx * dx) * smoothstep(0.1f, 0.6f, swell) * 0.9f);
        }

    // A palm from the lower right corner leaning over the sun, and two gulls.
    const Rgb ink = hexColour(0x1C0C22);
    Silhouette scene;
    PalmTree palm = palmTree(262 * SCALE, 292 * SCALE, 176 * SCALE, -46 * SCALE, 5);
    scene.append(palm.trunk);
    scene.append(palm.crown);
    scene.append(gull(60 * SCALE, 78 * SCALE, 22 * SCALE));
    scene.append(gull(84 * SCALE, 64 * SCALE, 15 * SCALE));
    paintSilhouette(c, scene, ink);

    // Cut out the rounded square; a thin darker rim keeps it apart from light
    // panels.
    const float inset = 10 * SCALE, radius = 44 * SCALE, rim = 2.5f * SCALE;
    for (int y = 0; y < MASTER; ++y)
        for (int x = 0; x < MASTER; ++x) {
            float outer = roundedSquareCoverage(x, y, inset, radius);
            float inner = roundedSquareCoverage(x, y, inset + rim, radius - rim);
            Rgb& p = c.at(x, y);
            p = mix(p * 0.45f, p, inner);
            c.alpha[size_t(y) * MASTER + size_t(x)] = outer;
        }
    return c;
}

// Averages the master down to size x size, weighting colours by coverage so
// that the transparent surround does not darken the edge.
Canvas downscale(const Canvas& master, int size)
{
    Canvas out(size, size);
    out.alpha.assign(out.pixels.size(), 0.0f);
    const double step = double(master.width) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            Rgb sum;
            double weight = 0, area = 0;
            for (int my = int(y0); my < int(std::ceil(y1)); ++my)
                for (int mx = int(x0); mx < int(std::ceil(x1)); ++mx) {
                    double wx = std::min<double>(mx + 1, x1) - std::max<double>(mx, x0);
                    double wy = std::min<double>(my + 1, y1) - std::max<double>(my, y0);
                    double a = master.alpha[size_t(my) * size_t(master.width) + size_t(mx)];
                    sum += master.at(mx, my) * float(wx * wy * a);
                    weight += wx * wy * a;
                    area += wx * wy;
                }
            out.at(x, y) = weight > 0 ? sum * float(1.0 / weight) : Rgb{};
            out.alpha[size_t(y) * size_t(size) + size_t(x)] = float(weight / area);
        }
    return out;
}

}  // namespace

Canvas drawIcon(int size)
{
    static const Canvas master = drawMaster();
    return downscale(master, size);
}

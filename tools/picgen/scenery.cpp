/*
 * Shapes made of discs, tapered capsules and polygons are united into a Silhouette, rasterised on
 * a 4×4 grid of subsamples per pixel and blended into a Canvas by the fraction covered, which also
 * raises alpha when the canvas has an alpha array. The builders for palms, people, umbrellas and
 * gulls return such silhouettes in canvas coordinates. The beach functions colour one point from a
 * BeachLook: beachAt picks sky above the horizon, sea down to the foam line and sand below. Every
 * texture among them goes through beachNoise, which spreads noise cells over the look's width and
 * wraps them when the look is a ring.
 */
#include "scenery.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "noise.h"

namespace {

// Projects the point onto segment a–b with t clamped to 0..1, then compares the distance with the
// radius interpolated from ra to rb at that t. Example: a = (0,0), b = (10,0), ra = 2, rb = 1,
// point (5, 1.4): t = 0.5, r = 1.5, distance 1.4, so inside. A zero-length segment acts as a disc
// of radius ra.
bool insideCapsule(const Capsule& c, float x, float y)
{
    float dx = c.bx - c.ax, dy = c.by - c.ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp(((x - c.ax) * dx + (y - c.ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    float px = c.ax + dx * t - x, py = c.ay + dy * t - y;
    float r = c.ra + (c.rb - c.ra) * t;
    return px * px + py * py <= r * r;
}

// Even-odd crossing test that counts the edges crossing row y to the right of x. The comparison ys
// > y treats a vertex lying exactly on the row as below it, which keeps the parity right at
// vertices and skips horizontal edges. An empty polygon gives false; xs and ys must be the same
// length.
bool insidePolygon(const Polygon& p, float x, float y)
{
    bool in = false;
    size_t n = p.xs.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if ((p.ys[i] > y) != (p.ys[j] > y)) {
            float xc = p.xs[j] + (p.xs[i] - p.xs[j]) * (y - p.ys[j]) / (p.ys[i] - p.ys[j]);
            if (x < xc)
                in = !in;
        }
    }
    return in;
}

}  // namespace

// Union of all parts: true as soon as any disc, capsule or polygon contains the point.
bool Silhouette::inside(float x, float y) const
{
    for (const Disc& d : discs)
        if ((x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= d.r * d.r)
            return true;
    for (const Capsule& c : capsules)
        if (insideCapsule(c, x, y))
            return true;
    for (const Polygon& p : polygons)
        if (insidePolygon(p, x, y))
            return true;
    return false;
}

// Fraction of a 4×4 grid of points at offsets (i + 0.5)/4 that lies inside; 6 hits give 0.375.
// sampleMasks tests the same points.
float Silhouette::coverage(int px, int py) const
{
    int hits = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if (inside(float(px) + (float(i) + 0.5f) / 4.0f, float(py) + (float(j) + 0.5f) / 4.0f))
                ++hits;
    return float(hits) / 16.0f;
}

// One 16-bit mask per pixel of the width × height region at (x0, y0), where bit k is the grid
// point at column k & 3, row k >> 2. Each part stamps only its bounding box clipped to the region,
// and bits are ORed, so overlapping parts count once and a mask's popcount matches what coverage
// returns for that pixel.
std::vector<uint16_t> Silhouette::sampleMasks(int x0, int y0, int width, int height) const
{
    std::vector<uint16_t> masks(size_t(width) * size_t(height), 0);
    auto stamp = [&](float bx0, float by0, float bx1, float by1, auto&& inside) {
        int px0 = std::max(x0, int(std::floor(bx0))), py0 = std::max(y0, int(std::floor(by0)));
        int px1 = std::min(x0 + width - 1, int(std::ceil(bx1))), py1 = std::min(y0 + height - 1, int(std::ceil(by1)));
        for (int py = py0; py <= py1; ++py)
            for (int px = px0; px <= px1; ++px) {
                uint16_t& m = masks[size_t(py - y0) * size_t(width) + size_t(px - x0)];
                // A full pixel needs no further tests; bits already set are skipped below as well.
                if (m == 0xFFFF)
                    continue;
                for (int k = 0; k < 16; ++k)
                    if (!(m & (1u << k)) && inside(float(px) + (float(k & 3) + 0.5f) / 4.0f, float(py) + (float(k >> 2) + 0.5f) / 4.0f))
                        m = uint16_t(m | (1u << k));
            }
    };
    for (const Disc& d : discs)
        stamp(d.cx - d.r, d.cy - d.r, d.cx + d.r, d.cy + d.r,
              [&](float x, float y) { return (x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= d.r * d.r; });
    for (const Capsule& c : capsules) {
        // The box uses the larger radius at both ends, enough whichever way the capsule tapers.
        float r = std::max(c.ra, c.rb);
        stamp(std::min(c.ax, c.bx) - r, std::min(c.ay, c.by) - r, std::max(c.ax, c.bx) + r, std::max(c.ay, c.by) + r,
              [&](float x, float y) { return insideCapsule(c, x, y); });
    }
    for (const Polygon& p : polygons) {
        float a = *std::min_element(p.xs.begin(), p.xs.end()), b = *std::min_element(p.ys.begin(), p.ys.end());
        float c = *std::max_element(p.xs.begin(), p.xs.end()), d = *std::max_element(p.ys.begin(), p.ys.end());
        stamp(a, b, c, d, [&](float x, float y) { return insidePolygon(p, x, y); });
    }
    return masks;
}

// Integer box around all parts, padded by one pixel on every side. With no parts the box stays
// inverted (x0 near 1e9, x1 near -1e9), which the paint functions treat as nothing to draw.
void Silhouette::bounds(int& x0, int& y0, int& x1, int& y1) const
{
    float a = 1e9f, b = 1e9f, c = -1e9f, d = -1e9f;
    auto grow = [&](float x, float y, float r) {
        a = std::min(a, x - r);
        b = std::min(b, y - r);
        c = std::max(c, x + r);
        d = std::max(d, y + r);
    };
    for (const Disc& q : discs)
        grow(q.cx, q.cy, q.r);
    for (const Capsule& q : capsules) {
        grow(q.ax, q.ay, q.ra);
        grow(q.bx, q.by, q.rb);
    }
    for (const Polygon& p : polygons)
        for (size_t i = 0; i < p.xs.size(); ++i)
            grow(p.xs[i], p.ys[i], 0);
    x0 = int(std::floor(a)) - 1;
    y0 = int(std::floor(b)) - 1;
    x1 = int(std::ceil(c)) + 1;
    y1 = int(std::ceil(d)) + 1;
}

void Silhouette::append(const Silhouette& other)
{
    capsules.insert(capsules.end(), other.capsules.begin(), other.capsules.end());
    discs.insert(discs.end(), other.discs.begin(), other.discs.end());
    polygons.insert(polygons.end(), other.polygons.begin(), other.polygons.end());
}

// Trunk and crown come back as separate silhouettes so the caller can shade each differently;
// every size scales with height, and seed fixes the fronds' jitter.
PalmTree palmTree(float baseX, float baseY, float height, float lean, uint32_t seed)
{
    PalmTree palm;
    Silhouette& trunk = palm.trunk;
    Silhouette& crown = palm.crown;
    Random rnd(seed);
    // Trunk: a quadratic curve in short tapered segments, slightly ringed.
    const int segments = 18;
    float topX = baseX + lean, topY = baseY - height;
    // The Bézier's control point sits 55% up but takes only 10% of the lean, so the trunk rises
    // almost upright and bends over near the crown.
    float ctrlX = baseX + lean * 0.1f, ctrlY = baseY - height * 0.55f;
    float prevX = baseX, prevY = baseY;
    for (int i = 1; i <= segments; ++i) {
        float t = float(i) / segments;
        float u = 1 - t;
        float x = u * u * baseX + 2 * u * t * ctrlX + t * t * topX;
        float y = u * u * baseY + 2 * u * t * ctrlY + t * t * topY;
        // The radius tapers linearly from 0.042 to 0.024 of the height, r0 and r1 meeting at each
        // joint; for height 120 that is 5.0 at the base and 2.9 at the top.
        float r0 = height * (0.042f - 0.018f * float(i - 1) / segments);
        float r1 = height * (0.042f - 0.018f * t);
        // Every second segment ends 7% narrower, which gives the ringed look.
        trunk.capsules.push_back({prevX, prevY, x, y, r0, r1 * (i % 2 ? 1.0f : 0.93f)});
        prevX = x;
        prevY = y;
    }
    // Fronds: arching midribs with many leaflets that hang from both sides,
    // longest in the middle of the frond. Some fronds hang low, some stand up.
    const int fronds = 9;
    for (int f = 0; f < fronds; ++f) {
        // spread runs from 0 to 1 across the nine fronds, each jittered by up to a quarter of the
        // gap to its neighbour.
        float spread = (float(f) + rnd.range(-0.25f, 0.25f)) / float(fronds - 1);
        // spread 0 points right and slightly down (+0.08π, y growing downwards), 0.5 straight up,
        // 1 left and slightly down (-1.08π).
        float angle = -3.14159f * (-0.08f + 1.16f * spread);
        float length = height * rnd.range(0.45f, 0.62f);
        float droop = rnd.range(0.07f, 0.16f);
        float x = topX, y = topY;
        float dirX = std::cos(angle), dirY = std::sin(angle) - 0.25f;
        const int steps = 16;
        for (int k = 0; k < steps; ++k) {
            float t = (float(k) + 0.5f) / steps;
            float step = length / steps;
            dirY += droop;  // the frond bends under its own weight
            // Renormalising keeps each step the same length while the added droop keeps turning
            // the midrib downwards; a larger droop makes a lower-hanging frond.
            float norm = std::hypot(dirX, dirY);
            dirX /= norm;
            dirY /= norm;
            float nx = x + dirX * step, ny = y + dirY * step;
            float w = height * 0.012f * (1 - t * 0.7f);
            crown.capsules.push_back({x, y, nx, ny, w, w * 0.9f});
            // Two leaflets per side per step, angled towards the tip and hanging down.
            float leaf = height * 0.2f * std::sin(3.14159f * std::min(1.0f, 0.15f + t)) * (0.8f + 0.2f * rnd.unit());
            for (int half = 0; half < 2; ++half) {
                float bx = x + (nx - x) * (0.25f + 0.5f * float(half)), by = y + (ny - y) * (0.25f + 0.5f * float(half));
                for (int side = -1; side <= 1; side += 2) {
                    float px = -dirY * float(side), py = dirX * float(side);
                    // Direction mixes 0.75 sideways, 0.55 forward and 0.6 downward before being
                    // normalised.
                    float lx = px * 0.75f + dirX * 0.55f, ly = py * 0.75f + dirY * 0.55f + 0.6f;
                    float ln = std::hypot(lx, ly);
                    lx /= ln;
                    ly /= ln;
                    float mx = bx + lx * leaf * 0.55f, my = by + ly * leaf * 0.55f;
                    // The outer half gets an extra 0.45 downward, so each leaflet bends at its
                    // middle and thins to a fifth of its width at the tip.
                    float ex = mx + (lx * 0.7f) * leaf * 0.45f, ey = my + (ly * 0.7f + 0.45f) * leaf * 0.45f;
                    float lw = height * 0.007f;
                    crown.capsules.push_back({bx, by, mx, my, lw, lw * 0.9f});
                    crown.capsules.push_back({mx, my, ex, ey, lw * 0.9f, lw * 0.2f});
                }
            }
            x = nx;
            y = ny;
        }
    }
    // Coconuts.
    for (int c = 0; c < 3; ++c)
        crown.discs.push_back({topX + float(c - 1) * height * 0.028f, topY + height * 0.035f + float(c % 2) * height * 0.01f, height * 0.022f});
    return palm;
}

// Feet at groundY, head centred 0.91, neck 0.82 and hips 0.47 of the height above the ground; lean
// shifts the neck by its full value and the hips by 30%. armPose 0 lowers both arms, 1 raises only
// the side +1 arm, 2 raises both, and any other value acts like 0.
Silhouette person(float x, float groundY, float height, int armPose, float lean)
{
    Silhouette s;
    float h = height;
    float hipY = groundY - h * 0.47f, neckY = groundY - h * 0.82f;
    float hipX = x + lean * 0.3f, neckX = x + lean;
    s.discs.push_back({neckX + lean * 0.1f, groundY - h * 0.91f, h * 0.075f});
    s.capsules.push_back({hipX, hipY, neckX, neckY, h * 0.075f, h * 0.09f});
    s.capsules.push_back({hipX - h * 0.04f, hipY, x - h * 0.08f, groundY - h * 0.02f, h * 0.05f, h * 0.035f});
    s.capsules.push_back({hipX + h * 0.04f, hipY, x + h * 0.08f, groundY - h * 0.02f, h * 0.05f, h * 0.035f});
    float shoulderY = neckY + h * 0.03f;
    float armLen = h * 0.38f;
    for (int side = -1; side <= 1; side += 2) {
        bool up = armPose == 2 || (armPose == 1 && side == 1);
        float ex = neckX + side * (up ? h * 0.17f : h * 0.12f);
        // A raised hand ends 0.95 arm lengths above the shoulder, a lowered one 0.9 below; at
        // height 40 the arm is 15.2, so a raised hand is 14.4 rows up.
        float ey = up ? shoulderY - armLen * 0.95f : shoulderY + armLen * 0.9f;
        s.capsules.push_back({neckX + side * h * 0.07f, shoulderY, ex, ey, h * 0.035f, h * 0.028f});
    }
    return s;
}

// Leans right by 8% of its height, the same offset umbrellaCanopy takes as its centre.
Silhouette umbrellaPole(float x, float groundY, float height)
{
    Silhouette s;
    s.capsules.push_back({x, groundY, x + height * 0.08f, groundY - height, height * 0.012f, height * 0.012f});
    return s;
}

Silhouette umbrellaCanopy(float x, float groundY, float height, float radius)
{
    Silhouette s;
    Polygon p;
    float cx = x + height * 0.08f, cy = groundY - height;
    const int n = 24;
    // 25 points from angle 0 to π: x runs from cx - r to cx + r as the cosine falls, and y reaches
    // the crown at π/2.
    for (int i = 0; i <= n; ++i) {
        float a = 3.14159f * float(i) / n;
        float r = radius;
        p.xs.push_back(cx - std::cos(a) * r);
        p.ys.push_back(cy + radius * 0.22f - std::sin(a) * r * 0.55f);
    }
    // Scalloped rim.
    for (int i = 0; i < 8; ++i) {
        float t = 1.0f - (float(i) + 0.5f) / 8.0f;
        float px = cx - radius + 2 * radius * (1 - t);
        p.xs.push_back(px);
        p.ys.push_back(cy + radius * 0.22f + radius * 0.06f);
    }
    s.polygons.push_back(p);
    return s;
}

// An M of four capsules: tips at ±0.5 span and 0.05 span above y, bends at ±0.22 span and 0.2 span
// above, the body at (x, y). Thickness 0.045 span thins to 0.6 of that at the tips and widens to
// 1.2 at the body.
Silhouette gull(float x, float y, float span)
{
    Silhouette s;
    float t = span * 0.045f;
    s.capsules.push_back({x - span * 0.5f, y - span * 0.05f, x - span * 0.22f, y - span * 0.2f, t * 0.6f, t});
    s.capsules.push_back({x - span * 0.22f, y - span * 0.2f, x, y, t, t * 1.2f});
    s.capsules.push_back({x, y, x + span * 0.22f, y - span * 0.2f, t * 1.2f, t});
    s.capsules.push_back({x + span * 0.22f, y - span * 0.2f, x + span * 0.5f, y - span * 0.05f, t, t * 0.6f});
    return s;
}

// Clips the padded bounds to the canvas, returns if nothing remains, and masks only that
// rectangle. Each pixel mixes towards colour by coverage times opacity and, when the canvas
// carries alpha, composites that amount over the alpha already there: 0.5 under c = 0.5 becomes
// 0.75.
void paintSilhouette(Canvas& canvas, const Silhouette& shape, Rgb colour, float opacity)
{
    int x0, y0, x1, y1;
    shape.bounds(x0, y0, x1, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, canvas.width - 1);
    y1 = std::min(y1, canvas.height - 1);
    if (x1 < x0 || y1 < y0)
        return;
    const int maskWidth = x1 - x0 + 1;
    std::vector<uint16_t> masks = shape.sampleMasks(x0, y0, maskWidth, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Example: 12 of 16 bits at opacity 0.5 give c = 0.375.
            float c = float(std::popcount(masks[size_t(y - y0) * size_t(maskWidth) + size_t(x - x0)])) / 16.0f * opacity;
            if (c <= 0)
                continue;
            Rgb& p = canvas.at(x, y);
            p = mix(p, colour, c);
            if (!canvas.alpha.empty()) {
                float& a = canvas.alpha[size_t(y) * size_t(canvas.width) + size_t(x)];
                a = a + (1 - a) * c;
            }
        }
}

// As paintSilhouette without opacity; colourAt is called only for pixels with some coverage, with
// canvas coordinates.
void paintShaded(Canvas& canvas, const Silhouette& shape, const std::function<Rgb(int, int)>& colourAt)
{
    int x0, y0, x1, y1;
    shape.bounds(x0, y0, x1, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, canvas.width - 1);
    y1 = std::min(y1, canvas.height - 1);
    if (x1 < x0 || y1 < y0)
        return;
    const int maskWidth = x1 - x0 + 1;
    std::vector<uint16_t> masks = shape.sampleMasks(x0, y0, maskWidth, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float c = float(std::popcount(masks[size_t(y - y0) * size_t(maskWidth) + size_t(x - x0)])) / 16.0f;
            if (c <= 0)
                continue;
            Rgb& p = canvas.at(x, y);
            p = mix(p, colourAt(x, y), c);
            if (!canvas.alpha.empty()) {
                float& a = canvas.alpha[size_t(y) * size_t(canvas.width) + size_t(x)];
                a = a + (1 - a) * c;
            }
        }
}

// Adds light instead of blending, and leaves alpha alone: a Gaussian in distance over radius plus
// a slower tail 0.15/(1 + 4d²), across a box 3 radii wide each way, clipped. At d = 1 the factor
// is about 0.40; at the box edge, d = 3, about 0.004, so the cut is faint.
void addGlow(Canvas& canvas, float cx, float cy, float radius, Rgb colour, float intensity)
{
    int x0 = std::max(0, int(cx - radius * 3)), x1 = std::min(canvas.width - 1, int(cx + radius * 3) + 1);
    int y0 = std::max(0, int(cy - radius * 3)), y1 = std::min(canvas.height - 1, int(cy + radius * 3) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
            float f = std::exp(-d * d) + 0.15f / (1 + d * d * 4);
            canvas.at(x, y) += colour * (intensity * f);
        }
}

// cells noise cells span look.width and cellHeight pixels make one cell vertically. On a wrapping
// look the period is cells, so the pattern repeats exactly every look.width columns; at width 982
// and 7 cells a cell is about 140 columns. The look's seed is mixed in, so one call site yields
// different textures for different looks.
float beachNoise(const BeachLook& look, float x, float y, int cells, float cellHeight, int octaves, uint32_t seed)
{
    float fx = x * float(cells) / float(look.width);
    return fractalNoise(fx, y / cellHeight, look.wrap ? cells : 0, 0, octaves, 0.5f, seed + look.seed * 7919u);
}

namespace {

// Declared ahead so that beachSky can be defined before it.
Rgb skyColour(const BeachLook& look, float x, float y, bool withSunDisc);

}  // namespace

// beachSea calls skyColour without the disc for its reflection.
Rgb beachSky(const BeachLook& look, float x, float y) { return skyColour(look, x, y, true); }

namespace {

Rgb skyColour(const BeachLook& look, float x, float y, bool withSunDisc)
{
    float t = clamp01(y / look.horizon);
    // t runs from 0 at the top row to 1 at the horizon; pow(t, 1.6) holds the top colour longer.
    Rgb day = mix(palette::DAY_TOP, palette::DAY_HORIZON, std::pow(t, 1.6f));
    Rgb dusk = t < 0.6f ? mix(palette::SUNSET_TOP, palette::SUNSET_MID, smoothstep(0.0f, 0.6f, t))
                        : mix(palette::SUNSET_MID, palette::SUNSET_LOW, smoothstep(0.6f, 1.0f, t));
    Rgb sky = mix(day, dusk, look.sunset);

    // Glow around the sun, wider and warmer at sunset.
    float dx = x - look.sunX;
    // On a ring, take the shorter way round: width 982, sunX 300 and x = 950 give 650, then
    // min(650, 332) = 332.
    if (look.wrap) {
        float w = float(look.width);
        dx = std::fmod(std::fabs(dx), w);
        dx = std::min(dx, w - dx);
    }
    float dist = std::hypot(dx, (y - look.sunY) * 1.3f);
    // The vertical distance counts 1.3 times, flattening the glow, whose falloff grows from 40
    // pixels by day to 100 at full sunset.
    float glow = std::exp(-dist / (40.0f + 60.0f * look.sunset));
    sky += mix(hexColour(0xFFF8E0), hexColour(0xFFB060), look.sunset) * (look.glow * glow);

    // Clouds, stretched along the horizon, lit from the sun's side.
    float band = smoothstep(0.0f, 0.25f, t) * (1.0f - smoothstep(0.75f, 1.0f, t));
    // About one cell per 110 columns (at least one) and 28 rows per cell, so clouds stretch
    // sideways.
    float n = beachNoise(look, x, y, std::max(1, look.width / 110), 28, 6, 11);
    float n2 = beachNoise(look, x, y + 4, std::max(1, look.width / 110), 28, 6, 11);
    // cloudCover 0.55 gives 0.1025, so density rises from 0 at n ≈ 0.10 to 1 at n ≈ 0.45; cover 0
    // and 1 give 0.35 and -0.10.
    float threshold = 0.35f - 0.45f * look.cloudCover;
    float density = smoothstep(threshold, threshold + 0.35f, n) * band;
    float densityBelow = smoothstep(threshold, threshold + 0.35f, n2) * band;
    // Compared with the density 4 rows lower: brighter where the cloud thins below a point, darker
    // where it thickens, around 0.55.
    float lit = clamp01(0.55f + (density - densityBelow) * 3.0f);
    Rgb cloudDay = mix(hexColour(0x9FB4D0), hexColour(0xFFFFFF), lit);
    Rgb cloudDusk = mix(hexColour(0x5A2F6E), hexColour(0xFFB38A), lit);
    Rgb cloud = mix(cloudDay, cloudDusk, look.sunset);
    sky = mix(sky, cloud, density * 0.85f);

    // The sun disc itself.
    float sun = 1.0f - smoothstep(look.sunRadius - 1.0f, look.sunRadius + 0.5f, dist / 1.3f * 1.3f);
    Rgb sunColour = mix(palette::SUN_CORE, hexColour(0xFFD070), look.sunset);
    if (withSunDisc)
        sky = mix(sky, sunColour, sun * (1.0f - density * 0.6f));
    return sky;
}

}  // namespace

Rgb beachSea(const BeachLook& look, float x, float y)
{
    float t = clamp01((y - look.horizon) / (look.shore - look.horizon));
    Rgb deep = mix(palette::SEA_DEEP, hexColour(0x3A1D5C), look.sunset);
    Rgb shallow = mix(palette::SEA_SHALLOW, hexColour(0x9A3F6A), look.sunset);
    // t is 0 at the horizon and 1 at the shore; pow(t, 1.5) keeps the deep colour further out.
    Rgb sea = mix(deep, shallow, std::pow(t, 1.5f));
    // The sky mirrored near the horizon.
    sea = mix(sea, skyColour(look, x, look.horizon - 2, false), (0.45f + 0.15f * look.sunset) * (1.0f - t));

    // Waves: thin horizontal ripples that grow towards the viewer.
    float scale = 0.15f + t;
    // Cells scale with 1/(0.15 + t): at width 982 about 363 at the horizon and 47 at the shore,
    // while rows per cell grow from 1.2 to 4.2, so ripples enlarge towards the viewer.
    float wave = beachNoise(look, x, y, std::max(1, int(float(look.width) / (18.0f * scale))), 1.2f + 3.0f * t, 4, 21);
    sea = sea * (1.0f + 0.22f * wave);

    // Glitter on the water below the sun.
    float dx = x - look.sunX;
    if (look.wrap) {
        float w = float(look.width);
        dx = std::fmod(std::fabs(dx), w);
        dx = std::min(dx, w - dx);
    }
    // The sun's path is a Gaussian in wrapped horizontal distance, widening from 12 at the horizon
    // to 67 at the shore; sparkles appear only where the wave noise passes 0.25 to 0.7.
    float path = std::exp(-(dx * dx) / (2.0f * std::pow(12.0f + 55.0f * t, 2.0f)));
    float sparkle = smoothstep(0.25f, 0.7f, wave) * path;
    sea += mix(hexColour(0xFFFFF0), hexColour(0xFFB050), look.sunset) * (sparkle * (0.8f + 0.6f * look.sunset));
    sea += mix(hexColour(0xFFFFF0), hexColour(0xFF9040), look.sunset) * (0.12f * path * (0.3f + look.sunset) * (0.6f + 0.4f * wave));
    return sea;
}

Rgb beachSand(const BeachLook& look, float x, float y)
{
    // Same foam line as beachAt, so the foam sits where beachAt hands over from sea to sand.
    float foamLine = look.shore + 3.0f * beachNoise(look, x, 0, std::max(1, look.width / 60), 1, 3, 31);
    float d = y - foamLine;
    // Grain hashed on a half-pixel grid, worth ±7% brightness.
    float grain = hashUnit(uint32_t(int(x * 2)), uint32_t(int(y * 2)), 5, look.seed) - 0.5f;
    float ripple = std::sin(y * 0.9f + 4.0f * beachNoise(look, x, y, std::max(1, look.width / 40), 20, 3, 41));
    float dune = beachNoise(look, x, y, std::max(1, look.width / 90), 30, 4, 51);
    Rgb sand = mix(palette::SAND_DARK, palette::SAND_LIGHT, clamp01(0.6f + 0.35f * dune + 0.08f * ripple));
    sand = sand * (1.0f + 0.07f * grain);
    // Wet sand just behind the foam, darker and glossy.
    float wet = 1.0f - smoothstep(0.0f, 10.0f, d);
    // wet is 1 at or above the foam line and fades out ten rows below; wet sand drops to 62% with
    // a little blue.
    sand = mix(sand, sand * 0.62f + hexColour(0x203850) * 0.1f, wet);
    // Foam.
    float foam = (1.0f - smoothstep(0.0f, 3.0f, std::fabs(d - 1.0f))) *
                 (0.6f + 0.4f * beachNoise(look, x, y, std::max(1, look.width / 8), 2, 3, 61));
    // Foam peaks one row below the foam line, vanishes 3 rows either side, and is broken up by
    // fine noise.
    sand = mix(sand, hexColour(0xF4FBFF), clamp01(foam));
    // Evening light: warmer and darker.
    Rgb evening = sand * hexColour(0xE08A70) * 0.85f;
    return mix(sand, evening, look.sunset);
}

// Sand starts one row above the foam line, so the foam band is drawn from there by beachSand
// rather than cut off by the sea.
Rgb beachAt(const BeachLook& look, float x, float y)
{
    float foamLine = look.shore + 3.0f * beachNoise(look, x, 0, std::max(1, look.width / 60), 1, 3, 31);
    if (y < look.horizon)
        return beachSky(look, x, y);
    if (y < foamLine - 1.0f)
        return beachSea(look, x, y);
    return beachSand(look, x, y);
}

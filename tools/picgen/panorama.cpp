// The panorama, a ring of 982 columns seen from the middle: far away (back
// layer) the sky, the sea and a string of islands; near (front layer) the beach
// with palms, umbrellas, huts and people, transparent wherever the back shows.

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

namespace {

// Column count of both layers and the ring's period: paintWrapped shifts copies by exactly W, and
// with width W and wrap on, beachNoise repeats every W columns, so column W-1 runs on into column
// 0.
constexpr int W = 982;
constexpr int H = 240;

// A fresh look on every call; islandTop, duneTop and both layers each take their own, and
// drawPanoramaFront changes only its copies. sunset 0.12 mixes a little dusk into the day colours.
BeachLook panoramaLook()
{
    BeachLook look;
    look.width = W;
    look.wrap = true;
    look.horizon = 132;
    // With the foam line near 250 ± 3 and only 240 rows, beachAt stays in the sea below the
    // horizon while the noise keeps near -1..1.
    look.shore = 250;  // the sea runs under the front layer
    look.sunX = 300;
    look.sunY = 40;
    look.sunRadius = 12;
    look.sunset = 0.12f;
    look.cloudCover = 0.55f;
    look.seed = 21;
    return look;
}

// Height of the island ridge at column x, or a negative number where there is none.
float islandTop(float x)
{
    BeachLook look = panoramaLook();
    // Both noises sample row 0, so the height depends on the column alone; periods of 7 and 40
    // cells make the island chain wrap with the ring.
    float n = beachNoise(look, x, 0, 7, 1, 5, 71);
    float ridge = beachNoise(look, x, 0, 40, 1, 3, 72);
    // Example: n = 0.3 and ridge = 0.5 give 0.25 × 70 + 3 = 20.5 pixels above the horizon; low n
    // drives the height negative, which drawPanoramaBack treats as open sea.
    float h = (n - 0.05f) * 70.0f + ridge * 6.0f;
    return h;
}

// Ground line of the front layer: gentle dunes.
float duneTop(float x)
{
    BeachLook look = panoramaLook();
    // Crest at 178 ± 14 rows; noise 0.5 puts it at row 185. Five cells give about one swell per
    // 196 columns.
    return 178.0f + 14.0f * beachNoise(look, x, 0, 5, 1, 4, 81);
}

// Draws a silhouette on a wrapping canvas: copies at x - W and x + W too.
void paintWrapped(Canvas& c, const Silhouette& s, Rgb colour)
{
    // Three copies, shifted by -W, 0 and +W; paintSilhouette clips each and skips one lying wholly
    // off the canvas. Example: fronds of a palm at x = 975 reaching 1010 are cut at column 981 in
    // the plain copy, while the -W copy spans about -7 to 28 and fills columns 0 to 28.
    for (int shift = -1; shift <= 1; ++shift) {
        Silhouette moved = s;
        float dx = float(shift * W);
        for (Capsule& q : moved.capsules) {
            q.ax += dx;
            q.bx += dx;
        }
        for (Disc& q : moved.discs)
            q.cx += dx;
        for (Polygon& p : moved.polygons)
            for (float& x : p.xs)
                x += dx;
        paintSilhouette(c, moved, colour);
    }
}

// paintShaded hands colourAt canvas coordinates, not the shape's own, so a shader measuring from
// an item's x must reduce the offset modulo W, as the umbrella, hut, people and castle shaders do
// with std::remainder.
void paintWrappedShaded(Canvas& c, const Silhouette& s, const std::function<Rgb(int, int)>& colourAt)
{
    for (int shift = -1; shift <= 1; ++shift) {
        Silhouette moved = s;
        float dx = float(shift * W);
        for (Capsule& q : moved.capsules) {
            q.ax += dx;
            q.bx += dx;
        }
        for (Disc& q : moved.discs)
            q.cx += dx;
        for (Polygon& p : moved.polygons)
            for (float& x : p.xs)
                x += dx;
        paintShaded(c, moved, colourAt);
    }
}

}  // namespace

// Sky and sea come from beachAt, islands are painted over the strip above the horizon, and each
// pixel averages four subsamples.
Canvas drawPanoramaBack()
{
    Canvas c(W, H);
    BeachLook look = panoramaLook();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb sum;
            for (int s = 0; s < 4; ++s) {
                // Offsets (0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75): a 2×2 grid
                // inside the pixel.
                float sx = float(x) + 0.25f + 0.5f * float(s & 1), sy = float(y) + 0.25f + 0.5f * float(s >> 1);
                Rgb p = beachAt(look, sx, sy);
                float top = islandTop(sx);
                // Island where its height is positive and the row lies between horizon - top and
                // horizon + 1; the extra row hides the seam with the sea. For top = 20.5 that is
                // rows 111.5 to 133.
                if (top > 0 && sy < look.horizon + 1 && sy > look.horizon - top) {
                    // Hazy islands: greener near the top edge, bluish with distance.
                    float u = (look.horizon - sy) / std::max(top, 1.0f);
                    float tex = beachNoise(look, sx, sy, 120, 4, 3, 73);
                    Rgb land = mix(hexColour(0x3E7A6A), hexColour(0x6FA48A), u + 0.3f * tex);
                    // Blending 45% with the sky just above the horizon makes the land read as
                    // distant haze.
                    p = mix(land, beachSky(look, sx, look.horizon - 1), 0.45f);
                }
                sum += p;
            }
            c.at(x, y) = sum * 0.25f;
        }
    return c;
}

// Built in order: sky colour with zero alpha everywhere, the dune band with its coverage as alpha,
// then the items, one pass per kind, so later kinds cover earlier ones.
Canvas drawPanoramaFront()
{
    Canvas c(W, H);
    // A non-empty alpha array also makes paintSilhouette and paintShaded accumulate coverage into
    // it.
    c.alpha.assign(size_t(W) * H, 0.0f);
    BeachLook look = panoramaLook();
    // Seed 22 changes only sand and texture noise; the sky fill uses an unmodified look with seed
    // 21, as the back layer does.
    look.seed = 22;
    // Shore 0 moves beachSand's foam line to about row 0, so over the dune rows, from about 164
    // down, neither wet sand nor foam appears.
    look.shore = 0;  // all sand

    // Where the front layer is transparent, its colour is the sky behind it, so
    // that the antialiased edges of everything on it blend into the sky.
    BeachLook sky = panoramaLook();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            c.at(x, y) = beachAt(sky, float(x), float(y));

    // Dunes: sand with grass tufts on the crest; the crest is antialiased.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // cover = clamp01(y + 1 - top): with top = 185.3, row 184 gets -0.3 and is skipped,
            // row 185 gets 0.7, rows below 1, antialiasing the crest.
            float top = duneTop(float(x) + 0.5f);
            float cover = clamp01(float(y) + 1.0f - top);
            if (cover <= 0)
                continue;
            Rgb sand = beachSand(look, float(x), float(y));
            float shade = 0.75f + 0.25f * smoothstep(top, top + 25.0f, float(y));
            float grassNoise = beachNoise(look, float(x), float(y), 300, 3, 2, 91);
            // Grass fades within 6 rows below the crest, needs noise above -0.1 (full at 0.4), and
            // tints the sand at most 80%.
            float grass = (1.0f - smoothstep(0.0f, 6.0f, float(y) - top)) * smoothstep(-0.1f, 0.4f, grassNoise);
            Rgb colour = mix(sand * shade, hexColour(0x5E8A3A), grass * 0.8f);
            // The same coverage drives the colour blend over the sky and the alpha, so edge colour
            // and transparency agree.
            c.at(x, y) = mix(c.at(x, y), colour, cover);
            c.alpha[size_t(y) * W + size_t(x)] = cover;
        }

    Random rnd(123);
    struct Item {
        int kind;
        float x;
        uint32_t seed;
    };
    // Things along the ring, far enough apart not to crowd each other.
    std::vector<Item> items;
    const int kinds[] = {0, 3, 1, 2, 0, 3, 5, 1, 0, 4, 3, 1, 0, 2, 3, 5, 0, 1, 3, 0};
    int n = 0;
    // Items start at column 10 and step 38 to 60 columns while below 952, leaving over 40 columns
    // across the seam before the first. Each item takes its own seed here, so its drawing does not
    // shift the spacing.
    for (float x = 10; x < W - 30; x += rnd.range(38, 60), ++n)
        items.push_back({kinds[n % 20], x, rnd.next()});

    const Rgb skins[] = {hexColour(0x8A5A3C), hexColour(0xC68A62), hexColour(0x5E3A24), hexColour(0xE0A882)};
    const Rgb brights[] = {palette::CORAL, palette::TURQUOISE, palette::LEMON, hexColour(0xB070E0), hexColour(0xFFFFFF)};
    // Back to front: huts and towers, castles, umbrellas, people, palms.
    const int order[] = {2, 4, 5, 1, 3, 0};
    // Six passes over the list, one per kind in the order above.
    for (int pass : order)
        for (const Item& item : items) {
            if (item.kind != pass)
                continue;
            Random r(item.seed);
            // Base line five rows into the sand below the crest at the item's column.
            float ground = duneTop(item.x) + 5;
            switch (item.kind) {
            case 0: {
                // Base 8 more rows down, height 105 to 150, lean ±40; the trunk shader runs
                // diagonal bands from a sine of y and x.
                PalmTree palm = palmTree(item.x, ground + 8, r.range(105, 150), r.range(-40, 40), r.next());
                paintWrappedShaded(c, palm.trunk, [&](int x, int y) {
                    float ring = 0.5f + 0.5f * std::sin(float(y) * 1.25f + float(x) * 0.2f);
                    return mix(hexColour(0x4A3220), hexColour(0x9A7048), ring * 0.8f);
                });
                paintWrappedShaded(c, palm.crown, [&](int x, int y) {
                    float n = beachNoise(look, float(x), float(y), 200, 5, 2, 95);
                    return mix(hexColour(0x1C4A24), hexColour(0x6FAA3C), clamp01(0.5f + 0.8f * n));
                });
                break;
            }
            case 1: {
                float h = r.range(40, 50);
                float radius = r.range(22, 28);
                // A towel in front, then the umbrella.
                Silhouette towel;
                float tx = item.x + r.range(-18, 4);
                towel.polygons.push_back({{tx, tx + 26, tx + 30, tx + 4}, {ground + 8, ground + 8, ground + 15, ground + 15}});
                Rgb towelColour = brights[r.next() % 5];
                paintWrappedShaded(c, towel, [&](int x, int) { return towelColour * ((x / 3) % 2 ? 1.0f : 0.8f); });
                paintWrapped(c, umbrellaPole(item.x, ground + 4, h), hexColour(0x5A4030));
                Silhouette canopy = umbrellaCanopy(item.x, ground + 4, h, radius);
                // Stripes take one of the first four brights, excluding the white fifth, so they
                // contrast with the off-white b; the towel may be any of the five.
                Rgb a = brights[r.next() % 4], b = hexColour(0xFFF6E8);
                float cx = item.x + h * 0.08f, cy = ground + 4 - h;
                paintWrappedShaded(c, canopy, [&](int x, int y) {
                    // cx = 975 and x = 5 give -969.5, which std::remainder turns into 12.5, the
                    // true distance across the seam.
                    float dx = std::remainder(float(x) + 0.5f - cx, float(W));
                    float angle = std::atan2(float(y) + 0.5f - cy, dx);
                    // 0.3927 is π/8; adding 16 keeps the value positive for angles down to -π, so
                    // % 2 sees a non-negative integer.
                    int stripe = int(std::floor(angle / 0.3927f + 16.0f)) % 2;
                    float light = 0.8f + 0.2f * std::cos(angle + 1.2f);
                    return (stripe ? a : b) * light;
                });
                break;
            }
            case 2: {
                // A beach hut on stilts with a striped wall and a red roof.
                Silhouette hut;
                float x = item.x, w = r.range(30, 38), h = r.range(28, 34);
                hut.polygons.push_back({{x - w / 2, x + w / 2, x + w / 2, x - w / 2}, {ground - h, ground - h, ground - 6, ground - 6}});
                hut.capsules.push_back({x - w / 2 + 2, ground - 6, x - w / 2 + 2, ground + 3, 1.3f, 1.3f});
                hut.capsules.push_back({x + w / 2 - 2, ground - 6, x + w / 2 - 2, ground + 3, 1.3f, 1.3f});
                Rgb wall = brights[r.next() % 4];
                // Stripes 4 pixels wide, brightening across the hut: with w = 32, u = -16 gives
                // 0.85 and u = 16 gives 1.0.
                paintWrappedShaded(c, hut, [&](int px, int) {
                    float u = std::remainder(float(px) - x, float(W));
                    return (int(std::floor(u / 4.0f)) % 2 ? hexColour(0xF4EAD8) : wall) * (0.85f + 0.15f * (u + w / 2) / w);
                });
                Silhouette roof;
                roof.polygons.push_back({{x - w / 2 - 5, x, x + w / 2 + 5}, {ground - h + 1, ground - h - 15, ground - h + 1}});
                paintWrappedShaded(c, roof, [&](int px, int) {
                    return float(px) < x ? hexColour(0xE0553E) : hexColour(0xA83A2E);
                });
                Silhouette door;
                door.polygons.push_back({{x - 5, x + 5, x + 5, x - 5}, {ground - h + 9, ground - h + 9, ground - 6, ground - 6}});
                paintWrapped(c, door, hexColour(0x2E5A7A));
                break;
            }
            case 3: {
                // Friends on the sand, waving and cheering.
                int count = 2 + int(r.next() % 3);
                for (int k = 0; k < count; ++k) {
                    float px = item.x + float(k) * r.range(11, 15);
                    float h = r.range(34, 46);
                    // Each person's feet follow the dune under that person rather than the item's
                    // base line.
                    float g = duneTop(px) + 9;
                    Silhouette body = person(px, g, h, int(r.next() % 3), r.range(-2, 2));
                    Rgb skin = skins[r.next() % 4];
                    paintWrappedShaded(c, body, [&](int x, int) {
                        return skin * (std::remainder(float(x) - px, float(W)) < 0 ? 1.1f : 0.85f);
                    });
                    Silhouette wear;
                    // One clothing band at half height and, with even odds, another at 0.72 of the
                    // height, in one bright colour.
                    wear.capsules.push_back({px - h * 0.05f, g - h * 0.5f, px + h * 0.05f, g - h * 0.5f, h * 0.08f, h * 0.08f});
                    if (r.unit() < 0.5f)
                        wear.capsules.push_back({px - h * 0.04f, g - h * 0.72f, px + h * 0.04f, g - h * 0.72f, h * 0.07f, h * 0.07f});
                    paintWrapped(c, wear, brights[r.next() % 5]);
                    Silhouette hair;
                    hair.discs.push_back({px + r.range(-0.5f, 0.5f), g - h * 0.93f, h * 0.07f});
                    paintWrapped(c, hair, r.unit() < 0.5f ? hexColour(0x2A1A10) : hexColour(0xE8C060));
                }
                break;
            }
            case 4: {
                // A lifeguard tower with its red flag.
                float x = item.x;
                Silhouette legs;
                // Legs splay from ±9 at the base to ±6 under the cabin, braced by a cross between
                // rows -8 and -16; the pole rises from the cabin top at x + 6.
                legs.capsules.push_back({x - 9, ground + 4, x - 6, ground - 26, 1.3f, 1.3f});
                legs.capsules.push_back({x + 9, ground + 4, x + 6, ground - 26, 1.3f, 1.3f});
                legs.capsules.push_back({x - 8, ground - 8, x + 8, ground - 16, 0.9f, 0.9f});
                legs.capsules.push_back({x + 8, ground - 8, x - 8, ground - 16, 0.9f, 0.9f});
                legs.capsules.push_back({x + 6, ground - 40, x + 6, ground - 62, 0.8f, 0.8f});
                paintWrapped(c, legs, hexColour(0xE8E0D0));
                Silhouette cabin;
                cabin.polygons.push_back({{x - 11, x + 11, x + 11, x - 11}, {ground - 40, ground - 40, ground - 26, ground - 26}});
                paintWrappedShaded(c, cabin, [&](int px, int) {
                    return (float(px) < x ? hexColour(0xE04A3A) : hexColour(0xB83A30));
                });
                Silhouette flag;
                flag.polygons.push_back({{x + 6.5f, x + 20, x + 6.5f}, {ground - 62, ground - 58, ground - 54}});
                paintWrapped(c, flag, palette::CORAL);
                break;
            }
            default: {
                // A sandcastle with towers and a little flag.
                float x = item.x;
                Silhouette castle;
                castle.polygons.push_back({{x - 16, x + 16, x + 14, x - 14}, {ground + 6, ground + 6, ground - 6, ground - 6}});
                for (int t = -1; t <= 1; ++t) {
                    // Towers at -11, 0 and +11; the middle rises 20 rows, the others 14, each with
                    // two 3-pixel merlons at its edges.
                    float tx = x + float(t) * 11, th = t == 0 ? 20.0f : 14.0f;
                    castle.polygons.push_back({{tx - 5, tx + 5, tx + 4.5f, tx - 4.5f}, {ground - 4, ground - 4, ground - th, ground - th}});
                    for (int m = -1; m <= 1; m += 2)
                        castle.polygons.push_back({{tx + float(m) * 4.5f - 1.5f, tx + float(m) * 4.5f + 1.5f, tx + float(m) * 4.5f + 1.5f, tx + float(m) * 4.5f - 1.5f},
                                                   {ground - th, ground - th, ground - th - 3, ground - th - 3}});
                }
                paintWrappedShaded(c, castle, [&](int px, int py) {
                    // Brighter on the left by 0.012 per column of wrapped offset, plus hashed
                    // per-pixel grain of ±0.06.
                    float side = std::remainder(float(px) - x, float(W));
                    float grain = hashUnit(uint32_t(px), uint32_t(py), 3, 77) - 0.5f;
                    return palette::SAND_DARK * (1.05f - 0.012f * side + 0.12f * grain);
                });
                Silhouette flag;
                flag.capsules.push_back({x, ground - 20, x, ground - 31, 0.5f, 0.5f});
                flag.polygons.push_back({{x + 0.5f, x + 8, x + 0.5f}, {ground - 31, ground - 28.5f, ground - 26}});
                paintWrapped(c, flag, palette::TURQUOISE);
                break;
            }
            }
        }
    // The first pixel holds the transparent colour, whatever stands there.
    c.alpha[0] = 0.0f;
    return c;
}

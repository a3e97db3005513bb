// The panorama, a ring of 982 columns seen from the middle: far away (back
// layer) the sky, the sea and a string of islands; near (front layer) the beach
// with palms, umbrellas, huts and people, transparent wherever the back shows.

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

namespace {

constexpr int W = 982;
constexpr int H = 240;

BeachLook panoramaLook()
{
    BeachLook look;
    look.width = W;
    look.wrap = true;
    look.horizon = 132;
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
    float n = beachNoise(look, x, 0, 7, 1, 5, 71);
    float ridge = beachNoise(look, x, 0, 40, 1, 3, 72);
    float h = (n - 0.05f) * 70.0f + ridge * 6.0f;
    return h;
}

// Ground line of the front layer: gentle dunes.
float duneTop(float x)
{
    BeachLook look = panoramaLook();
    return 178.0f + 14.0f * beachNoise(look, x, 0, 5, 1, 4, 81);
}

// Draws a silhouette on a wrapping canvas: copies at x - W and x + W too.
void paintWrapped(Canvas& c, const Silhouette& s, Rgb colour)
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
        paintSilhouette(c, moved, colour);
    }
}

}  // namespace

Canvas drawPanoramaBack()
{
    Canvas c(W, H);
    BeachLook look = panoramaLook();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgb sum;
            for (int s = 0; s < 4; ++s) {
                float sx = float(x) + 0.25f + 0.5f * float(s & 1), sy = float(y) + 0.25f + 0.5f * float(s >> 1);
                Rgb p = beachAt(look, sx, sy);
                float top = islandTop(sx);
                if (top > 0 && sy < look.horizon + 1 && sy > look.horizon - top) {
                    // Hazy islands: greener near the top edge, bluish with distance.
                    float u = (look.horizon - sy) / std::max(top, 1.0f);
                    float tex = beachNoise(look, sx, sy, 120, 4, 3, 73);
                    Rgb land = mix(hexColour(0x3E7A6A), hexColour(0x6FA48A), u + 0.3f * tex);
                    p = mix(land, beachSky(look, sx, look.horizon - 1), 0.45f);
                }
                sum += p;
            }
            c.at(x, y) = sum * 0.25f;
        }
    return c;
}

Canvas drawPanoramaFront()
{
    Canvas c(W, H);
    c.alpha.assign(size_t(W) * H, 0.0f);
    BeachLook look = panoramaLook();
    look.seed = 22;
    look.shore = 0;  // all sand

    // Dunes: sand with grass tufts on the crest; the crest is antialiased.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float top = duneTop(float(x) + 0.5f);
            float cover = clamp01(float(y) + 1.0f - top);
            if (cover <= 0)
                continue;
            Rgb sand = beachSand(look, float(x), float(y));
            float shade = 0.75f + 0.25f * smoothstep(top, top + 25.0f, float(y));
            float grassNoise = beachNoise(look, float(x), float(y), 300, 3, 2, 91);
            float grass = (1.0f - smoothstep(0.0f, 6.0f, float(y) - top)) * smoothstep(-0.1f, 0.4f, grassNoise);
            Rgb colour = mix(sand * shade, hexColour(0x5E8A3A), grass * 0.8f);
            c.at(x, y) = colour;
            c.alpha[size_t(y) * W + size_t(x)] = cover;
        }

    Random rnd(123);
    // Palms, umbrellas, huts and people along the ring.
    struct Item {
        int kind;
        float x;
    };
    std::vector<Item> items;
    for (float x = 20; x < W - 20; x += rnd.range(55, 95))
        items.push_back({int(rnd.next() % 4), x});

    for (const Item& item : items) {
        float ground = duneTop(item.x) + 4;
        switch (item.kind) {
        case 0: {
            Silhouette palm = palmTree(item.x, ground + 6, rnd.range(95, 135), rnd.range(-35, 35), rnd.next());
            paintWrapped(c, palm, hexColour(0x3A2A1E));
            // A second, darker pass on the fronds gives depth to the crown.
            break;
        }
        case 1: {
            float h = rnd.range(34, 42);
            paintWrapped(c, umbrellaPole(item.x, ground, h), hexColour(0x5A4030));
            Silhouette canopy = umbrellaCanopy(item.x, ground, h, rnd.range(18, 24));
            Rgb colours[] = {palette::CORAL, palette::TURQUOISE, palette::LEMON, hexColour(0xB070E0)};
            paintWrapped(c, canopy, colours[rnd.next() % 4]);
            break;
        }
        case 2: {
            // A beach hut on stilts with a striped roof.
            Silhouette hut;
            float x = item.x, w = rnd.range(26, 34), h = rnd.range(24, 30);
            hut.polygons.push_back({{x - w / 2, x + w / 2, x + w / 2, x - w / 2}, {ground - h, ground - h, ground - 6, ground - 6}});
            hut.capsules.push_back({x - w / 2 + 2, ground - 6, x - w / 2 + 2, ground + 2, 1.2f, 1.2f});
            hut.capsules.push_back({x + w / 2 - 2, ground - 6, x + w / 2 - 2, ground + 2, 1.2f, 1.2f});
            paintWrapped(c, hut, hexColour(0xE8D2B0));
            Silhouette roof;
            roof.polygons.push_back({{x - w / 2 - 5, x, x + w / 2 + 5}, {ground - h + 1, ground - h - 14, ground - h + 1}});
            paintWrapped(c, roof, hexColour(0xD0503E));
            Silhouette door;
            door.polygons.push_back({{x - 4, x + 4, x + 4, x - 4}, {ground - h + 8, ground - h + 8, ground - 6, ground - 6}});
            paintWrapped(c, door, hexColour(0x2E5A7A));
            break;
        }
        default: {
            // A group of friends, some waving.
            int n = 2 + int(rnd.next() % 3);
            Rgb clothes[] = {palette::CORAL, palette::TURQUOISE, palette::LEMON, hexColour(0xB070E0), hexColour(0xFFFFFF)};
            for (int k = 0; k < n; ++k) {
                float px = item.x + float(k) * rnd.range(9, 13);
                float h = rnd.range(26, 36);
                Silhouette body = person(px, duneTop(px) + 4, h, int(rnd.next() % 3), rnd.range(-2, 2));
                paintWrapped(c, body, hexColour(0x8A5A3C));
                // Swimwear: a coloured band over the hips.
                Silhouette wear;
                float g = duneTop(px) + 4;
                wear.capsules.push_back({px - h * 0.05f, g - h * 0.5f, px + h * 0.05f, g - h * 0.5f, h * 0.075f, h * 0.075f});
                paintWrapped(c, wear, clothes[rnd.next() % 5]);
            }
            break;
        }
        }
    }
    // The transparent colour goes into the first pixel: the top-left is sky.
    return c;
}

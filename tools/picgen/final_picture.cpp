// The closing picture: the sun setting into the sea, a couple walking hand in
// hand along the shore, a palm leaning over them and gulls heading home.

#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

Canvas drawFinalPicture()
{
    Canvas c(320, 240);
    BeachLook look;
    look.horizon = 138;
    look.shore = 186;
    look.sunset = 1.0f;
    look.sunX = 150;
    look.sunY = 132;
    look.sunRadius = 24;
    look.glow = 0.3f;
    look.cloudCover = 0.6f;
    look.seed = 9;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            Rgb sum;
            for (int s = 0; s < 4; ++s) {
                float sx = float(x) + 0.25f + 0.5f * float(s & 1), sy = float(y) + 0.25f + 0.5f * float(s >> 1);
                Rgb p = beachAt(look, sx, sy);
                // The sea hides the lower part of the sun.
                sum += p;
            }
            c.at(x, y) = sum * 0.25f;
        }
    // Horizontal bands of the sun's reflection, broken by the swell.
    for (int y = int(look.horizon); y < int(look.shore); ++y)
        for (int x = 100; x < 200; ++x) {
            float t = (float(y) - look.horizon) / (look.shore - look.horizon);
            float dx = (float(x) - look.sunX) / (18.0f + 30.0f * t);
            float w = std::exp(-dx * dx);
            float swell = gradientNoise(float(x) / 7.0f, float(y) / 1.1f, 0, 0, 13);
            c.at(x, y) += hexColour(0xFFC060) * (w * smoothstep(0.1f, 0.6f, swell) * 0.9f);
        }

    // Silhouettes in one dark violet.
    const Rgb ink = hexColour(0x1C0C22);
    Silhouette scene;
    for (const PalmTree& palm : {palmTree(300, 252, 160, -42, 5), palmTree(330, 252, 118, -20, 8)}) {
        scene.append(palm.trunk);
        scene.append(palm.crown);
    }
    // The couple, hand in hand, one leaning towards the other.
    Silhouette her = person(84, 216, 54, 0, 2.0f);
    Silhouette him = person(103, 216, 61, 0, -1.0f);
    // Her summer dress and hair.
    her.polygons.push_back({{80.5f, 89.0f, 93.0f, 76.0f}, {188.0f, 188.0f, 204.0f, 204.0f}});
    her.capsules.push_back({87.0f, 167.5f, 85.0f, 175.0f, 3.6f, 2.4f});
    scene.append(her);
    scene.append(him);
    scene.capsules.push_back({90.0f, 193.5f, 97.0f, 194.5f, 1.7f, 1.7f});  // joined hands
    // Their reflections on the wet sand are drawn below; gulls in the sky.
    scene.append(gull(190, 62, 14));
    scene.append(gull(212, 52, 10));
    scene.append(gull(172, 78, 8));
    paintSilhouette(c, scene, ink);

    // Mirror images of the couple on the wet sand, faint and rippled.
    Silhouette couple = her;
    couple.append(him);
    for (int y = 217; y < 240; ++y)
        for (int x = 64; x < 124; ++x) {
            float ripple = 0.8f * std::sin(float(y) * 1.7f);
            float my = 2.0f * 216.5f - (float(y) + 0.5f);
            if (couple.inside(float(x) + 0.5f + ripple, my))
                c.at(x, y) = mix(c.at(x, y), ink, 0.35f * (1.0f - (float(y) - 217) / 30.0f));
        }
    // Long shadows towards the viewer.
    for (int y = 214; y < 240; ++y)
        for (int x = 34; x < 114; ++x) {
            float t = (float(y) - 214) / 26.0f;
            float cx = 94 - 40 * t;
            float d = std::fabs(float(x) - cx) / (9.0f + 6.0f * t);
            c.at(x, y) = c.at(x, y) * (1.0f - 0.3f * (1.0f - smoothstep(0.6f, 1.0f, d)));
        }
    return c;
}

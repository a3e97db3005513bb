// Behind the rotating bands and the credits: the beach at midday (A) fading
// to the same beach at sunset (B). The credits stand at the left and right
// edges, so the strongest shapes stay in the middle.

#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

Canvas drawBeachBackground(bool sunset)
{
    Canvas c(320, 240);
    BeachLook look;
    look.horizon = 118;
    look.shore = 170;
    look.sunset = sunset ? 1.0f : 0.0f;
    look.sunX = sunset ? 160 : 205;
    look.sunY = sunset ? 108 : 34;
    look.sunRadius = sunset ? 17 : 11;
    look.cloudCover = sunset ? 0.55f : 0.4f;
    look.seed = 3;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // 2 x 2 samples keep the horizon and foam edges smooth.
            Rgb sum;
            for (int s = 0; s < 4; ++s)
                sum += beachAt(look, float(x) + 0.25f + 0.5f * float(s & 1), float(y) + 0.25f + 0.5f * float(s >> 1));
            c.at(x, y) = sum * 0.25f;
        }

    // A sailing boat on the horizon and a few gulls.
    Rgb shade = sunset ? hexColour(0x2A1530) : hexColour(0x34465E);
    Silhouette boat;
    boat.polygons.push_back({{92, 112, 109, 95}, {look.horizon - 1, look.horizon - 1, look.horizon + 2, look.horizon + 2}});
    boat.polygons.push_back({{101, 101, 110}, {look.horizon - 20, look.horizon - 2, look.horizon - 2}});
    boat.polygons.push_back({{100, 100, 93}, {look.horizon - 17, look.horizon - 2, look.horizon - 2}});
    paintSilhouette(c, boat, shade);
    if (!sunset) {
        Silhouette sails;
        sails.polygons.push_back({{101.5f, 101.5f, 109}, {look.horizon - 18, look.horizon - 3, look.horizon - 3}});
        paintSilhouette(c, sails, hexColour(0xFFF6EA), 0.9f);
    }
    Silhouette birds;
    birds.append(gull(150, 52, 11));
    birds.append(gull(168, 44, 8));
    birds.append(gull(182, 60, 6));
    paintSilhouette(c, birds, sunset ? hexColour(0x301836) : hexColour(0x3A4A66));

    // A striped umbrella and a towel on the sand, in the middle.
    Silhouette pole = umbrellaPole(168, 222, 44);
    paintSilhouette(c, pole, sunset ? hexColour(0x3A2030) : hexColour(0x6A5040));
    Silhouette canopy = umbrellaCanopy(168, 222, 44, 26);
    int x0, y0, x1, y1;
    canopy.bounds(x0, y0, x1, y1);
    for (int y = std::max(0, y0); y <= std::min(239, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(319, x1); ++x) {
            float cover = canopy.coverage(x, y);
            if (cover <= 0)
                continue;
            float angle = std::atan2(float(y) - (222 - 44), float(x) - 171.5f);
            int stripe = int(std::floor(angle / 0.3927f + 16.0f)) % 2;
            Rgb colour = stripe ? palette::CORAL : hexColour(0xFFF4E0);
            float light = 0.75f + 0.25f * std::sin(angle * 2.0f + 1.0f);
            colour = colour * light;
            if (sunset)
                colour = colour * hexColour(0xE09080) * 0.8f;
            c.at(x, y) = mix(c.at(x, y), colour, cover);
        }
    // The umbrella's shadow and a towel.
    for (int y = 214; y < 240; ++y)
        for (int x = 120; x < 230; ++x) {
            float dx = (float(x) - 178) / 34.0f, dy = (float(y) - 226) / 7.0f;
            float shadow = 1.0f - smoothstep(0.7f, 1.0f, dx * dx + dy * dy);
            c.at(x, y) = c.at(x, y) * (1.0f - 0.35f * shadow);
        }
    for (int y = 222; y < 236; ++y)
        for (int x = 132; x < 166; ++x) {
            float u = float(x - 132), v = float(y - 222);
            bool edge = u < 1 || u > 32 || v < 1 || v > 12;
            Rgb towel = (int(u / 4) % 2) ? palette::TURQUOISE : palette::LEMON;
            towel = towel * (0.85f + 0.15f * std::sin(v * 0.7f));
            if (sunset)
                towel = towel * hexColour(0xD08070);
            c.at(x, y) = mix(c.at(x, y), towel, edge ? 0.5f : 0.95f);
        }
    return c;
}

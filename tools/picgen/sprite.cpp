// The sprite: a soft glowing ball, white-gold at the core with a coral halo
// that fades to black at the edge (it is added onto the frame).

#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "scenery.h"

Canvas drawSpritePicture()
{
    Canvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float r = std::hypot(float(x) + 0.5f - 16.0f, float(y) + 0.5f - 16.0f);
            float core = std::exp(-(r * r) / (2.0f * 2.6f * 2.6f));
            float halo = std::exp(-(r * r) / (2.0f * 6.5f * 6.5f));
            float rim = 1.0f - smoothstep(10.0f, 15.5f, r);
            Rgb colour = hexColour(0xFFF6D8) * (1.05f * core) + hexColour(0xFF9A5A) * (0.75f * halo) +
                         hexColour(0xC0508A) * (0.22f * std::exp(-r / 7.0f));
            // A small highlight up and to the left, as on a glass bead.
            float hl = std::exp(-(std::pow(float(x) + 0.5f - 12.5f, 2.0f) + std::pow(float(y) + 0.5f - 12.0f, 2.0f)) / 3.0f);
            colour += hexColour(0xFFFFFF) * (0.35f * hl);
            c.at(x, y) = colour * rim;
        }
    return c;
}

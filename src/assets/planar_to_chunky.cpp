/*
 * Converts an interleaved bitplane picture, sized by the global pictureInfo, into one byte per
 * pixel. Each source row holds all its planes one after another, each planeRow bytes long. The
 * output rows are exactly width bytes, with no padding.
 */
#include <cstddef>

#include "assets/iff_loader.h"

void planarToChunky(const uint8_t* planar, uint8_t* chunky)
{
    const PictureInfo& info = pictureInfo;
    // Empty pictures write nothing, and so do pictures with more than 8 planes, whose index would
    // not fit a byte.
    if (info.width <= 0 || info.height <= 0 || info.planes <= 0 || info.planes > 8)
        return;
    const size_t width = static_cast<size_t>(info.width);
    const size_t planeRow = static_cast<size_t>(ilbmRowBytes(info.width));
    const int planes = info.planes;
    const size_t stride = planeRow * static_cast<size_t>(planes);
    for (size_t y = 0; y < static_cast<size_t>(info.height); ++y) {
        const uint8_t* row = planar + y * stride;
        uint8_t* out = chunky + y * width;
        for (size_t x = 0; x < width; ++x) {
            const size_t byte = x >> 3;
            // Bit 7 is the leftmost pixel: x = 10 reads byte 1 with mask 0x20.
            const unsigned mask = 0x80u >> (x & 7);
            unsigned pixel = 0;
            // Plane p gives bit p of the pixel's index.
            for (int p = 0; p < planes; ++p)
                if (row[static_cast<size_t>(p) * planeRow + byte] & mask)
                    pixel |= 1u << p;
            out[x] = static_cast<uint8_t>(pixel);
        }
    }
}

/*
 * Puts the 320 x 240 frame on a 32-bit surface. doublePixels and doublePixelsRgba write each frame
 * pixel twice across on the even surface rows only. placeScaledPicture picks the whole factor and
 * the centred rectangle that scalePixels then fills. scalePixels sends factors 1 and 3 to 6 to
 * template instances whose loop count is a constant, factor 2 to doublePixels, and any other
 * factor to the instance that reads the count at run time.
 */
#include "shell/pixel_double.h"

#include <algorithm>
#include <cstring>

#include "shell/frame_buffers.h"

void doublePixels(const uint32_t* frame, uint8_t* surface, int pitch)
{
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const uint32_t* in = frame + y * FRAME_WIDTH;
        // Surface row 2y: pitch counts bytes, so the offset is added to the byte pointer before
        // the cast.
        uint32_t* out = reinterpret_cast<uint32_t*>(surface + 2 * y * pitch);
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            uint32_t p = in[x];
            out[2 * x] = p;
            out[2 * x + 1] = p;
        }
    }
}

void doublePixelsRgba(const uint32_t* frame, uint8_t* surface, int pitch)
{
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const uint32_t* in = frame + y * FRAME_WIDTH;
        uint8_t* out = surface + 2 * y * pitch;
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const uint32_t p = in[x];
            // The shifts split 0x00RRGGBB and uint8_t keeps the low byte, so 0x00123456 becomes
            // 0x12, 0x34, 0x56, 255.
            const uint8_t rgba[4] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
            std::memcpy(out + 8 * x, rgba, 4);
            std::memcpy(out + 8 * x + 4, rgba, 4);
        }
    }
}

ScaledPicture placeScaledPicture(int screenWidth, int screenHeight)
{
    ScaledPicture picture;
    // For a 1920 x 1080 screen, min(6, 4) gives factor 4: a 1280 x 960 picture at left 320, top
    // 60. A screen smaller than the frame still gets factor 1, and the max(0) below keeps its
    // offsets at 0.
    picture.factor = std::max(1, std::min(screenWidth / FRAME_WIDTH, screenHeight / FRAME_HEIGHT));
    picture.width = picture.factor * FRAME_WIDTH;
    picture.height = picture.factor * FRAME_HEIGHT;
    picture.left = std::max(0, (screenWidth - picture.width) / 2);
    picture.top = std::max(0, (screenHeight - picture.height) / 2);
    return picture;
}

namespace {

// One frame row widened: each pixel `Factor` times (0 for any factor, read at run time).
template <int Factor>
void widenRow(const uint32_t* in, uint32_t* out, int factor)
{
    const int k = Factor > 0 ? Factor : factor;
    for (int x = 0; x < FRAME_WIDTH; ++x) {
        const uint32_t p = in[x];
        for (int i = 0; i < k; ++i)
            out[i] = p;
        out += k;
    }
}

// The same at half brightness: each 8-bit channel halved, the top byte cleared.
template <int Factor>
void widenRowHalf(const uint32_t* in, uint32_t* out, int factor)
{
    const int k = Factor > 0 ? Factor : factor;
    for (int x = 0; x < FRAME_WIDTH; ++x) {
        // The shift moves each channel's low bit into the top of the channel below, and the mask
        // clears it: 0x00FF80FF becomes 0x007F407F.
        const uint32_t p = (in[x] >> 1) & 0x7F7F7Fu;
        for (int i = 0; i < k; ++i)
            out[i] = p;
        out += k;
    }
}

template <int Factor>
void scaleRows(const uint32_t* frame, uint8_t* surface, int pitch, int factor)
{
    const int k = Factor > 0 ? Factor : factor;
    // With factor 5, rows 0-1 are full, row 2 is half and rows 3-4 are untouched. With factor 1,
    // bright is 0, so the only row is drawn at half brightness.
    const int bright = k / 2;
    // One widened row is this many bytes; the other bright rows copy it instead of widening it
    // again.
    const size_t rowBytes = size_t(k) * FRAME_WIDTH * 4;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const uint32_t* in = frame + y * FRAME_WIDTH;
        uint8_t* first = surface + size_t(y) * size_t(k) * size_t(pitch);
        if (bright > 0) {
            widenRow<Factor>(in, reinterpret_cast<uint32_t*>(first), k);
            for (int i = 1; i < bright; ++i)
                std::memcpy(first + size_t(i) * size_t(pitch), first, rowBytes);
        }
        if (k % 2 == 1)
            widenRowHalf<Factor>(in, reinterpret_cast<uint32_t*>(first + size_t(bright) * size_t(pitch)), k);
    }
}

}  // namespace

void scalePixels(const uint32_t* frame, uint8_t* surface, int pitch, int factor)
{
    switch (factor) {
    case 1: scaleRows<1>(frame, surface, pitch, factor); break;
    case 2: doublePixels(frame, surface, pitch); break;
    case 3: scaleRows<3>(frame, surface, pitch, factor); break;
    case 4: scaleRows<4>(frame, surface, pitch, factor); break;
    case 5: scaleRows<5>(frame, surface, pitch, factor); break;
    case 6: scaleRows<6>(frame, surface, pitch, factor); break;
    default: scaleRows<0>(frame, surface, pitch, factor); break;
    }
}

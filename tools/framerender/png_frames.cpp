/*
 * Writes one frame as an 8-bit RGB PNG through libpng's simplified API. The frame is first laid
 * into a zero-filled buffer of the output size, either as it is or doubled by doublePixels, and
 * then each 0x00RRGGBB word is split into three bytes.
 */
#include "png_frames.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"

bool writeFramePng(const std::string& path, const uint32_t* frame, bool presented)
{
    const int width = presented ? 2 * FRAME_WIDTH : FRAME_WIDTH;
    const int height = presented ? 2 * FRAME_HEIGHT : FRAME_HEIGHT;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    if (presented)
        doublePixels(frame, reinterpret_cast<uint8_t*>(pixels.data()), width * 4);
    else
        std::memcpy(pixels.data(), frame, FRAME_PIXELS * sizeof(uint32_t));

    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Native pixels are 0x00RRGGBB, so red is bits 16 to 23 and the top byte is dropped.
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width);
    png.height = png_uint_32(height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

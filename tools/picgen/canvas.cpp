/*
 * Turns float Canvas pictures into 8-bit bytes and moves them to and from PNG files through
 * libpng's simplified png_image API. quantise dithers each channel with hash noise keyed on
 * position, channel and seed, so a picture and seed always give the same bytes. The keyed and RGBA
 * variants run quantise first and then rewrite pixels by their coverage.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "noise.h"

Rgb hexColour(uint32_t rgb)
{
    // Each byte maps to 0..1: 0xFF8000 gives (1, 128/255, 0).
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f};
}

namespace {

uint8_t ditherChannel(float v, uint32_t x, uint32_t y, uint32_t channel, uint32_t seed)
{
    // Black stays exactly black: pictures that are added onto others must
    // add nothing where they are dark.
    if (v <= 0.0f)
        return 0;
    // Triangular noise: the sum of two uniform values, -1..1 steps.
    float n = hashUnit(x, y, channel * 2 + 0, seed) + hashUnit(x, y, channel * 2 + 1, seed) - 1.0f;
    // Adding 0.5 rounds to the nearest step before the noise shifts it; values above 1 clamp to
    // 255, so v = 1.2 gives 255 whatever the noise.
    float q = std::floor(v * 255.0f + 0.5f + n);
    return uint8_t(std::clamp(q, 0.0f, 255.0f));
}

}  // namespace

Bytes8 quantise(const Canvas& canvas, uint32_t seed)
{
    Bytes8 out;
    out.width = canvas.width;
    out.height = canvas.height;
    out.channels = 3;
    out.data.resize(size_t(canvas.width) * size_t(canvas.height) * 3);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb& c = canvas.at(x, y);
            // Rows are packed with no padding, three bytes per pixel, matching the zero row stride
            // that writePng passes.
            uint8_t* p = &out.data[(size_t(y) * size_t(canvas.width) + size_t(x)) * 3];
            p[0] = ditherChannel(c.r, uint32_t(x), uint32_t(y), 0, seed);
            p[1] = ditherChannel(c.g, uint32_t(x), uint32_t(y), 1, seed);
            p[2] = ditherChannel(c.b, uint32_t(x), uint32_t(y), 2, seed);
        }
    return out;
}

Bytes8 quantiseKeyed(const Canvas& canvas, uint32_t key, uint32_t seed)
{
    Bytes8 out = quantise(canvas, seed);
    const uint8_t kr = uint8_t(key >> 16), kg = uint8_t(key >> 8), kb = uint8_t(key);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        uint8_t* p = &out.data[i * 3];
        // An empty alpha means no pixel is transparent; otherwise alpha holds one value per pixel.
        bool transparent = !canvas.alpha.empty() && canvas.alpha[i] < 0.5f;
        if (transparent) {
            p[0] = kr;
            p[1] = kg;
            p[2] = kb;
        } else if (p[0] == kr && p[1] == kg && p[2] == kb) {
            p[1] = uint8_t(kg ^ 1);  // an opaque pixel must never read as the key
        }
    }
    return out;
}

Bytes8 quantiseWithAlpha(const Canvas& canvas, uint32_t seed)
{
    Bytes8 rgb = quantise(canvas, seed);
    Bytes8 out;
    out.width = canvas.width;
    out.height = canvas.height;
    out.channels = 4;
    out.data.resize(canvas.pixels.size() * 4);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        float coverage = canvas.alpha.empty() ? 1.0f : canvas.alpha[i];
        // Coverage 0.5 gives floor(128.0) = 128; colours stay unpremultiplied, and only fully
        // clear pixels lose their colour.
        uint8_t a = uint8_t(std::clamp(std::floor(coverage * 255.0f + 0.5f), 0.0f, 255.0f));
        for (int k = 0; k < 3; ++k)
            out.data[i * 4 + size_t(k)] = a == 0 ? 0 : rgb.data[i * 3 + size_t(k)];
        out.data[i * 4 + 3] = a;
    }
    return out;
}

bool writePng(const std::string& path, const Bytes8& image)
{
    png_image png;
    // The simplified API needs the struct zeroed and its version set before any call; a zero
    // stride and a null colormap write the buffer as packed rows.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.data.data(), 0, nullptr)) {
        std::fprintf(stderr, "picgen: cannot write %s: %s\n", path.c_str(), png.message);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Bytes8& image, int channels)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), png.message);
        return false;
    }
    // Setting the format after the header is read asks libpng to convert whatever the file holds
    // into RGB or RGBA.
    png.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    image.channels = channels;
    // PNG_IMAGE_SIZE sizes the buffer from the width, the height and the chosen format.
    image.data.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.data.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

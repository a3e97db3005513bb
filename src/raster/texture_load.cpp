// Textures from IFF and JPEG pictures: decode, resample to 256 x 256 by
// nearest neighbour, store as 8-, 16- or 32-bit texels.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "assets/asset_source.h"
#include "assets/iff_loader.h"
#include "assets/jpeg_loader.h"
#include "raster/texel_format.h"
#include "raster/texture.h"

namespace {

// A decoded picture: one palette index per pixel, or 0x00RRGGBB words.
struct Picture {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool indexed = false;
};

// IFF: index bytes, palette into the 768 bytes after the first 65536 texel bytes.
bool decodeIff(const void* source, Texture* texture, Picture* picture)
{
    if (iffLoad(source, nullptr, nullptr) == 0)
        return false;
    const size_t pixelCount = size_t(pictureInfo.width) * size_t(pictureInfo.height);
    const int isPbm = pictureInfo.isPbm;
    auto* body = static_cast<uint8_t*>(std::malloc(std::max<size_t>({pixelCount, iffBodySize(), 1})));
    if (body == nullptr)
        return false;
    if (iffLoad(source, body, texturePalette(texture)) == 0) {
        std::free(body);
        return false;
    }
    if (!isPbm) {
        auto* chunky = static_cast<uint8_t*>(std::malloc(std::max<size_t>(pixelCount, 1)));
        if (chunky == nullptr) {
            std::free(body);
            return false;
        }
        planarToChunky(body, chunky);
        std::free(body);
        body = chunky;
    }
    picture->pixels = body;
    picture->width = pictureInfo.width;
    picture->height = pictureInfo.height;
    picture->indexed = true;
    return true;
}

// JPEG: colour pictures become 0x00RRGGBB words, greyscale ones indexes into
// the grey palette.
bool decodeJpeg(const void* source, Texture* texture, int bits, Picture* picture)
{
    JpegInfo info;
    if (jpegInfo(source, &info) == 0)
        return false;
    const size_t pixelCount = size_t(info.width) * size_t(info.height);
    auto* pixels = static_cast<uint8_t*>(std::malloc(std::max<size_t>(pixelCount * 4, 1)));
    if (pixels == nullptr)
        return false;
    if (jpegDecode(source, pixels) == 0) {
        std::free(pixels);
        return false;
    }
    if (info.components == 3) {
        // B, G, R bytes to words, from the last pixel to the first (in place).
        for (size_t i = pixelCount; i-- > 0;) {
            const uint32_t word = (uint32_t(pixels[3 * i + 2]) << 16) + (uint32_t(pixels[3 * i + 1]) << 8) + pixels[3 * i];
            std::memcpy(pixels + 4 * i, &word, 4);
        }
    }
    if (info.components == 1 || bits == 8)
        std::memcpy(texturePalette(texture), GREY_PALETTE, TEXTURE_PALETTE_BYTES);
    picture->pixels = pixels;
    picture->width = info.width;
    picture->height = info.height;
    picture->indexed = info.components == 1;
    return true;
}

// Texel (x, y) takes pixel ((x * min(w, 256)) >> 8, (y * min(h, 256)) >> 8):
// a larger picture gives its first 256 columns and rows, a smaller one is
// stretched.
void resample(const Picture& picture, Texture* texture, int bits)
{
    const int stepX = std::min(picture.width, TEXTURE_SIZE);
    const int stepY = std::min(picture.height, TEXTURE_SIZE);
    uint8_t* texels8 = textureTexels8(texture);
    uint16_t* texels16 = textureTexels16(texture);
    uint32_t* texels32 = textureTexels32(texture);
    int sumY = 0;  // y * stepY
    for (int y = 0; y < TEXTURE_SIZE; ++y, sumY += stepY) {
        const size_t row = size_t(sumY >> 8) * size_t(picture.width);
        int sumX = 0;  // x * stepX
        for (int x = 0; x < TEXTURE_SIZE; ++x, sumX += stepX) {
            const size_t at = row + size_t(sumX >> 8);
            const int texel = y * TEXTURE_SIZE + x;
            if (picture.indexed) {
                texels8[texel] = picture.pixels[at];
                continue;
            }
            uint32_t p;
            std::memcpy(&p, picture.pixels + 4 * at, 4);
            if (bits == 32)
                texels32[texel] = p;
            else if (bits == 16)
                texels16[texel] = static_cast<uint16_t>(rgb565(p));
            else
                texels8[texel] = greyLevel(p);
        }
    }
}

}  // namespace

Texture* loadTexture(const void* source, int bits)
{
    if (bits != 8 && bits != 16 && bits != 32)
        return nullptr;
    Texture* texture = allocTexture(bits);
    if (texture == nullptr)
        return nullptr;
    Picture picture;
    bool decoded = false;
    switch (pictureType(source)) {
    case 0: decoded = decodeIff(source, texture, &picture); break;
    case 1: decoded = decodeJpeg(source, texture, bits, &picture); break;
    default: break;
    }
    if (!decoded) {
        freeTexture(texture);
        return nullptr;
    }
    resample(picture, texture, bits);
    std::free(picture.pixels);
    if (picture.indexed && bits != 8)
        expandPalette(textureTexels8(texture), texturePalette(texture), texture, TEXTURE_TEXELS, bits);
    if (currentAssetSource == &FILE_ASSET_SOURCE)
        std::strncpy(textureHeader(texture)->name, static_cast<const char*>(source), TEXTURE_NAME_BYTES - 1);
    return texture;
}

Texture* loadEmbeddedTexture(const void* address, int bits)
{
    selectAssetSource(1);
    Texture* texture = loadTexture(address, bits);
    selectAssetSource(0);
    return texture;
}

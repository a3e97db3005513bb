// loadTexture on an embedded picture (IFF or JPEG, told apart by its first
// bytes) at 8, 16 or 32 bits per texel, chosen by the input's length.

#include <cstdint>

#include "assets/iff_loader.h"
#include "assets/jpeg_loader.h"
#include "fuzz_support.h"
#include "raster/texture.h"

namespace {

// The decoded picture's size, from the loaders' own probes; 0 when they refuse it.
size_t pictureBytes(const void* address)
{
    switch (pictureType(address)) {
    case 0:
        if (iffLoad(address, nullptr, nullptr) != -1)
            return 0;
        return size_t(pictureInfo.width) * size_t(pictureInfo.height);
    case 1: {
        JpegInfo info = {};
        if (jpegInfo(address, &info) <= 0)
            return 0;
        return size_t(info.width) * size_t(info.height) * 4;
    }
    default:
        return 1;  // refused by loadTexture itself, cheaply
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int BITS[3] = {8, 16, 32};
    const int bits = BITS[size % 3];
    fuzz::withEmbedded(data, size, [bits](const void* address) {
        if (pictureBytes(address) > fuzz::DECODE_BYTE_LIMIT)
            return 0;
        Texture* texture = loadTexture(address, bits);
        freeTexture(texture);
        return 0;
    });
    return 0;
}

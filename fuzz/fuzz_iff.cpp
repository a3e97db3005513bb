// iffLoad (memory version): the probe, the decode into a buffer of the size
// the probe reported, and planarToChunky for ILBM bodies.

#include <cstdint>
#include <vector>

#include "assets/iff_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::withEmbedded(data, size, [](const void* address) {
        if (iffLoad(address, nullptr, nullptr) != -1)
            return 0;
        const size_t bodyBytes = iffBodySize();
        const size_t pixels = size_t(pictureInfo.width) * size_t(pictureInfo.height);
        if (bodyBytes > fuzz::DECODE_BYTE_LIMIT || pixels > fuzz::DECODE_BYTE_LIMIT)
            return 0;
        // Exact sizes, so that a write past either buffer is reported.
        std::vector<uint8_t> body(bodyBytes);
        std::vector<uint8_t> palette(768);
        if (iffLoad(address, body.data(), palette.data()) == 0 || pictureInfo.isPbm)
            return 0;
        std::vector<uint8_t> chunky(pixels);
        planarToChunky(body.data(), chunky.data());
        return 0;
    });
    return 0;
}

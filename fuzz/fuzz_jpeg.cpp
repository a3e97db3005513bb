// The JPEG memory pair: jpegInfo, then jpegDecode into a buffer of exactly
// the byte count jpegInfo gave.

#include <cstdint>
#include <vector>

#include "assets/jpeg_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::withEmbedded(data, size, [](const void* address) {
        JpegInfo info = {};
        const int32_t bytes = jpegInfo(address, &info);
        if (bytes <= 0 || size_t(bytes) > fuzz::DECODE_BYTE_LIMIT)
            return 0;
        std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
        jpegDecode(address, pixels.data());
        return 0;
    });
    return 0;
}

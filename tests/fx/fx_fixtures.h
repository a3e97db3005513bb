#pragma once
// Small helpers shared by the effect tests: seeded random buffers and byte views.

#include <cstdint>
#include <random>
#include <vector>

inline std::vector<uint32_t> randomPixels(size_t count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> pixels(count);
    for (uint32_t& p : pixels)
        p = rng();
    return pixels;
}

inline std::vector<unsigned char> randomBytes(size_t count, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> bytes(count);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(rng());
    return bytes;
}

inline uint8_t byteOf(uint32_t pixel, int channel)  // 0 = B, 1 = G, 2 = R, 3 = top
{
    return uint8_t(pixel >> (8 * channel));
}

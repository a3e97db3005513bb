#pragma once
// Texel formats made from 0x00RRGGBB colours.

#include <cstdint>

// 5-6-5: red in bits 11..15, green in 5..10, blue in 0..4.
inline uint32_t rgb565(uint32_t q) { return ((q >> 3) & 0x1F) + ((q >> 5) & 0x7E0) + ((q >> 8) & 0xF800); }

// (R + G + B) / 3.
inline uint8_t greyLevel(uint32_t q) { return static_cast<uint8_t>((((q >> 16) & 0xFF) + ((q >> 8) & 0xFF) + (q & 0xFF)) / 3); }

#pragma once
// readValues for any byte reader: elements assembled least significant byte
// first, stored as integers of 1, 2 or 4 bytes.

#include <cstdint>
#include <cstring>

template <typename ReadByte>
int readValuesWith(ReadByte readByteOf, void* destination, int elementSize, int count)
{
    auto* out = static_cast<unsigned char*>(destination);
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic: the -1 of an exhausted source enters the sum
        // as it is (modulo 2^32), with no signed overflow.
        uint32_t value = 0;
        for (int j = 0; j < elementSize; ++j) {
            const uint32_t byte = static_cast<uint32_t>(readByteOf());
            if (j < 4)
                value += byte << (8 * j);
        }
        if (elementSize == 1) {
            const uint8_t v = static_cast<uint8_t>(value);
            std::memcpy(out, &v, 1);
        } else if (elementSize == 2) {
            const uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(out, &v, 2);
        } else if (elementSize == 4) {
            std::memcpy(out, &value, 4);
        }
        if (elementSize > 0)
            out += elementSize;
    }
    return count;
}

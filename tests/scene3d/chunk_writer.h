/*
 * Values are appended little-endian, low byte first. open_ is a stack of the offsets where
 * still-open chunks start, so end() always closes the innermost chunk. The patched length runs
 * from the id to the last byte written, header included.
 */
#pragma once
// A small writer of 3DS chunk data for the tests: chunks nest with
// begin()/end(), and end() patches the chunk's length.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ChunkWriter {
public:
    ChunkWriter& begin(uint16_t id)
    {
        open_.push_back(bytes_.size());
        u16(id);
        u32(0);
        return *this;
    }
    ChunkWriter& end()
    {
        const size_t start = open_.back();
        open_.pop_back();
        const uint32_t length = uint32_t(bytes_.size() - start);
        // The length field sits after the 2-byte id. For example, begin(0x1111).u32(0).end()
        // patches in 6 + 4 = 10.
        std::memcpy(&bytes_[start + 2], &length, 4);
        return *this;
    }
    ChunkWriter& u8(uint8_t v)
    {
        bytes_.push_back(v);
        return *this;
    }
    ChunkWriter& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    ChunkWriter& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    ChunkWriter& i32(int32_t v) { return u32(uint32_t(v)); }
    ChunkWriter& f32(float v)
    {
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        return u32(raw);
    }
    ChunkWriter& str(const std::string& s)
    {
        for (char c : s)
            u8(uint8_t(c));
        // str adds a 0 terminator, while raw writes only the characters.
        return u8(0);
    }
    ChunkWriter& raw(const std::string& s)
    {
        for (char c : s)
            u8(uint8_t(c));
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
};

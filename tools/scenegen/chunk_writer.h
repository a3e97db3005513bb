#pragma once
// A writer for 3D Studio's chunked little-endian format: every chunk is an
// id (u16), a length (u32, counting its 6-byte header, its own data and its
// children) and a body. Chunks nest: begin() opens one, end() closes it and
// patches its length.

#include <cstdint>
#include <string>
#include <vector>

class ChunkWriter {
public:
    void begin(uint16_t id);
    void end();

    void u8(uint8_t v);
    void u16(uint16_t v);
    void i16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v);
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float v);
    void cstring(const std::string& s);  // bytes and a terminating zero

    const std::vector<uint8_t>& bytes() const { return data_; }

private:
    std::vector<uint8_t> data_;
    std::vector<size_t> open_;  // start offsets of the chunks not yet ended
};

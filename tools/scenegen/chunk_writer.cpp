/*
 * Serialises little-endian values into one growing byte buffer and frames them as nested chunks:
 * begin() remembers where a header starts, and end() closes the innermost open chunk by writing
 * its final length there.
 */
#include "chunk_writer.h"

#include <cstring>
#include <stdexcept>

void ChunkWriter::begin(uint16_t id)
{
    open_.push_back(data_.size());
    u16(id);
    u32(0);  // patched by end()
}

void ChunkWriter::end()
{
    if (open_.empty())
        throw std::logic_error("ChunkWriter::end without begin");
    size_t start = open_.back();
    open_.pop_back();
    // The length is measured from the chunk's id, so the 6-byte header counts: a chunk with no
    // body gets length 6.
    uint32_t length = uint32_t(data_.size() - start);
    for (int i = 0; i < 4; ++i)
        data_[start + 2 + i] = uint8_t(length >> (8 * i));
}

void ChunkWriter::u8(uint8_t v)
{
    data_.push_back(v);
}

void ChunkWriter::u16(uint16_t v)
{
    data_.push_back(uint8_t(v));
    data_.push_back(uint8_t(v >> 8));
}

void ChunkWriter::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data_.push_back(uint8_t(v >> (8 * i)));
}

void ChunkWriter::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void ChunkWriter::cstring(const std::string& s)
{
    data_.insert(data_.end(), s.begin(), s.end());
    data_.push_back(0);
}

/*
 * Implements ChunkStream over the current asset source. Opening measures the asset, and every
 * read, seek and header check is bounded by that size. Fixed-width reads go through readValue,
 * which refuses anything past the end; signed and float reads reinterpret the unsigned bits.
 * readHeader rejects lengths below the header size or beyond the asset and restores the position.
 * expectChunk, findChunk and findChunkBefore build on readHeader and leave the position just after
 * the found header, so callers read the body next.
 */
#include "scene3d/chunk_reader.h"

#include <cstring>

#include "assets/asset_source.h"
#include "assets/memory_source.h"

namespace {

// Bytes in the asset just opened: the memory table knows its blocks, a file
// is measured by seeking to its end.
bool measureAsset(const void* data, AssetHandle handle, uint32_t& size)
{
    if (currentAssetSource == &MEMORY_ASSET_SOURCE) {
        size_t bytes = 0;
        if (!memoryBlockExtent(data, &bytes))
            return false;
        // Memory blocks larger than 32 bits are clamped to UINT32_MAX.
        size = bytes > UINT32_MAX ? UINT32_MAX : uint32_t(bytes);
        return true;
    }
    seekAsset(handle, 0, 2);
    const uint32_t end = tellAsset(handle);
    // Rewinding matches the position 0 set by openChunkStream.
    seekAsset(handle, 0, 0);
    // ftell reports an error as -1.
    if (end == UINT32_MAX || end > uint32_t(INT32_MAX))
        return false;
    size = end;
    return true;
}

// Reads an element of bytes bytes (1, 2 or 4) as a little-endian integer.
template <typename T>
bool readValue(ChunkStream& stream, T& value)
{
    value = 0;
    // On short data nothing is read, and the value stays 0.
    if (remaining(stream) < sizeof(T))
        return false;
    readValues(&value, int(sizeof(T)), 1, stream.handle);
    // The position is tracked here rather than asked of the source.
    stream.position += sizeof(T);
    return true;
}

}  // namespace

bool openChunkStream(ChunkStream& stream, const void* data)
{
    // The stream is cleared first, so a failed open leaves a null handle that closeChunkStream
    // ignores.
    stream = {nullptr, 0, 0};
    if (!data)
        return false;
    AssetHandle handle = openAsset(data, "rb");
    if (!handle)
        return false;
    uint32_t size = 0;
    if (!measureAsset(data, handle, size)) {
        closeAsset(handle);
        return false;
    }
    stream = {handle, size, 0};
    return true;
}

void closeChunkStream(ChunkStream& stream)
{
    if (stream.handle)
        closeAsset(stream.handle);
    // A null handle makes a second close do nothing.
    stream.handle = nullptr;
}

bool readU8(ChunkStream& stream, uint8_t& value) { return readValue(stream, value); }
bool readU16(ChunkStream& stream, uint16_t& value) { return readValue(stream, value); }
bool readU32(ChunkStream& stream, uint32_t& value) { return readValue(stream, value); }

bool readI16(ChunkStream& stream, int16_t& value)
{
    uint16_t raw = 0;
    const bool ok = readValue(stream, raw);
    // On failure raw stays 0, so the value is 0.
    value = int16_t(raw);
    return ok;
}

bool readI32(ChunkStream& stream, int32_t& value)
{
    uint32_t raw = 0;
    const bool ok = readValue(stream, raw);
    value = int32_t(raw);
    return ok;
}

bool readFloat(ChunkStream& stream, float& value)
{
    uint32_t raw = 0;
    const bool ok = readValue(stream, raw);
    // The 32 bits are copied unchanged into the float.
    std::memcpy(&value, &raw, sizeof value);
    return ok;
}

int readStreamByte(ChunkStream& stream)
{
    if (remaining(stream) == 0)
        return -1;
    const int32_t byte = readByte(stream.handle);
    // A source error also gives -1 without advancing the position.
    if (byte < 0)
        return -1;
    ++stream.position;
    return byte;
}

bool seekStream(ChunkStream& stream, uint64_t offset)
{
    // An offset equal to size, the end of the asset, is allowed.
    if (offset > stream.size)
        return false;
    seekAsset(stream.handle, int32_t(offset), 0);
    stream.position = uint32_t(offset);
    return true;
}

bool skipStream(ChunkStream& stream, uint64_t count)
{
    // The sum is 64-bit, so a large count cannot wrap past the check.
    return seekStream(stream, uint64_t(stream.position) + count);
}

namespace {

// Reads a chunk header at the position; false (position unchanged) when the
// header or the chunk it announces does not fit in the asset.
bool readHeader(ChunkStream& stream, uint16_t& id, uint32_t& length)
{
    const uint32_t start = stream.position;
    if (remaining(stream) < CHUNK_HEADER_SIZE)
        return false;
    readU16(stream, id);
    readU32(stream, length);
    // The whole chunk must fit: size 100, start 90 and length 12 are rejected, because 12 > 10.
    if (length < CHUNK_HEADER_SIZE || length > stream.size - start) {
        seekStream(stream, start);
        return false;
    }
    return true;
}

}  // namespace

uint32_t expectChunk(ChunkStream& stream, uint16_t id)
{
    const uint32_t start = stream.position;
    uint16_t found = 0;
    // On a wrong id the two id bytes stay consumed.
    if (!readU16(stream, found) || found != id)
        return 0;
    // Rewound so that readHeader applies its length checks.
    seekStream(stream, start);
    uint32_t length = 0;
    if (!readHeader(stream, found, length))
        return 0;
    return length;
}

uint32_t findChunk(ChunkStream& stream, uint16_t id, int64_t budget)
{
    while (budget > 0) {
        uint16_t found = 0;
        uint32_t length = 0;
        if (!readHeader(stream, found, length))
            return 0;
        // The budget is signed 64-bit, so oversized children can drive it negative and end the
        // loop.
        budget -= length;
        if (budget == 0)
            return 0;
        if (found == id)
            return length;
        // Position after the header plus length minus 6 is the chunk's end.
        seekStream(stream, uint64_t(stream.position) + length - CHUNK_HEADER_SIZE);
    }
    return 0;
}

uint32_t findChunkBefore(ChunkStream& stream, uint16_t id, uint32_t end)
{
    // Only header starts are compared with end; a chunk may reach past it.
    while (stream.position < end) {
        uint16_t found = 0;
        uint32_t length = 0;
        if (!readHeader(stream, found, length))
            return 0;
        if (found == id)
            return length;
        seekStream(stream, uint64_t(stream.position) + length - CHUNK_HEADER_SIZE);
    }
    return 0;
}

void readChunkString(ChunkStream& stream, char* buffer, int max)
{
    int stored = 0;
    for (;;) {
        int byte = readStreamByte(stream);
        // Tab, line feed and carriage return are stepped back over.
        if (byte == 9 || byte == 10 || byte == 13) {
            // The ending character is left for the next read.
            seekStream(stream, stream.position - 1);
            byte = 0;
        } else if (byte < 0) {
            byte = 0;
        }
        // Bytes beyond max are read but not stored.
        if (stored < max)
            buffer[stored++] = char(byte);
        if (byte == 0)
            return;
    }
}

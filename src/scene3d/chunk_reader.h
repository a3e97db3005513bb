#pragma once
// Reading 3DS chunks (and the other scene data: mesh lists, material texts)
// through the current asset source.
//
// A ChunkStream is one open asset with its real size. Every read checks that
// it stays inside the asset, so chunk lengths and counts that point past the
// end fail instead of reading whatever lies beyond.
//
// A chunk is: id (u16), length (u32, counting the 6-byte header, the chunk's
// own data and its children), then the body. Values are little-endian.

#include <cstdint>

struct ChunkStream {
    void* handle;       // the asset source's handle
    uint32_t size;      // bytes in the asset
    uint32_t position;  // offset of the next read
};

constexpr uint32_t CHUNK_HEADER_SIZE = 6;

// Opens data with the current asset source; false when it cannot be opened.
bool openChunkStream(ChunkStream& stream, const void* data);
void closeChunkStream(ChunkStream& stream);

// Each read returns false, leaving the value 0 and the position unchanged,
// when the value does not lie inside the asset.
bool readU8(ChunkStream& stream, uint8_t& value);
bool readU16(ChunkStream& stream, uint16_t& value);
bool readI16(ChunkStream& stream, int16_t& value);
bool readU32(ChunkStream& stream, uint32_t& value);
bool readI32(ChunkStream& stream, int32_t& value);
bool readFloat(ChunkStream& stream, float& value);
// The next byte (0 to 255), or -1 at the end of the asset.
int readStreamByte(ChunkStream& stream);
// Moves to an offset inside the asset (the end included); false otherwise.
bool seekStream(ChunkStream& stream, uint64_t offset);
bool skipStream(ChunkStream& stream, uint64_t count);
inline uint32_t remaining(const ChunkStream& stream) { return stream.size - stream.position; }

// Reads one header: the chunk's length when its id is id, else 0 (and then
// only the id has been read). A length below 6 or past the end of the asset
// also gives 0.
uint32_t expectChunk(ChunkStream& stream, uint16_t id);
// Scans sibling chunks from the position, spending budget (the full length of
// the parent, header included) by each chunk's length: stops without looking
// at a chunk that brings the budget to exactly 0. Returns the found chunk's
// length with the position after its header, or 0. A header that does not fit
// in the asset, or a length below 6 or past its end, ends the scan with 0.
uint32_t findChunk(ChunkStream& stream, uint16_t id, int64_t budget);
// Scans sibling chunks from the position whose headers start before end (an
// offset); returns the length of the first chunk of that id, position after
// its header, or 0.
uint32_t findChunkBefore(ChunkStream& stream, uint16_t id, uint32_t end);
// Reads a name up to a 0 byte; a tab, line feed, carriage return or the end
// of the asset also ends it (and is left to be read again). Stores the bytes
// read, the ending 0 included, while fewer than max are stored: a name of max
// characters or more has no terminator.
void readChunkString(ChunkStream& stream, char* buffer, int max);

#pragma once
// The asset source switch: every loader reads its input through the current
// table of nine operations, one for disk files and one for embedded data.
//
// With the file table a source is a path (const char*); with the memory table
// it is the address of an embedded asset's first byte. The memory table knows
// every embedded asset's size (see memory_source.h) and a read cursor stops at
// the end of its asset: reading past it behaves like the end of a file.
//
// Calling pattern of an embedded load:
//   selectAssetSource(1); <loader on the asset's address>; selectAssetSource(0);

#include <cstdint>

struct JpegInfo;

// A file stream (file table) or a MemoryCursor (memory table); nullptr = none.
using AssetHandle = void*;

struct AssetSource {
    // Reads count elements of elementSize bytes, each assembled from readByte
    // least significant byte first (bytes after the fourth add nothing), and
    // stores sizes 1, 2 and 4 as integers of that width; other sizes store
    // nothing. The destination advances by elementSize per element. Returns count.
    int (*readValues)(void* destination, int elementSize, int count, AssetHandle handle);
    // The next byte (0..255), or -1 at the end of the data.
    int32_t (*readByte)(AssetHandle handle);
    // A handle on the source, or nullptr. The file table passes mode to fopen.
    AssetHandle (*openAsset)(const void* source, const char* mode);
    void (*closeAsset)(AssetHandle handle);
    uint32_t (*tellAsset)(AssetHandle handle);
    // whence 0, 1, 2: from the start, the current position, the end (file
    // table); the memory table sets the position for whence 0 and adds offset
    // to it for any other whence.
    void (*seekAsset)(AssetHandle handle, int32_t offset, int whence);
    int32_t (*jpegInfo)(const void* source, JpegInfo* info);
    int32_t (*jpegDecode)(const void* source, uint8_t* buffer);
    int32_t (*iffLoad)(const void* source, uint8_t* indices, uint8_t* palette);
};

extern const AssetSource FILE_ASSET_SOURCE;
extern const AssetSource MEMORY_ASSET_SOURCE;

// The table in force; &FILE_ASSET_SOURCE at program start.
extern const AssetSource* currentAssetSource;

// 0 selects the file table, 1 the memory table; any other value changes
// nothing. Returns which.
int selectAssetSource(int which);

// The operations of the current table.
inline int readValues(void* destination, int elementSize, int count, AssetHandle handle)
{
    return currentAssetSource->readValues(destination, elementSize, count, handle);
}
inline int32_t readByte(AssetHandle handle) { return currentAssetSource->readByte(handle); }
inline AssetHandle openAsset(const void* source, const char* mode) { return currentAssetSource->openAsset(source, mode); }
inline void closeAsset(AssetHandle handle) { currentAssetSource->closeAsset(handle); }
inline uint32_t tellAsset(AssetHandle handle) { return currentAssetSource->tellAsset(handle); }
inline void seekAsset(AssetHandle handle, int32_t offset, int whence)
{
    currentAssetSource->seekAsset(handle, offset, whence);
}
inline int32_t jpegInfo(const void* source, JpegInfo* info) { return currentAssetSource->jpegInfo(source, info); }
inline int32_t jpegDecode(const void* source, uint8_t* buffer) { return currentAssetSource->jpegDecode(source, buffer); }
inline int32_t iffLoad(const void* source, uint8_t* indices, uint8_t* palette)
{
    return currentAssetSource->iffLoad(source, indices, palette);
}

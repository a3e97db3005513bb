// The file asset source: disk files through the buffered stream functions.

#include <cstdio>

#include "assets/asset_source.h"
#include "assets/iff_loader.h"
#include "assets/jpeg_loader.h"
#include "assets/read_values.h"

namespace {

FILE* streamOf(AssetHandle handle) { return static_cast<FILE*>(handle); }

int32_t fileReadByte(AssetHandle handle)
{
    const int c = std::fgetc(streamOf(handle));
    // EOF becomes -1, the same end marker that memoryReadByte returns, so readValuesWith sees one
    // convention from both sources.
    return c == EOF ? -1 : c;
}

int fileReadValues(void* destination, int elementSize, int count, AssetHandle handle)
{
    // Each value is built from single bytes fetched through fileReadByte, so a short read stops
    // wherever the stream ends.
    return readValuesWith([handle] { return fileReadByte(handle); }, destination, elementSize, count);
}

AssetHandle fileOpen(const void* source, const char* mode)
{
    // A null path or mode fails with nullptr without calling fopen.
    if (source == nullptr || mode == nullptr)
        return nullptr;
    return std::fopen(static_cast<const char*>(source), mode);
}

void fileClose(AssetHandle handle)
{
    if (handle != nullptr)
        std::fclose(streamOf(handle));
}

uint32_t fileTell(AssetHandle handle) { return static_cast<uint32_t>(std::ftell(streamOf(handle))); }

void fileSeek(AssetHandle handle, int32_t offset, int whence)
{
    // whence 0, 1 or 2 maps to SEEK_SET, SEEK_CUR or SEEK_END through the table; any other value
    // leaves the position unchanged.
    if (whence < 0 || whence > 2)
        return;
    const int origins[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    std::fseek(streamOf(handle), offset, origins[whence]);
}

}  // namespace

// Slot order must follow AssetSource's field order; the picture slots are the loaders' file
// versions, which open the path themselves.
const AssetSource FILE_ASSET_SOURCE = {
    fileReadValues, fileReadByte, fileOpen, fileClose, fileTell, fileSeek, jpegInfoFile, jpegDecodeFile, iffLoadFile,
};

// The memory asset source: embedded data read through bounded cursors.

#include "assets/memory_source.h"

#include <cstdlib>

#include "assets/iff_loader.h"
#include "assets/jpeg_loader.h"
#include "assets/read_values.h"

namespace {

MemoryCursor* cursorOf(AssetHandle handle) { return static_cast<MemoryCursor*>(handle); }

int32_t memoryReadByte(AssetHandle handle)
{
    MemoryCursor* cursor = cursorOf(handle);
    if (cursor->position >= cursor->size)
        return -1;  // like the end of a file: the position stays
    return cursor->base[cursor->position++];
}

int memoryReadValues(void* destination, int elementSize, int count, AssetHandle handle)
{
    return readValuesWith([handle] { return memoryReadByte(handle); }, destination, elementSize, count);
}

AssetHandle memoryOpen(const void* source, const char*)
{
    size_t bytes = 0;
    if (!memoryBlockExtent(source, &bytes))
        return nullptr;
    auto* cursor = static_cast<MemoryCursor*>(std::malloc(sizeof(MemoryCursor)));
    if (cursor == nullptr)
        return nullptr;
    cursor->base = static_cast<const uint8_t*>(source);
    // Cursor positions are 32-bit; larger blocks are read in their first 4 GiB.
    cursor->size = bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
    cursor->position = 0;
    return cursor;
}

void memoryClose(AssetHandle handle) { std::free(handle); }

uint32_t memoryTell(AssetHandle handle) { return cursorOf(handle)->position; }

void memorySeek(AssetHandle handle, int32_t offset, int whence)
{
    MemoryCursor* cursor = cursorOf(handle);
    if (whence == 0)
        cursor->position = static_cast<uint32_t>(offset);
    else
        cursor->position += static_cast<uint32_t>(offset);  // wraps like the 32-bit position it is
}

}  // namespace

const AssetSource MEMORY_ASSET_SOURCE = {
    memoryReadValues, memoryReadByte, memoryOpen, memoryClose, memoryTell, memorySeek,
    jpegInfoMemory,   jpegDecodeMemory, iffLoadMemory,
};

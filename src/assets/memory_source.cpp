// The memory asset source: embedded data read through bounded cursors.

#include "assets/memory_source.h"

#include <cstdlib>

#include "assets/iff_loader.h"
#include "assets/jpeg_loader.h"
#include "assets/read_values.h"
#include "embedded_assets.h"

namespace {

struct MemoryBlock {
    const uint8_t* base;
    size_t size;
};

MemoryBlock registeredBlocks[MEMORY_BLOCK_LIMIT];
int registeredCount = 0;

// Bytes from address to the end of the block, when the block holds address.
// An empty block holds only its own base.
bool extentIn(const uint8_t* base, size_t size, const uint8_t* address, size_t* bytes)
{
    const auto start = reinterpret_cast<uintptr_t>(base);
    const auto at = reinterpret_cast<uintptr_t>(address);
    if (base == nullptr || at < start)
        return false;
    const size_t offset = at - start;
    if (offset >= size && !(offset == 0 && size == 0))
        return false;
    *bytes = size - offset;
    return true;
}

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

bool registerMemoryBlock(const void* base, size_t size)
{
    if (base == nullptr || registeredCount == MEMORY_BLOCK_LIMIT)
        return false;
    registeredBlocks[registeredCount++] = {static_cast<const uint8_t*>(base), size};
    return true;
}

void unregisterMemoryBlock(const void* base)
{
    // The latest registration of that base goes first.
    for (int i = registeredCount - 1; i >= 0; --i) {
        if (registeredBlocks[i].base == base) {
            for (int j = i; j + 1 < registeredCount; ++j)
                registeredBlocks[j] = registeredBlocks[j + 1];
            --registeredCount;
            return;
        }
    }
}

bool memoryBlockExtent(const void* address, size_t* bytes)
{
    const auto* a = static_cast<const uint8_t*>(address);
    if (a == nullptr || bytes == nullptr)
        return false;
    for (int i = registeredCount - 1; i >= 0; --i)
        if (extentIn(registeredBlocks[i].base, registeredBlocks[i].size, a, bytes))
            return true;
    for (size_t i = 0; i < EMBEDDED_ASSET_COUNT; ++i)
        if (extentIn(EMBEDDED_ASSETS[i].data, EMBEDDED_ASSETS[i].size, a, bytes))
            return true;
    return false;
}

const AssetSource MEMORY_ASSET_SOURCE = {
    memoryReadValues, memoryReadByte, memoryOpen, memoryClose, memoryTell, memorySeek,
    jpegInfoMemory,   jpegDecodeMemory, iffLoadMemory,
};

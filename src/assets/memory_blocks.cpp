// The registry of memory blocks: the registered ones, then the embedded assets.

#include "assets/memory_blocks.h"

#include <cstdint>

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

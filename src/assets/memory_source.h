#pragma once
// Embedded data as an asset source: blocks of known size, found by address.
//
// The memory table's operations take the address of an asset's first byte.
// They learn the asset's size from the block registry: every asset embedded
// in the program (EMBEDDED_ASSETS) is known from the start, and other blocks
// (data made at run time, test data) can be registered. An address inside a
// known block gives a cursor bounded by the end of that block; an address in
// no known block cannot be opened.

#include <cstddef>
#include <cstdint>

#include "assets/asset_source.h"

// One open embedded asset.
struct MemoryCursor {
    const uint8_t* base;   // the asset's first byte
    uint32_t size;         // bytes from base to the end of the block
    uint32_t position;     // offset of the next read
};

// Makes [base, base + size) known to the memory table. Returns false when
// the registry is full (MEMORY_BLOCK_LIMIT blocks besides the embedded ones).
bool registerMemoryBlock(const void* base, size_t size);
// Forgets a block registered with that base; nothing if there is none.
void unregisterMemoryBlock(const void* base);

constexpr int MEMORY_BLOCK_LIMIT = 32;

// The number of bytes from address to the end of the known block holding it
// (registered blocks first, then the embedded assets); false when address
// lies in no known block.
bool memoryBlockExtent(const void* address, size_t* bytes);

// Registers a block for the lifetime of this object (tests, tools).
class ScopedMemoryBlock {
public:
    ScopedMemoryBlock(const void* base, size_t size) : base_(base) { registered_ = registerMemoryBlock(base, size); }
    ~ScopedMemoryBlock()
    {
        if (registered_)
            unregisterMemoryBlock(base_);
    }
    ScopedMemoryBlock(const ScopedMemoryBlock&) = delete;
    ScopedMemoryBlock& operator=(const ScopedMemoryBlock&) = delete;
    bool registered() const { return registered_; }

private:
    const void* base_;
    bool registered_;
};

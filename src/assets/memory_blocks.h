#pragma once
// The block registry: the blocks of memory whose sizes are known, found by
// any address inside them. Every asset embedded in the program
// (EMBEDDED_ASSETS) is known from the start, and other blocks (data made at
// run time, test data) can be registered. The memory asset source and the
// loaders' memory versions learn an asset's size from it.

#include <cstddef>

// Makes [base, base + size) known to the registry. Returns false when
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

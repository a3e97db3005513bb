#pragma once
// Embedded data as an asset source: blocks of known size, found by address.
//
// The memory table's operations take the address of an asset's first byte.
// They learn the asset's size from the block registry (memory_blocks.h): an
// address inside a known block gives a cursor bounded by the end of that
// block; an address in no known block cannot be opened.

#include <cstdint>

#include "assets/asset_source.h"
#include "assets/memory_blocks.h"  // IWYU pragma: export

// One open embedded asset.
struct MemoryCursor {
    const uint8_t* base;   // the asset's first byte
    uint32_t size;         // bytes from base to the end of the block
    uint32_t position;     // offset of the next read
};

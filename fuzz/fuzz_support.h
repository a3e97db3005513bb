#pragma once
// Shared by the fuzz targets: hands one input to a loader as an embedded
// asset of exactly the input's size, read through the memory asset source.
//
// libFuzzer's input lives in a heap block of exactly its size, so
// AddressSanitizer reports any read past the asset's end; registering the
// block gives the memory cursor the same bound the show's embedded data has.

#include <cstddef>
#include <cstdint>

#include "assets/asset_source.h"
#include "assets/memory_source.h"

namespace fuzz {

// Pictures whose decoded size would pass this are probed but not decoded:
// the loaders accept sides up to 16384, and a 70-byte IFF picture of
// 10752 x 1024 pixels and 8 planes takes half a minute to decode under the
// fuzzer's instrumentation (a fraction of a second in a release build). The
// size limits themselves are covered by the unit tests.
constexpr size_t DECODE_BYTE_LIMIT = size_t(1) << 20;

// Calls call(address) with the input registered as a memory block and the
// memory asset source selected, as the show's set-ups do; restores the file
// source afterwards.
template <typename F>
auto withEmbedded(const uint8_t* data, size_t size, F call)
{
    // An empty input still needs an address the registry can hold.
    static const uint8_t EMPTY = 0;
    const uint8_t* base = size ? data : &EMPTY;
    ScopedMemoryBlock block(base, size);
    selectAssetSource(1);
    auto result = call(static_cast<const void*>(base));
    selectAssetSource(0);
    return result;
}

}  // namespace fuzz

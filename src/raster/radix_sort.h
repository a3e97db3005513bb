#pragma once
// Depth sort: a stable least-significant-digit radix sort of (key, index)
// pairs on 8-bit digits.

#include <cstdint>

// Sorts the pairs (keys[i], i) ascending by the low 8 x passes bits of the
// key, read unsigned; equal digits keep their order. buffer holds 4 x count
// words (two arrays of count pairs). Returns the array holding the sorted
// pairs (key, index, key, index ...), or null when passes is not 1 to 4.
uint32_t* radixSortPairs(int count, const uint32_t* keys, uint32_t* buffer, int passes);

// One stable pass on byte byteIndex of the key, source to destination.
void radixSortPass(int count, int byteIndex, const uint32_t* source, uint32_t* destination);

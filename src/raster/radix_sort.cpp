/*
 * Copies the keys into (key, index) pairs in the first half of buffer, then sorts them one key
 * byte per pass, lowest byte first, moving them back and forth between the two halves.
 */
#include "raster/radix_sort.h"

void radixSortPass(int count, int byteIndex, const uint32_t* source, uint32_t* destination)
{
    // Counters are in words, two per pair; after the running sum each is the
    // end of its digit's run in destination.
    uint32_t counter[256] = {};
    const int shift = 8 * byteIndex;
    for (int i = 0; i < count; ++i)
        counter[(source[2 * i] >> shift) & 255] += 2;
    for (int d = 1; d < 256; ++d)
        counter[d] += counter[d - 1];
    // Walking backward and filling each run from its end keeps equal digits in order, which later
    // passes rely on; digits 0, 1, 0 give ends 4 and 6, so pair 2 lands at words 2-3 and pair 0 at
    // 0-1.
    for (int i = count - 1; i >= 0; --i) {
        const uint32_t key = source[2 * i];
        uint32_t& end = counter[(key >> shift) & 255];
        destination[end - 2] = key;
        destination[end - 1] = source[2 * i + 1];
        end -= 2;
    }
}

uint32_t* radixSortPairs(int count, const uint32_t* keys, uint32_t* buffer, int passes)
{
    if (passes < 1 || passes > 4)
        return nullptr;
    if (count < 0)
        count = 0;
    uint32_t* first = buffer;
    uint32_t* second = buffer + 2 * count;
    for (int i = 0; i < count; ++i) {
        first[2 * i] = keys[i];
        first[2 * i + 1] = uint32_t(i);
    }
    for (int pass = 0; pass < passes; ++pass) {
        if (pass % 2 == 0)
            radixSortPass(count, pass, first, second);
        else
            radixSortPass(count, pass, second, first);
    }
    // Pass 0 writes the second half, so an odd pass count ends there and an even one ends in the
    // first half.
    return passes % 2 == 1 ? second : first;
}

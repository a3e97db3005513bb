#include "raster/sqrt_table.h"

int SqrtTable[SQRT_TABLE_SIZE];

void buildSqrtTable()
{
    // Entries s*s .. s*s + 2s share the integer root s; the fraction grows
    // linearly across them in steps of 1/(2s + 1).
    int k = 0;
    for (int s = 0; k < SQRT_TABLE_SIZE; ++s) {
        const int increment = 65536 / (2 * s + 1);
        int acc = 0;
        for (int e = 0; e < 2 * s + 1 && k < SQRT_TABLE_SIZE; ++e, ++k) {
            SqrtTable[k] = 256 * s + (acc >> 8);
            acc += increment;
        }
    }
}

SqrtResult sqrtLookup(int value)
{
    if (value < 0)
        return {0, 0};
    int shift = 0;
    while (value > SQRT_TABLE_SIZE - 1) {
        value >>= 6;
        shift += 3;
    }
    return {SqrtTable[value], shift};
}

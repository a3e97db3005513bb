#pragma once
// Square roots for the bump fillers: SqrtTable[k] ~ 256 * sqrt(k) (8.8).

#include <cstdint>

constexpr int SQRT_TABLE_SIZE = 4096;

extern int SqrtTable[SQRT_TABLE_SIZE];

void buildSqrtTable();

struct SqrtResult {
    int root;   // 8.8 root of the reduced value
    int shift;  // sqrt(value) ~ (root << shift) / 256
};

// Reduces value by 6 bits (3 bits of root) at a time until it fits the
// table. Negative values give root 0.
SqrtResult sqrtLookup(int value);

#pragma once
// Conversions and wrapping arithmetic shared by the set-up, the edge walkers
// and the fillers. Fixed-point values wrap like the machine words they are;
// coordinates are masked to a texture, and positions are clipped to the
// target, so a wrapped value never leads outside either.

#include <bit>
#include <cstdint>

// Float to int, truncating toward zero. Values beyond the int range and NaN
// saturate instead of being undefined, so corners anywhere stay harmless.
inline int32_t truncToInt(float f)
{
    constexpr float LIMIT = 2147483520.0f;  // largest float below 2^31
    f = f < LIMIT ? f : LIMIT;              // NaN lands here too
    f = f > -LIMIT ? f : -LIMIT;
    return static_cast<int32_t>(f);
}

inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// a / b truncating toward zero, computed wide so that no quotient traps.
inline int32_t wideDiv(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<int64_t>(a) / b);
}

// Difference of two 32-bit words without overflow.
inline int64_t wideSub(int32_t a, int32_t b)
{
    return static_cast<int64_t>(a) - b;
}

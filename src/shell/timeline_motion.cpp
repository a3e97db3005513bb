/*
 * The scenes' curves as closed formulas of d, MusicPosition and sync, truncated where an int is
 * returned.
 */
#include "shell/timeline_motion.h"

#include <cmath>

int rise(int x)
{
    return int(128.0 - 127.0 * std::cos(0.025 * x));
}

int fall(int x)
{
    return int(128.0 + 127.0 * std::cos(0.025 * x));
}

double openingBlurAmount(int d)
{
    if (d >= 421 && d <= 629)
        return 1.0;
    return 41.0 + 30.0 * std::sin(0.025 * d) + 10.0 * std::sin(0.1 * d);
}

// sync reaches about a million before instrument 6 is first struck and keeps
// counting; the divisors are formed in wide types so no reading can overflow them.
int finaleShift(int d, int sync)
{
    return int(10.0 * std::sin(0.8904719501335708 * d) / (8.0 * double(sync) + 1.0));
}

int finaleBlurSize(int sync)
{
    // Integer division: sync 0 gives 10 + 1 = 11, sync 45 gives 2, sync 46 gives 0 + 1 = 1.
    return int(100 / (2 * int64_t(sync) + 10) + 1);
}

int shakeShift(int d, int sync)
{
    return int(40.0 * std::sin(0.24254183846713556 * d) / (double(sync) + 1.0));
}

int shakeBlurSize(int d)
{
    // At d = 0 this is 151 / 10 + 1 = 16.1, truncated to 16.
    return int((150.0 * std::sin(0.14285714285714285 * d) + 151.0) / (2.0 * d + 10.0) + 1.0);
}

int smearSize(int blurStart, int d)
{
    // With blurStart the d of the first smeared frame, that frame gets 60.
    int size = blurStart + 60 - d;
    return size <= 0 ? 1 : size;
}

int beachFadeWeight(uint32_t musicPosition)
{
    if (musicPosition <= 1430)
        return 0;
    // MP 1431 gives 8; from MP 1462 (256) the weight is held at 255.
    uint64_t w = 8 * uint64_t(musicPosition - 1430);
    return w > 255 ? 255 : int(w);
}

int creditsBackgroundWeight(int d)
{
    return int(128.0 - 127.0 * std::cos((d - 700) * 0.0033333333333333335));
}

int dissolveSize(int n)
{
    if (n < 1)
        return 1;
    return n > MAX_ROW_BLUR ? MAX_ROW_BLUR : n;
}

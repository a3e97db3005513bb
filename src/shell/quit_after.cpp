/*
 * Turns a number of seconds into whole milliseconds, rounded up, or -1 when the text is unusable.
 */
#include "shell/quit_after.h"

#include <cmath>
#include <cstdlib>

int64_t quitAfterMilliseconds(const char* text)
{
    if (text == nullptr || *text == 0)
        return -1;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // The negated test also rejects NaN; trailing characters fail *end != 0.
    if (end == text || *end != 0 || !(seconds > 0) || seconds > 86400)
        return -1;
    return int64_t(std::ceil(seconds * 1000));
}

/*
 * True only for a path ending in 'w'; a null or empty path means full screen.
 */
#include "shell/window_kind.h"

#include <cstring>

bool windowedFromPath(const char* programPath)
{
    if (!programPath)
        return false;
    size_t length = std::strlen(programPath);
    return length > 0 && programPath[length - 1] == 'w';
}

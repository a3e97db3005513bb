/*
 * Frame-by-frame edits made in place: the title's letters change case by position, and a picture's
 * pixel order is reversed.
 */
#include "shell/timeline_title.h"

#include <utility>

namespace {

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

}  // namespace

void animateTitle(char* title, int d)
{
    // Unsigned arithmetic keeps both positions in 0..9 whatever d is.
    unsigned t = unsigned(d);
    unsigned upper = (t / 10) % 10;
    // d = 25 gives upper = 2 and lower = (125 / 13) % 10 = 9.
    unsigned lower = ((t + 100) / 13) % 10;
    title[upper] = upperAscii(title[upper]);
    title[lower] = lowerAscii(title[lower]);
}

void turnPicture(uint32_t* pixels, int count)
{
    for (int i = 0; i < count / 2; ++i)
        std::swap(pixels[i], pixels[count - 1 - i]);
}

/*
 * Records what a frame is drawn from: the timeline state given to beginFrameInputs, then each
 * clock and counter reading in the order the read functions take them. The record is one file-wide
 * object, and beginFrameInputs must run before a frame's readings because it resets their count.
 * formatFrameInputs writes the record as one text line and parseFrameInputs reads such a line
 * back, so the two formats must stay in step.
 */
#include "shell/frame_inputs.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/platform_seam.h"

namespace {

FrameInputs record;

void note(char kind, int value)
{
    // Once the record is full, later readings are dropped and overflow is set; formatFrameInputs
    // then refuses to write it.
    if (record.readingCount == FrameInputs::MAX_READINGS) {
        record.overflow = true;
        return;
    }
    record.readingKind[record.readingCount] = kind;
    record.reading[record.readingCount] = value;
    ++record.readingCount;
}

// Appends to text[*used..size); false once it no longer fits.
__attribute__((format(printf, 4, 5))) bool append(char* text, size_t size, size_t* used, const char* format, ...)
{
    if (*used >= size)
        return false;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text + *used, size - *used, format, args);
    va_end(args);
    // vsnprintf returns the length it needed, so n at or past the room left means the text was
    // cut; *used is left unchanged then.
    if (n < 0 || size_t(n) >= size - *used)
        return false;
    *used += size_t(n);
    return true;
}

// Reads the word `word` and then an integer; advances *p past both.
bool expectInt(const char** p, const char* word, long* value)
{
    while (**p == ' ')
        ++*p;
    const size_t n = std::strlen(word);
    // The word must be followed by exactly one space: with "d", the text "d 5" gives 5, while "d5"
    // and "dx 5" fail.
    if (std::strncmp(*p, word, n) != 0 || (*p)[n] != ' ')
        return false;
    *p += n + 1;
    char* end = nullptr;
    *value = std::strtol(*p, &end, 10);
    if (end == *p)
        return false;
    *p = end;
    return true;
}

bool readInt(const char** p, long* value)
{
    while (**p == ' ')
        ++*p;
    char* end = nullptr;
    *value = std::strtol(*p, &end, 10);
    if (end == *p)
        return false;
    *p = end;
    return true;
}

// Only lowercase letters are accepted, matching the %02x that formatFrameInputs writes; 'A' gives
// -1.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

const FrameInputs& currentFrameInputs()
{
    return record;
}

void beginFrameInputs(const TimelineState& state)
{
    record.scene = state.scene;
    record.d = state.d;
    std::memcpy(record.start, state.start, sizeof record.start);
    record.fadeStart = state.fadeStart;
    record.blurStart = state.blurStart;
    // A null title is recorded as all zero bytes.
    if (state.title)
        std::memcpy(record.title, state.title, TITLE_TEXT_SIZE);
    else
        std::memset(record.title, 0, TITLE_TEXT_SIZE);
    record.readingCount = 0;
    record.overflow = false;
}

unsigned readMusicPosition()
{
    const unsigned position = musicPosition();
    // The position is stored as int, but 'p' readings are printed with %u and parsed with strtoul,
    // so the unsigned value comes back unchanged.
    note('p', int(position));
    return position;
}

int readTickClock()
{
    const int ticks = tickClock();
    note('c', ticks);
    return ticks;
}

int readBeatCounter(int instrument)
{
    const int counter = instrumentAge(instrument);
    note('y', counter);
    return counter;
}

bool formatFrameInputs(const FrameInputs& in, char* text, size_t size)
{
    if (in.overflow)
        return false;
    size_t used = 0;
    bool ok = append(text, size, &used, "scene %d d %d start", in.scene, in.d);
    for (int s = 0; s <= SCENE_COUNT; ++s)
        ok = ok && append(text, size, &used, " %d", in.start[s]);
    ok = ok && append(text, size, &used, " fade %d blur %d title ", in.fadeStart, in.blurStart);
    // The first TITLE_TEXT_SIZE - 1 bytes are written as two hex digits each, so 'A' becomes 41.
    // The terminator is not written; parsing sets it back to 0.
    for (int i = 0; i < TITLE_TEXT_SIZE - 1; ++i)
        ok = ok && append(text, size, &used, "%02x", unsigned(static_cast<unsigned char>(in.title[i])));
    ok = ok && append(text, size, &used, " read");
    for (int i = 0; i < in.readingCount; ++i) {
        if (in.readingKind[i] == 'p')
            ok = ok && append(text, size, &used, " p%u", unsigned(in.reading[i]));
        else
            ok = ok && append(text, size, &used, " %c%d", in.readingKind[i], in.reading[i]);
    }
    return ok;
}

bool parseFrameInputs(const char* text, FrameInputs& out)
{
    // The line is parsed into a local, so out is left untouched when any step fails.
    FrameInputs in;
    const char* p = text;
    long value = 0;
    // The scene must be 1 to SCENE_COUNT; start then holds SCENE_COUNT + 1 values, the first of
    // them after the word start.
    if (!expectInt(&p, "scene", &value) || value < 1 || value > SCENE_COUNT)
        return false;
    in.scene = int(value);
    if (!expectInt(&p, "d", &value))
        return false;
    in.d = int(value);
    if (!expectInt(&p, "start", &value))
        return false;
    in.start[0] = int(value);
    for (int s = 1; s <= SCENE_COUNT; ++s) {
        if (!readInt(&p, &value))
            return false;
        in.start[s] = int(value);
    }
    if (!expectInt(&p, "fade", &value))
        return false;
    in.fadeStart = int(value);
    if (!expectInt(&p, "blur", &value))
        return false;
    in.blurStart = int(value);
    while (*p == ' ')
        ++p;
    if (std::strncmp(p, "title ", 6) != 0)
        return false;
    p += 6;
    for (int i = 0; i < TITLE_TEXT_SIZE - 1; ++i, p += 2) {
        const int high = hexDigit(p[0]);
        // p[1] is read only when p[0] is a hex digit, so a line that ends early stops at its
        // terminator without reading past it.
        const int low = high < 0 ? -1 : hexDigit(p[1]);
        if (low < 0)
            return false;
        in.title[i] = char(high * 16 + low);
    }
    in.title[TITLE_TEXT_SIZE - 1] = 0;
    while (*p == ' ')
        ++p;
    if (std::strncmp(p, "read", 4) != 0)
        return false;
    p += 4;
    for (;;) {
        while (*p == ' ')
            ++p;
        if (*p == 0)
            break;
        // Each reading is a letter followed by its number with no space between, as in "p120 c7
        // y3". Any other letter, or a reading beyond MAX_READINGS, fails the whole line.
        const char kind = *p++;
        if ((kind != 'p' && kind != 'c' && kind != 'y') || in.readingCount == FrameInputs::MAX_READINGS)
            return false;
        char* end = nullptr;
        if (kind == 'p') {
            const unsigned long position = std::strtoul(p, &end, 10);
            in.reading[in.readingCount] = int(unsigned(position));
        } else {
            in.reading[in.readingCount] = int(std::strtol(p, &end, 10));
        }
        if (end == p)
            return false;
        p = end;
        in.readingKind[in.readingCount++] = kind;
    }
    out = in;
    return true;
}

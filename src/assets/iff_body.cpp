#include "assets/iff_body.h"

#include <algorithm>
#include <cstring>

namespace {

// Places logical body bytes into the kept part of each row.
struct RowWriter {
    const IffBodyLayout& layout;
    uint8_t* out;
    size_t column = 0;      // position in the current logical row
    size_t rowsLeft;
    size_t written = 0;     // bytes stored in out

    RowWriter(const IffBodyLayout& l, uint8_t* o) : layout(l), out(o), rowsLeft(l.rows) {}

    bool done() const { return rowsLeft == 0; }

    // Takes n logical bytes: copied from bytes, or n times value when bytes is nullptr.
    void take(const uint8_t* bytes, uint8_t value, size_t n)
    {
        while (n > 0 && rowsLeft > 0) {
            size_t chunk;
            if (column < layout.keptBytes) {
                chunk = std::min(n, layout.keptBytes - column);
                if (bytes != nullptr)
                    std::memcpy(out + written, bytes, chunk);
                else
                    std::memset(out + written, value, chunk);
                written += chunk;
            } else {
                chunk = std::min(n, layout.rowBytes - column);
            }
            if (bytes != nullptr)
                bytes += chunk;
            n -= chunk;
            column += chunk;
            if (column == layout.rowBytes) {
                column = 0;
                --rowsLeft;
            }
        }
    }
};

}  // namespace

void decodeIffBody(const uint8_t* source, size_t sourceSize, int compression, const IffBodyLayout& layout,
                   uint8_t* out)
{
    const size_t total = layout.keptBytes * layout.rows;
    RowWriter writer(layout, out);
    if (layout.rowBytes > 0) {
        if (compression == 0) {
            writer.take(source, 0, sourceSize);
        } else {
            // ByteRun1: n = 0..127 copies n + 1 bytes, n = -1..-127 repeats
            // the next byte 1 - n times, n = -128 does nothing.
            size_t at = 0;
            while (!writer.done() && at < sourceSize) {
                const int n = static_cast<int8_t>(source[at++]);
                if (n >= 0) {
                    const size_t count = std::min(static_cast<size_t>(n) + 1, sourceSize - at);
                    writer.take(source + at, 0, count);
                    at += count;
                } else if (n != -128) {
                    if (at == sourceSize)
                        break;
                    writer.take(nullptr, source[at++], static_cast<size_t>(1 - n));
                }
            }
        }
    }
    if (writer.written < total)
        std::memset(out + writer.written, 0, total - writer.written);
}

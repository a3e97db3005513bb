#pragma once
// Decoding of an IFF BODY into the rows the loader keeps.

#include <cstddef>
#include <cstdint>

// Logical layout of the body stream: height rows of rowBytes bytes, of
// which the first keptBytes of each row are stored (the rest are mask planes
// or pad bytes).
struct IffBodyLayout {
    size_t rowBytes;
    size_t keptBytes;
    size_t rows;
};

// Decodes source (stored when compression is 0, ByteRun1 when 1) into out,
// which holds layout.keptBytes * layout.rows bytes. Decoding stops when the
// rows are complete or the source runs out; a run reaching past the last row
// is cut there. Output bytes the source does not provide are set to zero.
void decodeIffBody(const uint8_t* source, size_t sourceSize, int compression, const IffBodyLayout& layout,
                   uint8_t* out);

/*
 * Converts native pixels to 8-bit RGB one row at a time and streams the rows through libpng into a
 * stdio file. writePng owns the file, the libpng structures and the row buffer. encode holds only
 * the setjmp point, so a libpng error longjmps back there without skipping a destructor. The
 * failure message draws on libpng's error text, errno and the results of flush and close.
 */
#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// libpng reports its own errors through longjmp; the text is kept here.
void pngError(png_structp png, png_const_charp message)
{
    // The error pointer is the pngText string that writePng handed to png_create_write_struct.
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    // This callback must not return; the jump lands at encode's setjmp, which then returns false.
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Fills one RGB row from native pixels.
void toRgb(const uint32_t* in, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x) {
        const uint32_t p = in[x];
        // Byte 2 of the word is red, byte 1 green and byte 0 blue, so 0x00112233 gives 0x11, 0x22,
        // 0x33; the top byte is dropped.
        out[3 * x] = uint8_t(p >> 16);
        out[3 * x + 1] = uint8_t(p >> 8);
        out[3 * x + 2] = uint8_t(p);
    }
}

// The part that may longjmp: nothing with a destructor lives here.
bool encode(png_structp png, png_infop info, FILE* file, const uint32_t* pixels, int width, int height,
            uint8_t* row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    // This is zlib's level 2 of 0 to 9, which favours speed over size.
    png_set_compression_level(png, 2);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        toRgb(pixels + size_t(y) * size_t(width), row, width);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string pngText;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngText, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * 3);
    // Cleared so that a nonzero errno afterwards comes from a write inside encode.
    errno = 0;
    bool ok = png && info && encode(png, info, file, pixels, width, height, row.data());
    int savedErrno = errno;
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes may first fail to reach the file here or at fclose, for example on a full
    // disk.
    if (ok && std::fflush(file) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        // A failed write sets errno; libpng's own text says little more than "Write Error".
        error = "cannot write " + path + ": " +
                (savedErrno != 0 ? std::strerror(savedErrno) : pngText.empty() ? "libpng failed" : pngText);
    }
    return ok;
}

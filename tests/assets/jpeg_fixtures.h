/*
 * Encodes raw interleaved pixels into an in-memory baseline JPEG with libjpeg, for tests that need
 * a JPEG without running cjpeg.
 */
#pragma once
// JPEG test pictures made with libjpeg's compressor.

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "picture_fixtures.h"

// Compresses width x height pixels of components bytes each (1 grey, 3 RGB,
// 4 CMYK) into a baseline JPEG.
inline Bytes compressJpeg(int width, int height, int components, const Bytes& pixels, int quality = 90)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // jpeg_mem_dest allocates the output with malloc and sets out and outSize when compression
    // finishes, so the bytes are copied out and then released with std::free.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // A row starts at next_scanline * width * components, e.g. row 2 of an 8-wide RGB picture
        // starts at byte 48.
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(cinfo.next_scanline) * size_t(width) * size_t(components)]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes result(out, out + outSize);
    std::free(out);
    return result;
}

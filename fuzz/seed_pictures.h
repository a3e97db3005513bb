/*
 * Builds small deterministic pictures in memory for the seed corpora and the material-text
 * target's set-up: JPEGs through libjpeg's in-memory compressor, and IFF FORM files put together
 * chunk by chunk. iff lays out BMHD, CMAP and BODY with bigEndian and chunk, and packs each body
 * row with byteRun1 when compression is 1. Once every chunk is in place, it patches the FORM
 * length. Pixel values come from fixed formulas of the index, so equal arguments always give equal
 * bytes.
 */
#pragma once
// Small pictures for the fuzz seeds and the material-text target's texture
// files: a JPEG made with libjpeg's compressor and IFF pictures written here.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace seeds {

using Bytes = std::vector<uint8_t>;

// width x height pixels of components bytes (1 grey, 3 RGB) as a JPEG.
inline Bytes jpeg(int width, int height, int components, bool progressive = false, int quality = 75)
{
    Bytes pixels(size_t(width) * size_t(height) * size_t(components));
    // A fixed pattern of the byte index, so the same size always gives the same input pixels.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 37u) ^ (i >> 5));
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates the output buffer and sets outSize when compression finishes; the bytes
    // are copied into result and the buffer is released with free.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Scanlines go in one row at a time, each starting width * components bytes after the previous
    // one.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &pixels[size_t(cinfo.next_scanline) * size_t(width) * size_t(components)];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes result(out, out + outSize);
    std::free(out);
    return result;
}

inline Bytes smallJpeg() { return jpeg(24, 16, 3); }

inline void bigEndian(Bytes& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void chunk(Bytes& out, const char* tag, const Bytes& data)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
    bigEndian(out, uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    // An odd-length chunk gets one zero pad byte, which its length field does not count.
    if (data.size() & 1)
        out.push_back(0);
}

// ByteRun1: a repeat run for every run of 3 or more equal bytes, literals otherwise.
inline Bytes byteRun1(const Bytes& row)
{
    // The row {5,5,5,5,1,2} packs as FD 05 (1 - 4 = -3, then the byte) followed by 01 01 02 (count
    // - 1, then two literals); repeat runs and literal groups stop at 128 bytes, and a literal
    // group ends just before three equal bytes.
    Bytes out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out.push_back(uint8_t(1 - int(run)));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t start = i, count = 0;
        while (i < row.size() && count < 128) {
            if (i + 2 < row.size() && row[i] == row[i + 1] && row[i] == row[i + 2])
                break;
            ++i;
            ++count;
        }
        out.push_back(uint8_t(count - 1));
        out.insert(out.end(), row.begin() + long(start), row.begin() + long(start + count));
    }
    return out;
}

// An IFF picture ("ILBM" or "PBM ") of width x height with planes bit-planes
// (ILBM) or one byte per pixel (PBM), stored or ByteRun1, with a CMAP of
// colours entries.
inline Bytes iff(const char* formType, int width, int height, int planes, int compression, int colours = 256,
                 int masking = 0)
{
    const bool pbm = formType[0] == 'P';
    Bytes bmhd;
    bigEndian(bmhd, uint32_t(width), 2);
    bigEndian(bmhd, uint32_t(height), 2);
    bigEndian(bmhd, 0, 4);
    bmhd.push_back(uint8_t(planes));
    bmhd.push_back(uint8_t(masking));
    bmhd.push_back(uint8_t(compression));
    bmhd.push_back(0);
    bigEndian(bmhd, 0, 2);
    bmhd.push_back(10);
    bmhd.push_back(11);
    bigEndian(bmhd, uint32_t(width), 2);
    bigEndian(bmhd, uint32_t(height), 2);

    Bytes cmap;
    for (int i = 0; i < colours; ++i) {
        cmap.push_back(uint8_t(i));
        cmap.push_back(uint8_t(255 - i));
        cmap.push_back(uint8_t(i * 7));
    }

    // Rows are padded to an even byte count for PBM and to whole 16-bit words per plane for ILBM:
    // width 20 gives 20 bytes for PBM and 4 for ILBM.
    const int rowBytes = pbm ? (width + 1) / 2 * 2 : (width + 15) / 16 * 2;
    // Masking 1 adds one more row per line after the plane rows.
    const int rowsPerLine = pbm ? 1 : planes + (masking == 1 ? 1 : 0);
    Bytes body;
    for (int y = 0; y < height; ++y) {
        for (int p = 0; p < rowsPerLine; ++p) {
            Bytes row(static_cast<size_t>(rowBytes), 0);
            for (int x = 0; x < rowBytes; ++x)
                row[size_t(x)] = uint8_t(x < rowBytes / 2 ? (y * 13 + p * 5) : ((x * 31) ^ y));
            const Bytes packed = compression == 1 ? byteRun1(row) : row;
            body.insert(body.end(), packed.begin(), packed.end());
        }
    }

    Bytes out;
    out.reserve(bmhd.size() + cmap.size() + body.size() + 48);
    // The FORM length starts as zero and is patched below to the byte count after the first 8
    // bytes.
    for (char c : std::string("FORM\0\0\0\0", 8) + std::string(formType, 4))
        out.push_back(uint8_t(c));
    chunk(out, "BMHD", bmhd);
    chunk(out, "CMAP", cmap);
    chunk(out, "BODY", body);
    const uint32_t formLength = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[size_t(4 + i)] = uint8_t(formLength >> (24 - 8 * i));
    return out;
}

inline Bytes smallIlbm() { return iff("ILBM", 20, 6, 4, 1, 16); }

}  // namespace seeds

#pragma once
// JPEG pictures through libjpeg (the IJG 6b interface), from a file or from
// an embedded asset.
//
// jpegInfo tells the picture's size and the byte count decoding writes;
// jpegDecode then writes the pixels, rows top to bottom with no gap: three
// bytes blue, green, red per pixel for a colour picture, one grey byte per
// pixel for a greyscale one. Pictures with other component counts, or wider
// or taller than JPEG_SIDE_LIMIT, are refused (result 0, no message). libjpeg
// errors print libjpeg's message on standard error and give result 0; a
// missing file prints "can't open <path>\n" on standard error.

#include <cstdint>

struct JpegInfo {
    int32_t width;
    int32_t height;
    int32_t components;
};

constexpr int32_t JPEG_SIDE_LIMIT = 16384;
// Memory libjpeg may use for whole-image buffers (progressive pictures).
constexpr long JPEG_MEMORY_LIMIT = 256L * 1024 * 1024;

// width * height * components, or 0 on failure (also for info nullptr).
int32_t jpegInfoFile(const void* path, JpegInfo* info);
int32_t jpegInfoMemory(const void* address, JpegInfo* info);

// 1 on success, 0 on failure. buffer holds the byte count the last
// successful jpegInfo returned; a picture whose size or component count
// differs from that jpegInfo's is refused (result 0) before anything is
// written.
int32_t jpegDecodeFile(const void* path, uint8_t* buffer);
int32_t jpegDecodeMemory(const void* address, uint8_t* buffer);

// The same on JPEG data of a known size.
int32_t jpegInfoData(const uint8_t* data, uint64_t size, JpegInfo* info);
int32_t jpegDecodeData(const uint8_t* data, uint64_t size, uint8_t* buffer);

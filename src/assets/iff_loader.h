#pragma once
// IFF pictures: ILBM (interleaved bit-planes) and PBM (one byte per pixel).
//
// iffLoad (the current asset source's slot, or the versions below) reports
// the picture in pictureInfo, copies its 256-entry palette and decodes its
// body; planarToChunky turns an ILBM body into one byte per pixel.
//
// Chunks are found by searching for their identifiers from the start of the
// data (form type within the first 18 bytes, BMHD, CMAP and BODY within the
// first 64005), never past the data's end. Bodies are stored (compression 0)
// or ByteRun1 (compression 1). Rows are laid out as the IFF standard has them:
// each ILBM plane row is padded to a whole 16-bit word, a mask plane (masking
// 1) follows the planes of each row and is dropped, PBM rows are padded to an
// even length and the pad bytes are dropped.
//
// Results: -1 success (and for a probe), 0 failure; pictureInfo.status holds
// the message of the last call.

#include <cstddef>
#include <cstdint>

struct PictureInfo {
    int32_t width;
    int32_t height;
    int32_t planes;       // BMHD plane count as a signed byte
    int32_t isPbm;        // 0 ILBM, 1 PBM
    const char* status;   // message of the last iffLoad
};

// The record every iffLoad that accepts a BMHD fills (main thread only).
extern PictureInfo pictureInfo;

constexpr const char* IFF_INVALID_PICTURE = "Invalid picture.";
constexpr const char* IFF_BMHD_NOT_FOUND = "BMHD not found.";
constexpr const char* IFF_DESTINATION_NULL = "Destination is NULL.";
constexpr const char* IFF_CMAP_NOT_FOUND = "CMAP not found.";
constexpr const char* IFF_BODY_NOT_FOUND = "BODY not found.";
constexpr const char* IFF_LOADED_OK = "Picture loaded ok.";
constexpr const char* IFF_FILE_NOT_FOUND = "File not found!";
constexpr const char* IFF_OUT_OF_MEMORY = "Out of memory.";
constexpr const char* IFF_DISK_ERROR = "Disk error.";

// Pictures wider or taller than this are refused ("Invalid picture.").
constexpr int32_t IFF_SIDE_LIMIT = 16384;
// Picture files larger than this are not read ("Out of memory.").
constexpr long IFF_FILE_LIMIT = 512L * 1024 * 1024;

// With indices nullptr: a probe that fills pictureInfo and returns -1
// ("Destination is NULL."). Otherwise decodes the picture the last probe
// described: indices must hold iffBodySize() bytes and palette 768 bytes; a
// picture whose width, height, planes or kind differ from pictureInfo is
// refused ("Invalid picture."). Bytes the body does not provide are zero.
// BMHD refusals ("Invalid picture."): a side of 0 or above IFF_SIDE_LIMIT, a
// compression other than 0 or 1, an ILBM with other than 1 to 8 planes.
int32_t iffLoadMemory(const void* address, uint8_t* indices, uint8_t* palette);
int32_t iffLoadFile(const void* path, uint8_t* indices, uint8_t* palette);
// The same on data of a known size.
int32_t iffLoadData(const uint8_t* data, size_t size, uint8_t* indices, uint8_t* palette);

// Bytes of one ILBM plane row: the width in bits rounded up to 16-bit words.
int32_t ilbmRowBytes(int32_t width);

// Bytes of the body decoded for pictureInfo: width x height for PBM,
// height x planes x ilbmRowBytes(width) for ILBM.
size_t iffBodySize();

// Converts an ILBM body (as iffLoad decodes it for pictureInfo) into
// width x height bytes, one per pixel; plane 0 gives the least significant
// bit, bit 7 of a plane byte is its leftmost pixel.
void planarToChunky(const uint8_t* planar, uint8_t* chunky);

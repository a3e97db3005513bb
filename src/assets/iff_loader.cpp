// IFF ILBM and PBM pictures: chunk search, BMHD, CMAP, BODY.

#include "assets/iff_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/iff_body.h"
#include "assets/memory_blocks.h"

// Probes and decodes both write this record, and a decode is checked against the width, height,
// planes and kind the last accepted BMHD stored in it.
PictureInfo pictureInfo = {0, 0, 0, 0, ""};

namespace {

// Searches start at offset 0, so the form type must begin within the first 18 bytes; a FORM header
// with its 4-byte length puts it at offset 8.
constexpr size_t FORM_TYPE_SEARCH_END = 17;     // last offset searched for "ILBM" / "PBM "
constexpr size_t CHUNK_SEARCH_END = 64001;      // last offset searched for a chunk identifier
// The header is read at offsets 8 to 18 from the "BMHD" identifier, so all 19 bytes must lie
// inside the data before any is read.
constexpr size_t BMHD_BYTES = 19;               // identifier, length and header up to the compression byte
constexpr size_t PALETTE_BYTES = 768;

constexpr int MASKING_HAS_MASK = 1;

// Offset of the first occurrence of tag starting at an offset 0..lastOffset
// that lies wholly inside the data; size when there is none.
size_t findTag(const uint8_t* data, size_t size, const char* tag, size_t lastOffset)
{
    // The at + 4 <= size test keeps the 4-byte compare inside the data. size itself means "not
    // found" because no match can start there.
    for (size_t at = 0; at <= lastOffset && at + 4 <= size; ++at)
        if (std::memcmp(data + at, tag, 4) == 0)
            return at;
    return size;
}

// Records the message and returns 0, leaving the picture fields of the last accepted BMHD as they
// were.
int32_t fail(const char* status)
{
    pictureInfo.status = status;
    return 0;
}

size_t bodySize(const PictureInfo& info)
{
    // A record that was never probed is all zero and gives 0. Example: an ILBM 20 wide, 10 high, 4
    // planes gives 4 * 4 * 10 = 160 bytes.
    if (info.width <= 0 || info.height <= 0)
        return 0;
    if (info.isPbm)
        return static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
    if (info.planes <= 0)
        return 0;
    return static_cast<size_t>(ilbmRowBytes(info.width)) * static_cast<size_t>(info.planes) *
           static_cast<size_t>(info.height);
}

}  // namespace

// Example: width 20 gives (20 + 15) / 16 = 2 words, 4 bytes; width 16 gives 2 bytes.
int32_t ilbmRowBytes(int32_t width) { return width <= 0 ? 0 : (width + 15) / 16 * 2; }

size_t iffBodySize() { return bodySize(pictureInfo); }

int32_t iffLoadData(const uint8_t* data, size_t size, uint8_t* indices, uint8_t* palette)
{
    int32_t isPbm;
    // ILBM is tried first, so data holding both tags early is read as ILBM.
    if (findTag(data, size, "ILBM", FORM_TYPE_SEARCH_END) < size)
        isPbm = 0;
    else if (findTag(data, size, "PBM ", FORM_TYPE_SEARCH_END) < size)
        isPbm = 1;
    else
        return fail(IFF_INVALID_PICTURE);

    const size_t bmhd = findTag(data, size, "BMHD", CHUNK_SEARCH_END);
    if (bmhd == size)
        return fail(IFF_BMHD_NOT_FOUND);
    if (size - bmhd < BMHD_BYTES)
        return fail(IFF_INVALID_PICTURE);
    const uint8_t* header = data + bmhd;
    PictureInfo read = {};
    // Width and height are big-endian 16-bit fields.
    read.width = (header[8] << 8) | header[9];
    read.height = (header[10] << 8) | header[11];
    // The plane byte is signed, so 200 becomes -56, which the ILBM range check below refuses.
    read.planes = static_cast<int8_t>(header[16]);
    read.isPbm = isPbm;
    const int masking = header[17];
    const int compression = header[18];
    if (read.width == 0 || read.width > IFF_SIDE_LIMIT || read.height == 0 || read.height > IFF_SIDE_LIMIT ||
        compression > 1 || (!isPbm && (read.planes < 1 || read.planes > 8)))
        return fail(IFF_INVALID_PICTURE);
    // A decode must be of the picture the probe described: the caller's
    // buffers were sized from it.
    if (indices != nullptr &&
        (read.width != pictureInfo.width || read.height != pictureInfo.height || read.planes != pictureInfo.planes ||
         read.isPbm != pictureInfo.isPbm))
        return fail(IFF_INVALID_PICTURE);
    // The message is carried over; pictureInfo takes the new shape here, for a probe as well as a
    // decode.
    read.status = pictureInfo.status;
    pictureInfo = read;

    // A probe stops before CMAP and BODY are searched, so data that lacks them still probes
    // successfully and only fails when decoded.
    if (indices == nullptr) {
        pictureInfo.status = IFF_DESTINATION_NULL;
        return -1;
    }

    const size_t cmap = findTag(data, size, "CMAP", CHUNK_SEARCH_END);
    if (cmap == size)
        return fail(IFF_CMAP_NOT_FOUND);
    if (palette != nullptr) {
        // 256 entries whatever the chunk's length; bytes past the data are zero.
        const size_t start = cmap + 8 < size ? cmap + 8 : size;
        const size_t available = size - start < PALETTE_BYTES ? size - start : PALETTE_BYTES;
        std::memcpy(palette, data + start, available);
        std::memset(palette + available, 0, PALETTE_BYTES - available);
    }

    const size_t body = findTag(data, size, "BODY", CHUNK_SEARCH_END);
    if (body == size)
        return fail(IFF_BODY_NOT_FOUND);
    const size_t start = body + 8 < size ? body + 8 : size;

    IffBodyLayout layout;
    layout.rows = static_cast<size_t>(pictureInfo.height);
    if (isPbm) {
        const size_t width = static_cast<size_t>(pictureInfo.width);
        layout.keptBytes = width;
        // Example: width 5 gives rowBytes 6, of which 5 are kept.
        layout.rowBytes = width + (width & 1);
    } else {
        const size_t planeRow = static_cast<size_t>(ilbmRowBytes(pictureInfo.width));
        const size_t planes = static_cast<size_t>(pictureInfo.planes);
        layout.keptBytes = planeRow * planes;
        // Example: width 20, 4 planes, masking 1 gives planeRow 4, keptBytes 16 and rowBytes 20;
        // decodeIffBody skips the 4 mask bytes of each row.
        layout.rowBytes = planeRow * (planes + (masking == MASKING_HAS_MASK ? 1 : 0));
    }
    decodeIffBody(data + start, size - start, compression, layout, indices);

    pictureInfo.status = IFF_LOADED_OK;
    return -1;
}

int32_t iffLoadMemory(const void* address, uint8_t* indices, uint8_t* palette)
{
    size_t size = 0;
    if (!memoryBlockExtent(address, &size))
        size = 0;  // unknown block: nothing to read
    return iffLoadData(static_cast<const uint8_t*>(address), size, indices, palette);
}

int32_t iffLoadFile(const void* path, uint8_t* indices, uint8_t* palette)
{
    FILE* file = path != nullptr ? std::fopen(static_cast<const char*>(path), "rb") : nullptr;
    if (file == nullptr)
        return fail(IFF_FILE_NOT_FOUND);
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // rewind runs whether or not the seek worked, so the read below starts at offset 0.
    std::rewind(file);
    if (length < 0) {
        std::fclose(file);
        return fail(IFF_DISK_ERROR);
    }
    if (length > IFF_FILE_LIMIT) {
        std::fclose(file);
        return fail(IFF_OUT_OF_MEMORY);
    }
    const size_t size = static_cast<size_t>(length);
    // At least 1 byte is requested, so an empty file still gets a buffer; iffLoadData then refuses
    // it because no form type can be found.
    auto* data = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (data == nullptr) {
        std::fclose(file);
        return fail(IFF_OUT_OF_MEMORY);
    }
    const size_t got = std::fread(data, 1, size, file);
    std::fclose(file);
    if (got < size) {
        std::free(data);
        return fail(IFF_DISK_ERROR);
    }
    const int32_t result = iffLoadData(data, size, indices, palette);
    std::free(data);
    // iffLoadData returns -1 or 0, and the file version keeps its result to those two values.
    return result != 0 ? -1 : 0;
}

/*
 * Feeds libjpeg JPEG bytes from a block of known size. attachJpegMemorySource installs a source
 * manager in the decompressor, and its callbacks copy the data in chunks into a 4096-byte buffer.
 * The position in the data is kept in the file-wide readOffset, which every such source shares, so
 * only one decode may run at a time. fillInputBuffer refills the buffer; skipInputData moves
 * within the buffer or, once past it, advances readOffset. When the data runs out, an end-of-image
 * marker is supplied.
 */
#include "assets/jpeg_memory_source.h"

#include <cstring>

#include <jerror.h>

namespace {

constexpr size_t INPUT_BUFFER_BYTES = 4096;

// pub must come first, because cinfo->src points at it and sourceOf casts it back to the whole
// struct.
struct JpegMemorySource {
    jpeg_source_mgr pub;
    const JOCTET* data;
    size_t size;
    JOCTET* buffer;          // INPUT_BUFFER_BYTES, from libjpeg's permanent pool
    boolean startOfFile;
};

// Bytes of the current JPEG consumed so far (one decode at a time).
size_t readOffset = 0;

JpegMemorySource* sourceOf(j_decompress_ptr cinfo) { return reinterpret_cast<JpegMemorySource*>(cinfo->src); }

// startOfFile lets fillInputBuffer tell input that is empty from the start apart from input that
// ran out partway.
void initSource(j_decompress_ptr cinfo) { sourceOf(cinfo)->startOfFile = TRUE; }

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    JpegMemorySource* src = sourceOf(cinfo);
    // The first fill after initSource restarts the data at offset 0.
    if (src->startOfFile)
        readOffset = 0;
    size_t count = src->size - readOffset < INPUT_BUFFER_BYTES ? src->size - readOffset : INPUT_BUFFER_BYTES;
    // Example: with size 5000, the first fill copies 4096 bytes, the second 904, and the third
    // finds 0 and supplies 0xFF, EOI.
    if (count == 0) {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Only a warning is raised, so decoding carries on and meets the end-of-image marker.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        count = 2;
    } else {
        std::memcpy(src->buffer, src->data + readOffset, count);
        readOffset += count;
    }
    src->startOfFile = FALSE;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = count;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long n)
{
    if (n <= 0)
        return;
    JpegMemorySource* src = sourceOf(cinfo);
    size_t skip = static_cast<size_t>(n);
    if (skip <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += skip;
        src->pub.bytes_in_buffer -= skip;
        return;
    }
    // Past the buffer: skip in the data itself, at most to its end.
    skip -= src->pub.bytes_in_buffer;
    src->pub.bytes_in_buffer = 0;
    // The clamp keeps readOffset at or below size, so size - readOffset in fillInputBuffer cannot
    // wrap.
    readOffset += skip < src->size - readOffset ? skip : src->size - readOffset;
}

// There is nothing to release, because the buffer lives in libjpeg's permanent pool.
void termSource(j_decompress_ptr) {}

}  // namespace

void attachJpegMemorySource(j_decompress_ptr cinfo, const JOCTET* data, size_t size)
{
    // A source of our own is reused; any other kind is replaced.
    if (cinfo->src == nullptr || cinfo->src->init_source != initSource) {
        auto* src = static_cast<JpegMemorySource*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
        src->buffer = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, INPUT_BUFFER_BYTES));
        cinfo->src = &src->pub;
    }
    JpegMemorySource* src = sourceOf(cinfo);
    src->pub.init_source = initSource;
    src->pub.fill_input_buffer = fillInputBuffer;
    src->pub.skip_input_data = skipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = termSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->data = data;
    // Null data is read as empty input, which fillInputBuffer reports as JERR_INPUT_EMPTY.
    src->size = data != nullptr ? size : 0;
    readOffset = 0;
}

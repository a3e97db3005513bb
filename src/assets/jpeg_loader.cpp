// JPEG pictures through libjpeg: information and decoding, file and memory.

#include "assets/jpeg_loader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "assets/jpeg_memory_source.h"
#include "assets/memory_blocks.h"

namespace {

// libjpeg's standard error manager whose exit jumps back to the loader.
struct JpegErrorTrap {
    // pub must come first: libjpeg passes back a jpeg_error_mgr pointer, and trapErrorExit casts
    // it to the whole trap to reach jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void trapErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    // libjpeg's error_exit must not return. The jump lands on the setjmp in runJpeg, which
    // destroys the decompressor and closes the file.
    std::longjmp(reinterpret_cast<JpegErrorTrap*>(cinfo->err)->jump, 1);
}

// The picture the last successful jpegInfo described; jpegDecode writes only
// a picture of that shape into the caller's buffer.
JpegInfo lastInfo = {0, 0, 0};

// A non-null file selects libjpeg's stdio source; otherwise data and size are attached as a memory
// source.
struct JpegInput {
    FILE* file;            // file versions
    const uint8_t* data;   // memory versions
    size_t size;
};

// One pass over a JPEG: with info, fills it and returns the byte count; with
// buffer, decodes into it and returns 1. Closes the file. 0 on failure.
// (No objects with destructors live here: libjpeg errors longjmp back.)
int32_t runJpeg(JpegInput input, JpegInfo* info, uint8_t* buffer)
{
    jpeg_decompress_struct cinfo;
    JpegErrorTrap trap;
    cinfo.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = trapErrorExit;
    // Any libjpeg error from here on, while reading the header, starting or reading scanlines,
    // resumes at this point with a nonzero value and gives 0.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (input.file != nullptr)
            std::fclose(input.file);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = JPEG_MEMORY_LIMIT;
    if (input.file != nullptr)
        jpeg_stdio_src(&cinfo, input.file);
    else
        attachJpegMemorySource(&cinfo, input.data, input.size);
    // With TRUE, input that holds no image becomes a libjpeg error and jumps to the handler above.
    jpeg_read_header(&cinfo, TRUE);

    int32_t result = 0;
    // An oversized picture skips decompression and returns 0 without any message.
    bool accepted = cinfo.image_width <= static_cast<JDIMENSION>(JPEG_SIDE_LIMIT) &&
                    cinfo.image_height <= static_cast<JDIMENSION>(JPEG_SIDE_LIMIT);
    if (accepted) {
        jpeg_start_decompress(&cinfo);
        const int32_t width = static_cast<int32_t>(cinfo.output_width);
        const int32_t height = static_cast<int32_t>(cinfo.output_height);
        const int32_t components = cinfo.output_components;
        // Only 1 or 3 output components are accepted; a CMYK picture, which libjpeg outputs with
        // 4, is refused.
        accepted = components == 1 || components == 3;
        if (accepted && info != nullptr) {
            info->width = width;
            info->height = height;
            info->components = components;
            // lastInfo is saved only on success, so a later decode is compared with the last
            // picture that passed.
            lastInfo = *info;
            // Example: 640 x 480 in colour gives 921600 bytes. At the side limit with 3 components
            // the product, 805306368, still fits in int32_t.
            result = width * height * components;
        } else if (accepted) {
            // The output dimensions are compared because the caller sized the buffer from them.
            accepted = width == lastInfo.width && height == lastInfo.height && components == lastInfo.components;
        }
        if (accepted && info == nullptr) {
            const JDIMENSION rowBytes = cinfo.output_width * static_cast<JDIMENSION>(components);
            // The one-row buffer comes from the image pool and is released by
            // jpeg_destroy_decompress.
            JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, rowBytes, 1);
            uint8_t* out = buffer;
            while (cinfo.output_scanline < cinfo.output_height) {
                // If a call delivers no row, the loop ends and the check below leaves result at 0.
                if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
                    break;
                const JSAMPLE* in = row[0];
                if (components == 3) {
                    // R, G, B from libjpeg become B, G, R.
                    for (JDIMENSION k = 0; k < rowBytes; k += 3) {
                        out[0] = in[k + 2];
                        out[1] = in[k + 1];
                        out[2] = in[k];
                        out += 3;
                    }
                } else {
                    for (JDIMENSION k = 0; k < rowBytes; ++k)
                        *out++ = in[k];
                }
            }
            // Rows already copied stay in the buffer even when the picture ends early; only a
            // complete picture is finished and gives 1.
            if (cinfo.output_scanline == cinfo.output_height) {
                jpeg_finish_decompress(&cinfo);
                result = 1;
            }
        }
    }
    // Every path through runJpeg that does not jump ends here: info, decode and refusal alike
    // release libjpeg and close the file.
    jpeg_destroy_decompress(&cinfo);
    if (input.file != nullptr)
        std::fclose(input.file);
    return result;
}

FILE* openJpegFile(const void* path)
{
    const char* name = static_cast<const char*>(path);
    FILE* file = name != nullptr ? std::fopen(name, "rb") : nullptr;
    if (file == nullptr)
        std::fprintf(stderr, "can't open %s\n", name != nullptr ? name : "(null)");
    return file;
}

JpegInput memoryInput(const void* address)
{
    size_t size = 0;
    if (!memoryBlockExtent(address, &size))
        size = 0;  // unknown block: libjpeg sees empty input
    return {nullptr, static_cast<const uint8_t*>(address), size};
}

}  // namespace

int32_t jpegInfoData(const uint8_t* data, uint64_t size, JpegInfo* info)
{
    // Each null check comes before any input is opened or attached.
    if (info == nullptr)
        return 0;
    return runJpeg({nullptr, data, static_cast<size_t>(size)}, info, nullptr);
}

int32_t jpegDecodeData(const uint8_t* data, uint64_t size, uint8_t* buffer)
{
    if (buffer == nullptr)
        return 0;
    return runJpeg({nullptr, data, static_cast<size_t>(size)}, nullptr, buffer);
}

int32_t jpegInfoFile(const void* path, JpegInfo* info)
{
    if (info == nullptr)
        return 0;
    FILE* file = openJpegFile(path);
    if (file == nullptr)
        return 0;
    return runJpeg({file, nullptr, 0}, info, nullptr);
}

int32_t jpegDecodeFile(const void* path, uint8_t* buffer)
{
    // Unlike the other versions, the file is opened before buffer is checked, so a missing file
    // prints its message even when buffer is nullptr.
    FILE* file = openJpegFile(path);
    if (file == nullptr)
        return 0;
    if (buffer == nullptr) {
        std::fclose(file);
        return 0;
    }
    return runJpeg({file, nullptr, 0}, nullptr, buffer);
}

int32_t jpegInfoMemory(const void* address, JpegInfo* info)
{
    if (info == nullptr)
        return 0;
    // An address outside every known block gives size 0, which the memory source reports to
    // libjpeg as empty input, so the result is 0.
    return runJpeg(memoryInput(address), info, nullptr);
}

int32_t jpegDecodeMemory(const void* address, uint8_t* buffer)
{
    if (buffer == nullptr)
        return 0;
    return runJpeg(memoryInput(address), nullptr, buffer);
}

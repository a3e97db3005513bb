#pragma once
// libjpeg source manager reading JPEG data of a known size from memory.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// Makes cinfo read size bytes at data. Once the data is exhausted the source
// hands libjpeg an end-of-image marker (with libjpeg's premature-end
// warning) and never reads past the data.
void attachJpegMemorySource(j_decompress_ptr cinfo, const JOCTET* data, size_t size);

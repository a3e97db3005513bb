#pragma once
// One picture of native pixels (0x00RRGGBB) as an RGB PNG file, written with
// a fast compression setting: a capture writes thousands of them.

#include <cstdint>
#include <string>

// Writes width x height pixels, rows width pixels apart. On failure returns
// false with a message naming the file and the reason; the caller removes the file.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string& error);

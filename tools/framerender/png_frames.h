#pragma once
// Frames of the show as PNG files: 320 x 240, or as presented on the screen
// (640 x 480, every pixel doubled across, the odd rows left black).

#include <cstdint>
#include <string>

// Writes 76,800 native pixels (0x00RRGGBB) as an RGB PNG; false on failure.
bool writeFramePng(const std::string& path, const uint32_t* frame, bool presented);

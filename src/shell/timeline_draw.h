#pragma once
// Small drawing steps the scenes share.

#include <cstdint>

#include "shell/timeline_captions.h"

// Writes each caption line into the frame: drawText(FrameBuffer, x, y, text).
void drawCaptions(const Captions& captions);
void drawCaption(const Caption& caption);

// Every pixel of the buffer (76,800) set to one value.
void fillFrame(uint32_t* buffer, uint32_t value);

// The shaken scenes: blurRows of the whole picture moved sideways by shift
// (target column minus source column); the uncovered strip keeps what the
// target held.
void blurShifted(const uint32_t* source, uint32_t* target, int shift, int size);

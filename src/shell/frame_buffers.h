#pragma once
// The show's full-screen buffers: 320 x 240 native pixels (0x00RRGGBB), rows
// 320 pixels apart, static for the whole run and zero at start.

#include <cstdint>

#include "fx/frame_size.h"  // IWYU pragma: export

extern uint32_t FrameBuffer[FRAME_PIXELS];           // the picture shown each frame
extern uint32_t WorkBuffer[FRAME_PIXELS];            // scratch, previous scene's picture
extern uint32_t SpareBuffer[FRAME_PIXELS];           // third buffer, sixth scene only
extern uint32_t InvertedIntroPicture[FRAME_PIXELS];  // negative of IntroPictureA, made at start-up
extern const uint32_t BlackPicture[FRAME_PIXELS];    // every byte 0

#pragma once
// The size of the show's picture: 320 x 240 native pixels (0x00RRGGBB), rows
// FRAME_WIDTH pixels apart. The effects draw full frames of this size; the
// shell's buffers (shell/frame_buffers.h) are made to it.

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr int FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;  // 76,800

/*
 * Static, zero-initialised buffers, each aligned to 64 bytes; BlackPicture is constant.
 */
#include "shell/frame_buffers.h"

alignas(64) uint32_t FrameBuffer[FRAME_PIXELS];
alignas(64) uint32_t WorkBuffer[FRAME_PIXELS];
alignas(64) uint32_t SpareBuffer[FRAME_PIXELS];
alignas(64) uint32_t InvertedIntroPicture[FRAME_PIXELS];
alignas(64) const uint32_t BlackPicture[FRAME_PIXELS] = {};

#include "shell/startup_pictures.h"

void invertPicture(const uint32_t* source, uint32_t* target, int pixelCount)
{
    for (int i = 0; i < pixelCount; ++i)
        target[i] = ~source[i];  // 255 - b for each of the four bytes
}

void halvePicture(uint32_t* pixels, int pixelCount)
{
    for (int i = 0; i < pixelCount; ++i)
        pixels[i] = (pixels[i] >> 1) & 0x7F7F7Fu;
}

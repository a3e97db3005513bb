#include "raster/shade_table.h"

uint8_t ShadeTable[65536];

void buildShadeTable()
{
    for (int i = 0; i < 256; ++i) {
        int sum = 0;  // i * j, kept as a running sum along the row
        for (int j = 0; j < 256; ++j) {
            ShadeTable[i * 256 + j] = uint8_t(sum >> 8);
            sum += i;
        }
    }
}

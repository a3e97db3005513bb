#include "fx/panorama.h"

#include <cmath>

#include "fx/frame_size.h"

namespace {

int columnTable[FRAME_WIDTH];                // 982 + 200 x atan2(x - 160, 200)
alignas(64) int rowTable[FRAME_HEIGHT][FRAME_WIDTH];  // texture row x 982

}  // namespace

void buildPanoramaTables()
{
    for (int x = 0; x < FRAME_WIDTH; ++x)
        columnTable[x] = int(982 + 200 * std::atan2(double(x - 160), 200.0));
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            rowTable[y][x] = PANORAMA_WIDTH *
                int(120 + 220 * std::atan2(double(y - 120), 200.0) * std::cos(0.004 * (x - 160)));
}

void drawPanorama(uint32_t* target, int t, const uint32_t* front, const uint32_t* back)
{
    unsigned backColumn[FRAME_WIDTH], frontColumn[FRAME_WIDTH];
    for (int x = 0; x < FRAME_WIDTH; ++x) {
        unsigned c = unsigned(columnTable[x]);
        backColumn[x] = (c + unsigned(t)) % PANORAMA_WIDTH;
        frontColumn[x] = (c + 2u * unsigned(t)) % PANORAMA_WIDTH;
    }
    const uint32_t key = front[0];
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const int* row = rowTable[y];
        uint32_t* out = target + y * FRAME_WIDTH;
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            // Both layers are read so that the choice is a select, not a branch.
            const uint32_t p = front[row[x] + frontColumn[x]];
            const uint32_t b = back[row[x] + backColumn[x]];
            out[x] = p == key ? b : p;
        }
    }
}

int panoramaColumn(int x)
{
    return columnTable[x];
}

int panoramaRowOffset(int x, int y)
{
    return rowTable[y][x];
}

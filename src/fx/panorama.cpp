#include "fx/panorama.h"

#include <cmath>

#include "fx/frame_size.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

int columnTable[FRAME_WIDTH];                // 982 + 200 x atan2(x - 160, 200)
alignas(64) int rowTable[FRAME_HEIGHT][FRAME_WIDTH];  // texture row x 982

// The one place the builds differ: a row's pixels, four at a time, before the
// plain loop takes the rest (returns how many it drew).
#if defined(__wasm_simd128__)
// WebAssembly, which cannot read a table for several lanes at once: the four
// offsets added on vectors, each texel loaded straight into its lane, the key
// compared and chosen on vectors.
inline int panoramaRowStart(uint32_t* out, const int* row, const unsigned* frontColumn,
                            const unsigned* backColumn, const uint32_t* front, const uint32_t* back, uint32_t key)
{
    const v128_t keys = wasm_i32x4_splat(int32_t(key));
    int x = 0;
    for (; x + 4 <= FRAME_WIDTH; x += 4) {
        const v128_t r = wasm_v128_load(row + x);
        const v128_t f = wasm_i32x4_add(r, wasm_v128_load(frontColumn + x));
        const v128_t b = wasm_i32x4_add(r, wasm_v128_load(backColumn + x));
        v128_t p = wasm_v128_load32_zero(front + wasm_u32x4_extract_lane(f, 0));
        v128_t q = wasm_v128_load32_zero(back + wasm_u32x4_extract_lane(b, 0));
        p = wasm_v128_load32_lane(front + wasm_u32x4_extract_lane(f, 1), p, 1);
        q = wasm_v128_load32_lane(back + wasm_u32x4_extract_lane(b, 1), q, 1);
        p = wasm_v128_load32_lane(front + wasm_u32x4_extract_lane(f, 2), p, 2);
        q = wasm_v128_load32_lane(back + wasm_u32x4_extract_lane(b, 2), q, 2);
        p = wasm_v128_load32_lane(front + wasm_u32x4_extract_lane(f, 3), p, 3);
        q = wasm_v128_load32_lane(back + wasm_u32x4_extract_lane(b, 3), q, 3);
        wasm_v128_store(out + x, wasm_v128_bitselect(q, p, wasm_i32x4_eq(p, keys)));
    }
    return x;
}
#else
// Elsewhere the plain loop draws the whole row.
inline int panoramaRowStart(uint32_t*, const int*, const unsigned*, const unsigned*, const uint32_t*,
                            const uint32_t*, uint32_t)
{
    return 0;
}
#endif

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
        for (int x = panoramaRowStart(out, row, frontColumn, backColumn, front, back, key); x < FRAME_WIDTH; ++x) {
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

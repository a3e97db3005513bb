/*
 * Blends glyphs cut from a font sheet onto a frame. initFont must run first: it clears the
 * per-character lookup and fills it only with table records whose rectangles lie on the sheet, and
 * only when a sheet is given. It also stores the sizes in the shared font state and builds the
 * multiply table. drawGlyph clips each glyph to the target and mixes sheet and frame channel by
 * channel through that table. drawText moves the pen along by chaining drawGlyph.
 */
#include "fx/font.h"

#include <cstddef>

#include "fx/glyph_table.h"

alignas(64) uint8_t MultiplyTable[256][256];

namespace {

constexpr int SPACE_ADVANCE = 6;

struct FontState {
    const GlyphRecord* lookup[256];
    const unsigned char* sheet;
    int sheetWidth, sheetHeight;
    int targetWidth, targetHeight;
};

FontState font;

}  // namespace

void initFont(int targetWidth, int targetHeight, int sheetWidth, int sheetHeight,
              const unsigned char* sheet)
{
    for (const GlyphRecord*& entry : font.lookup)
        entry = nullptr;
    // The walk stops at the record whose code is 0; a later record with the same code replaces an
    // earlier one.
    for (const GlyphRecord* g = GLYPH_TABLE; g->code != 0; ++g) {
        bool onSheet = g->code > 0 && g->code < 256 && g->x0 >= 0 && g->x0 <= g->x1 &&
                       g->x1 < sheetWidth && g->y0 >= 0 && g->y0 <= g->y1 && g->y1 < sheetHeight;
        if (onSheet && sheet != nullptr)
            font.lookup[g->code] = g;
    }
    font.sheet = sheet;
    font.sheetWidth = sheetWidth;
    font.sheetHeight = sheetHeight;
    font.targetWidth = targetWidth;
    font.targetHeight = targetHeight;

    for (int a = 0; a < 256; ++a) {
        int sum = 0;
        for (int b = 0; b < 256; ++b) {
            // sum equals a x b at this point, so the entry is floor(a x b / 255); for example, a =
            // 128, b = 2 gives 256 / 255 = 1.
            MultiplyTable[a][b] = uint8_t(sum / 255);
            sum += a;
        }
    }
}

int drawGlyph(uint32_t* target, int penX, int baselineY, unsigned char character)
{
    const GlyphRecord* g = font.lookup[character];
    if (g == nullptr)
        return character == ' ' ? penX + SPACE_ADVANCE : penX;

    int width = g->x1 - g->x0 + 1;
    int height = g->y1 - g->y0 + 1;
    int sx = g->x0;
    int sy = g->y0;
    int ty = baselineY - (g->baseline - g->y0);
    int tx = penX;

    // Cutting rows at the top starts the sheet lower by the same count: ty = -3 drops 3 rows. A
    // glyph wholly off the target ends with a size of zero or less, and the loops then draw
    // nothing.
    if (ty < 0) {
        height += ty;
        sy -= ty;
        ty = 0;
    }
    if (ty + height > font.targetHeight)
        height = font.targetHeight - ty;
    if (tx < 0) {
        width += tx;
        sx -= tx;
        tx = 0;
    }
    if (tx + width > font.targetWidth)
        width = font.targetWidth - tx;

    for (int i = 0; i < height; ++i) {
        const unsigned char* s = font.sheet + 4 * (std::ptrdiff_t(sy + i) * font.sheetWidth + sx);
        uint32_t* d = target + std::ptrdiff_t(ty + i) * font.targetWidth + tx;
        for (int j = 0; j < width; ++j, s += 4) {
            // Sheet bytes B, G, R, T: T = 0 shows the sheet, 255 keeps the frame.
            const uint8_t* keep = MultiplyTable[s[3]];
            const uint8_t* show = MultiplyTable[255 - s[3]];
            uint32_t p = d[j];
            // floor(T x c / 255) + floor((255 - T) x s / 255) is at most 255, so each channel
            // stays in its byte and the top byte is written as 0.
            uint32_t r = keep[(p >> 16) & 255] + show[s[2]];
            uint32_t gr = keep[(p >> 8) & 255] + show[s[1]];
            uint32_t b = keep[p & 255] + show[s[0]];
            d[j] = (r << 16) | (gr << 8) | b;
        }
    }
    return tx + width;
}

int drawText(uint32_t* target, int penX, int baselineY, const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
        penX = drawGlyph(target, penX, baselineY, static_cast<unsigned char>(*c));
    return penX;
}

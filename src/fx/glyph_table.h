#pragma once
// The built-in glyph table: where each character of the font sits on the font
// sheet (638 x 122 pixels, bytes B, G, R, T) and which sheet row is its baseline.

#include <cstdint>

// One glyph: the sheet rectangle x0..x1, y0..y1 (both inclusive) and the sheet
// row that sits on the pen's baseline. Codes are ISO 8859-1 byte values.
struct GlyphRecord {
    int32_t code;
    int32_t x0, x1;
    int32_t y0, y1;
    int32_t baseline;
};

constexpr int GLYPH_COUNT = 81;

constexpr int FONT_SHEET_WIDTH = 638;
constexpr int FONT_SHEET_HEIGHT = 122;

// GLYPH_COUNT records, then one whose code is 0 that ends the table.
extern const GlyphRecord GLYPH_TABLE[GLYPH_COUNT + 1];

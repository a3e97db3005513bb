#pragma once
// The proportional bitmap font: glyphs cut from the font sheet (bytes B, G, R, T
// per pixel, T the transparency) and blended onto a 320 x 240 frame through the
// multiply table. Text is placed by its pen: left edge and baseline row.

#include <cstdint>

// MultiplyTable[a][b] = floor(a x b / 255).
extern uint8_t MultiplyTable[256][256];

// Readies the glyph lookup from the built-in glyph table, records the sheet and
// the sizes, and fills MultiplyTable. Glyphs whose rectangles do not lie on the
// given sheet are left out. Targets are targetWidth pixels per row.
void initFont(int targetWidth, int targetHeight, int sheetWidth, int sheetHeight,
              const unsigned char* sheet);

// Draws one ISO 8859-1 character with its left edge at penX and returns the new
// pen x: past the glyph (as clipped to the target), 6 further for a space, and
// unchanged for a character without a glyph.
int drawGlyph(uint32_t* target, int penX, int baselineY, unsigned char character);

// Draws a zero-terminated text glyph after glyph; returns the final pen x.
int drawText(uint32_t* target, int penX, int baselineY, const char* text);

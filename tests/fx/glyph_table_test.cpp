/*
 * Checks the built-in glyph table's shape and a sample of its records. It walks GLYPH_COUNT
 * records, requiring codes between 1 and 255 with no duplicates, rectangles on the sheet,
 * baselines inside each rectangle and a code-0 terminator after the last glyph. It then pins
 * selected records and counts the three bands, which are told apart by y0.
 */
#include <gtest/gtest.h>

#include <set>

#include "fx/glyph_table.h"

// The table ends with a code-0 record after exactly GLYPH_COUNT glyphs, every
// rectangle lies on the sheet and contains its baseline row or the row above it,
// and no two glyphs of one band share a column.
TEST(GlyphTable, ShapeAndOrder)
{
    // Font code that walks the table stops at the first code-0 record, so this terminator must sit
    // right after the last glyph.
    EXPECT_EQ(GLYPH_TABLE[GLYPH_COUNT].code, 0);
    std::set<int> codes;
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        const GlyphRecord& g = GLYPH_TABLE[i];
        SCOPED_TRACE(i);
        EXPECT_GT(g.code, 0);
        EXPECT_LT(g.code, 256);
        EXPECT_TRUE(codes.insert(g.code).second) << "duplicate code " << g.code;
        EXPECT_LE(0, g.x0);
        EXPECT_LE(g.x0, g.x1);
        EXPECT_LT(g.x1, FONT_SHEET_WIDTH);
        EXPECT_LE(0, g.y0);
        EXPECT_LE(g.y0, g.y1);
        EXPECT_LT(g.y1, FONT_SHEET_HEIGHT);
        EXPECT_GE(g.baseline, g.y0);
        EXPECT_LE(g.baseline, g.y1);
        // Only neighbours are compared, so within a band the records must run left to right for
        // this to rule out overlaps.
        if (i > 0 && GLYPH_TABLE[i - 1].y0 == g.y0) {
            EXPECT_GT(g.x0, GLYPH_TABLE[i - 1].x1) << "overlaps the glyph before it";
        }
    }
    // Space and apostrophe have no records: the font gives space a fixed advance of 6 and draws
    // nothing for the apostrophe.
    EXPECT_EQ(codes.count(' '), 0u);
    EXPECT_EQ(codes.count('\''), 0u);
}

TEST(GlyphTable, BandsAndSelectedRecords)
{
    struct Case { int index, code, x0, x1, y0, y1, baseline; };
    // Indices follow the sheet: the capitals A..Z, then three codes above 127 in the same band;
    // the small band from index 29 in the same layout; and the signs band from index 58.
    const Case cases[] = {
        {0, 'A', 6, 25, 4, 32, 32},      {25, 'Z', 531, 547, 4, 32, 32},
        {26, 0xC5, 548, 567, 4, 32, 32}, {27, 0xC4, 569, 588, 4, 32, 32},
        {28, 0xD6, 590, 613, 4, 32, 32}, {29, 'a', 6, 24, 42, 71, 65},
        {54, 'z', 485, 501, 42, 71, 65}, {55, 0xE5, 502, 520, 42, 71, 65},
        {56, 0xE4, 522, 540, 42, 71, 65}, {57, 0xF6, 542, 560, 42, 71, 65},
        {58, '1', 10, 18, 81, 110, 105}, {67, '0', 179, 202, 81, 110, 105},
        {68, ',', 205, 215, 81, 110, 105}, {74, '"', 297, 317, 81, 110, 105},
        {80, '&', 413, 431, 81, 110, 105},
    };
    for (const Case& c : cases) {
        const GlyphRecord& g = GLYPH_TABLE[c.index];
        SCOPED_TRACE(c.index);
        EXPECT_EQ(g.code, c.code);
        EXPECT_EQ(g.x0, c.x0);
        EXPECT_EQ(g.x1, c.x1);
        EXPECT_EQ(g.y0, c.y0);
        EXPECT_EQ(g.y1, c.y1);
        EXPECT_EQ(g.baseline, c.baseline);
    }
    // Bands are told apart by y0 alone (4 for capitals, 42 for small letters, anything else
    // signs); 29 + 29 + 23 = 81, so the table must hold exactly 81 glyphs.
    int caps = 0, smalls = 0, signs = 0;
    for (int i = 0; i < GLYPH_COUNT; ++i)
        (GLYPH_TABLE[i].y0 == 4 ? caps : GLYPH_TABLE[i].y0 == 42 ? smalls : signs)++;
    EXPECT_EQ(caps, 29);
    EXPECT_EQ(smalls, 29);
    EXPECT_EQ(signs, 23);
}

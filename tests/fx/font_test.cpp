#include <gtest/gtest.h>

#include <string>

#include "fx/font.h"
#include "fx/glyph_table.h"
#include "fx_fixtures.h"

namespace {

constexpr int W = 320, H = 240;

const GlyphRecord& glyphOf(int code)
{
    for (const GlyphRecord* g = GLYPH_TABLE; g->code != 0; ++g)
        if (g->code == code)
            return *g;
    ADD_FAILURE() << "no glyph " << code;
    return GLYPH_TABLE[GLYPH_COUNT];
}

int widthOf(int code)
{
    const GlyphRecord& g = glyphOf(code);
    return g.x1 - g.x0 + 1;
}

// A font sheet of random colours and transparencies, shared by the tests.
class Font : public ::testing::Test {
protected:
    static std::vector<unsigned char>& sheet()
    {
        static std::vector<unsigned char> bytes;
        return bytes;
    }

    void SetUp() override
    {
        sheet() = randomBytes(FONT_SHEET_WIDTH * FONT_SHEET_HEIGHT * 4, 42);
        initFont(W, H, FONT_SHEET_WIDTH, FONT_SHEET_HEIGHT, sheet().data());
    }

    void setSheetPixel(int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t t)
    {
        unsigned char* p = &sheet()[4 * (y * FONT_SHEET_WIDTH + x)];
        p[0] = b, p[1] = g, p[2] = r, p[3] = t;
    }

    // The plain definition: every sheet pixel of the glyph lands at its place
    // relative to the pen, if that place is on the frame. Returns the pen.
    static int referenceGlyph(std::vector<uint32_t>& target, int penX, int baselineY, unsigned char c)
    {
        const GlyphRecord* g = nullptr;
        for (const GlyphRecord* r = GLYPH_TABLE; r->code != 0; ++r)
            if (r->code == c)
                g = r;
        if (g == nullptr)
            return c == ' ' ? penX + 6 : penX;
        for (int sy = g->y0; sy <= g->y1; ++sy)
            for (int sx = g->x0; sx <= g->x1; ++sx) {
                const int x = penX + sx - g->x0, y = baselineY + sy - g->baseline;
                if (x < 0 || x >= W || y < 0 || y >= H)
                    continue;
                const unsigned char* s = &sheet()[4 * (sy * FONT_SHEET_WIDTH + sx)];
                const int t = s[3];
                uint32_t& p = target[y * W + x];
                uint32_t out = 0;
                for (int ch = 0; ch < 3; ++ch)
                    out |= uint32_t(t * byteOf(p, ch) / 255 + (255 - t) * s[ch] / 255) << (8 * ch);
                p = out;
            }
        return std::min(penX + g->x1 - g->x0 + 1, W);
    }
};

}  // namespace

TEST_F(Font, MultiplyTable)
{
    EXPECT_EQ(MultiplyTable[0][200], 0);
    EXPECT_EQ(MultiplyTable[255][200], 200);
    EXPECT_EQ(MultiplyTable[128][255], 128);
    EXPECT_EQ(MultiplyTable[100][200], 78);
    EXPECT_EQ(MultiplyTable[254][254], 253);
}

TEST_F(Font, PenAdvances)
{
    std::vector<uint32_t> frame(W * H);
    const int ab = widthOf('A') + widthOf('b');
    EXPECT_EQ(drawText(frame.data(), 10, 100, "Ab"), 10 + ab);
    EXPECT_EQ(drawText(frame.data(), 10, 100, "A b"), 10 + ab + 6);  // the space: 6 pixels
    EXPECT_EQ(drawText(frame.data(), 10, 100, ""), 10);

    // The apostrophe has no glyph and no advance: the text draws as without it.
    std::vector<uint32_t> with(W * H, 0x204060), without(W * H, 0x204060);
    const int a = drawText(with.data(), 20, 100, "Everyone's having");
    const int b = drawText(without.data(), 20, 100, "Everyones having");
    EXPECT_EQ(a, b);
    EXPECT_EQ(with, without);
    EXPECT_EQ(drawGlyph(with.data(), 33, 100, '\''), 33);
    EXPECT_EQ(drawGlyph(with.data(), 33, 100, 0x01), 33);
    EXPECT_EQ(with, without);
}

TEST_F(Font, ClippingAndTheReturnedPen)
{
    std::vector<uint32_t> frame(W * H, 0);
    const int wA = widthOf('A');
    // Sticking out on the right: cut at column 319, pen 320.
    EXPECT_EQ(drawGlyph(frame.data(), W - 5, 100, 'A'), W);
    EXPECT_EQ(drawGlyph(frame.data(), W, 100, 'A'), W);
    EXPECT_EQ(drawGlyph(frame.data(), W + 40, 100, 'A'), W);
    // Starting left of the frame: the first columns are lost, pen = x + width.
    EXPECT_EQ(drawGlyph(frame.data(), -5, 100, 'A'), -5 + wA);

    // A capital at baseline 10 loses its top 18 sheet rows: 28 reach above.
    const GlyphRecord& g = glyphOf('H');
    for (int y = g.y0; y <= g.y1; ++y)
        for (int x = g.x0; x <= g.x1; ++x)
            setSheetPixel(x, y, uint8_t(y), uint8_t(x), 0x80, 0);
    std::fill(frame.begin(), frame.end(), 0xFF000000u);
    drawGlyph(frame.data(), 50, 10, 'H');
    EXPECT_EQ(frame[0 * W + 50], 0x00800000u | uint32_t(g.x0) << 8 | uint32_t(g.y0 + 18));
    EXPECT_EQ(frame[10 * W + 50 + 3], 0x00800000u | uint32_t(g.x0 + 3) << 8 | uint32_t(g.baseline));
    EXPECT_EQ(frame[11 * W + 50], 0xFF000000u);  // capitals reach nothing below the baseline
    EXPECT_EQ(frame[5 * W + 49], 0xFF000000u);
    EXPECT_EQ(frame[5 * W + 50 + (g.x1 - g.x0) + 1], 0xFF000000u);
}

TEST_F(Font, TransparencyEnds)
{
    const GlyphRecord& g = glyphOf('I');
    setSheetPixel(g.x0, g.y0, 10, 20, 30, 255);      // fully transparent
    setSheetPixel(g.x0 + 1, g.y0, 10, 20, 30, 0);    // fully opaque
    setSheetPixel(g.x0 + 2, g.y0, 10, 20, 30, 128);  // half
    std::vector<uint32_t> frame(W * H, 0xFFC8C8C8u);
    drawGlyph(frame.data(), 0, 200, 'I');
    const int top = 200 - (g.baseline - g.y0);
    EXPECT_EQ(frame[top * W + 0], 0x00C8C8C8u);  // colour kept, top byte cleared
    EXPECT_EQ(frame[top * W + 1], 0x001E140Au);  // exactly the sheet's colour
    // 128 x 200 / 255 = 100, plus 127 x 30 / 255 = 14 (R), x 20 = 9 (G), x 10 = 4 (B)
    EXPECT_EQ(frame[top * W + 2], 0x00726D68u);
}

TEST_F(Font, LatinOneLettersAreFoundByTheirByteValue)
{
    std::vector<uint32_t> got(W * H, 0x336699), expected(W * H, 0x336699);
    EXPECT_EQ(drawText(got.data(), 40, 120, "\xF6"), 40 + widthOf(0xF6));
    referenceGlyph(expected, 40, 120, 0xF6);
    EXPECT_EQ(got, expected);
    EXPECT_NE(got, std::vector<uint32_t>(W * H, 0x336699));
    EXPECT_EQ(drawText(got.data(), 0, 120, "Quenfil \xE4v \xC5\xC4\xD6\xE5"),
              widthOf('Q') + widthOf('u') + widthOf('e') + widthOf('n') + widthOf('f') + widthOf('i') +
                  widthOf('l') + 6 + widthOf(0xE4) + widthOf('v') + 6 + widthOf(0xC5) + widthOf(0xC4) +
                  widthOf(0xD6) + widthOf(0xE5));
}

TEST_F(Font, TextMatchesThePlainDefinition)
{
    std::mt19937 rng(5);
    std::string all;
    for (int i = 0; i < GLYPH_COUNT; ++i)
        all += char(GLYPH_TABLE[i].code);
    all += " '";
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const int length = 1 + int(rng() % 12);
        for (int i = 0; i < length; ++i)
            text += all[rng() % all.size()];
        const int x = int(rng() % 420) - 60, y = int(rng() % 320) - 40;
        auto got = randomPixels(W * H, round), expected = got;
        const int pen = drawText(got.data(), x, y, text.c_str());
        int referencePen = x;
        for (char c : text)
            referencePen = referenceGlyph(expected, referencePen, y, static_cast<unsigned char>(c));
        ASSERT_EQ(pen, referencePen) << "round " << round;
        ASSERT_EQ(got, expected) << "round " << round << " at " << x << ", " << y;
    }
}

TEST(FontSetup, GlyphsOffTheSheetAreLeftOut)
{
    // A sheet too small for every glyph: nothing is read beyond it.
    std::vector<unsigned char> small(100 * 40 * 4, 0);
    initFont(W, H, 100, 40, small.data());
    std::vector<uint32_t> frame(W * H, 0x123456);
    EXPECT_EQ(drawGlyph(frame.data(), 10, 100, 'A'), 10 + widthOf('A'));  // 6..25, 4..32: on the sheet
    EXPECT_EQ(drawGlyph(frame.data(), 10, 100, 'Z'), 10);                 // 531..547: not
    EXPECT_EQ(drawGlyph(frame.data(), 10, 100, 'a'), 10);                 // rows 42..71: not
    EXPECT_EQ(drawGlyph(frame.data(), 10, 100, ' '), 16);
}

// The font sheet: every glyph of the built-in glyph table, rendered from an
// outline font through FreeType into its own rectangle and onto its own
// baseline, light lavender with a dark outline. Each pixel is B, G, R and a
// transparency T (255 = the frame shows through); the PNG keeps T in its
// alpha channel.
//
// Letters are rendered at four times the size and sampled down 4 x 4 per
// pixel. Each glyph is fitted to its rectangle: squeezed sideways when it is
// wider than the rectangle, and, above a band's cap or ascender height and
// below the baseline, compressed just enough to stay inside its rows.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fx/glyph_table.h"
#include "noise.h"
#include "pictures.h"
#include "scenery.h"

namespace {

constexpr int OVERSAMPLE = 4;
constexpr float OUTLINE_RADIUS = 1.6f;
constexpr float MARGIN = 2.0f;  // room kept for the outline inside each rectangle
constexpr float LIFT = 1.5f;    // letters stand this far above the bottom of the baseline row

const Rgb FILL_TOP = hexColour(0xF6F0FF);
const Rgb FILL_BOTTOM = hexColour(0xB9A6F2);
const Rgb OUTLINE = hexColour(0x1C1030);

struct Bitmap {
    int width = 0, rows = 0;
    int left = 0, top = 0;  // bitmap origin relative to the pen, y up
    std::vector<uint8_t> coverage;

    float at(float x, float y) const
    {
        // Bilinear sample; outside is empty.
        float fx = x - 0.5f, fy = y - 0.5f;
        int ix = int(std::floor(fx)), iy = int(std::floor(fy));
        float tx = fx - float(ix), ty = fy - float(iy);
        auto texel = [&](int cx, int cy) -> float {
            if (cx < 0 || cy < 0 || cx >= width || cy >= rows)
                return 0.0f;
            return float(coverage[size_t(cy) * size_t(width) + size_t(cx)]) / 255.0f;
        };
        float a = texel(ix, iy) + (texel(ix + 1, iy) - texel(ix, iy)) * tx;
        float b = texel(ix, iy + 1) + (texel(ix + 1, iy + 1) - texel(ix, iy + 1)) * tx;
        return a + (b - a) * ty;
    }
};

bool renderGlyph(FT_Face face, uint32_t code, Bitmap& out)
{
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    out.width = int(b.width);
    out.rows = int(b.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.coverage.assign(size_t(out.width) * size_t(out.rows), 0);
    for (int y = 0; y < out.rows; ++y) {
        const uint8_t* row = b.pitch >= 0 ? b.buffer + y * b.pitch : b.buffer + (out.rows - 1 - y) * (-b.pitch);
        for (int x = 0; x < out.width; ++x)
            out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = row[x];
    }
    return out.width > 0 && out.rows > 0;
}

// Ink extent of a rendered glyph, in oversampled pixels relative to the pen.
struct Ink {
    float left, right, above, below;  // below is positive under the baseline
};

Ink inkOf(const Bitmap& b)
{
    return {float(b.left), float(b.left + b.width), float(b.top), float(b.rows - b.top)};
}

// Maps a height above the baseline (sheet pixels) back to the oversampled
// font: linear up to the knee, then a second scale for what reaches higher.
struct VerticalFit {
    float scale;       // sheet pixels per font pixel up to the knee
    float knee;        // font pixels
    float upperScale;  // above the knee
    float lowerScale;  // below the baseline

    float toFont(float sheetAbove) const
    {
        if (sheetAbove < 0)
            return sheetAbove / lowerScale;
        float kneeSheet = knee * scale;
        if (sheetAbove <= kneeSheet)
            return sheetAbove / scale;
        return knee + (sheetAbove - kneeSheet) / upperScale;
    }
};

}  // namespace

bool drawFontSheet(const std::string& fontPath, Bytes8& sheet)
{
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "picgen: cannot start FreeType\n");
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "picgen: cannot open font %s\n", fontPath.c_str());
        FT_Done_FreeType(library);
        return false;
    }

    const int W = FONT_SHEET_WIDTH, H = FONT_SHEET_HEIGHT;
    std::vector<float> fill(size_t(W) * H, 0.0f);
    std::vector<float> top(size_t(W) * H, 0.0f);  // vertical position within the letter, for the gradient
    std::vector<uint8_t> owner(size_t(W) * H, 0);  // inside some glyph rectangle

    // Each band: the character whose height is the knee, and the em size.
    struct Band {
        int y0;
        uint32_t kneeChar;
        int em;
    };
    const Band bands[] = {{4, 'H', 31}, {42, 'd', 27}, {81, '0', 30}};

    bool ok = true;
    for (const GlyphRecord* g = GLYPH_TABLE; g->code != 0; ++g) {
        const Band* band = &bands[0];
        for (const Band& b : bands)
            if (g->y0 == b.y0)
                band = &b;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(band->em * OVERSAMPLE));
        Bitmap kneeGlyph, glyph;
        if (!renderGlyph(face, band->kneeChar, kneeGlyph) || !renderGlyph(face, uint32_t(g->code), glyph)) {
            std::fprintf(stderr, "picgen: the font has no glyph for code %d\n", g->code);
            ok = false;
            continue;
        }
        Ink ink = inkOf(glyph);
        const float base = float(g->baseline) + 1.0f;  // bottom edge of the baseline row
        // Every band sets its letters a little above the pen's baseline row,
        // so that the outline under a capital still lies inside its rectangle
        // and all bands agree on where a letter stands.
        const float lift = LIFT;
        const float roomAbove = base - lift - float(g->y0) - MARGIN;
        const float roomBelow = float(g->y1) + 1.0f - (base - lift) - MARGIN;
        const float rectWidth = float(g->x1 - g->x0 + 1);

        VerticalFit fit;
        fit.scale = 1.0f / OVERSAMPLE;
        fit.knee = float(kneeGlyph.top);
        if (fit.knee * fit.scale > roomAbove)
            fit.scale = roomAbove / fit.knee;
        fit.upperScale = fit.scale;
        if (ink.above > fit.knee && fit.knee * fit.scale + (ink.above - fit.knee) * fit.scale > roomAbove)
            fit.upperScale = std::max(0.01f, (roomAbove - fit.knee * fit.scale) / (ink.above - fit.knee));
        fit.lowerScale = fit.scale;
        if (ink.below > 0.5f) {
            float need = ink.below * fit.scale;
            float room = std::max(roomBelow, 0.5f);
            if (need > room)
                fit.lowerScale = room / ink.below;
        }
        float xScale = std::min(fit.scale, (rectWidth - 2 * MARGIN) / (ink.right - ink.left));
        float inkWidth = (ink.right - ink.left) * xScale;
        float startX = float(g->x0) + (rectWidth - inkWidth) * 0.5f;

        for (int y = g->y0; y <= g->y1; ++y)
            for (int x = g->x0; x <= g->x1; ++x) {
                owner[size_t(y) * W + size_t(x)] = 1;
                float sum = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        float px = float(x) + (float(sx) + 0.5f) / 4.0f;
                        float py = float(y) + (float(sy) + 0.5f) / 4.0f;
                        float above = fit.toFont(base - lift - py);
                        float fx = ink.left + (px - startX) / xScale;
                        sum += glyph.at(fx - float(glyph.left), float(glyph.top) - above);
                    }
                fill[size_t(y) * W + size_t(x)] = sum / 16.0f;
                top[size_t(y) * W + size_t(x)] = clamp01((base - lift - float(y)) / (fit.knee * fit.scale + 1.0f));
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Outline: the letter grown by a soft disc, kept inside the rectangles.
    sheet.width = W;
    sheet.height = H;
    sheet.channels = 4;
    sheet.data.assign(size_t(W) * H * 4, 0);
    const int reach = int(std::ceil(OUTLINE_RADIUS)) + 1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            size_t i = size_t(y) * W + size_t(x);
            float f = fill[i];
            float outline = 0;
            if (owner[i])
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H)
                            continue;
                        float d = std::hypot(float(dx), float(dy));
                        float weight = clamp01(OUTLINE_RADIUS + 0.5f - d);
                        outline = std::max(outline, fill[size_t(ny) * W + size_t(nx)] * weight);
                    }
            float opacity = std::max(f, std::min(1.0f, outline * 1.15f));
            Rgb letter = mix(FILL_BOTTOM, FILL_TOP, top[i]);
            // A soft highlight along the upper part of each stroke.
            letter += hexColour(0x201830) * (0.6f * smoothstep(0.55f, 0.9f, top[i]));
            float share = opacity > 0 ? f / opacity : 0.0f;
            Rgb colour = mix(OUTLINE, letter, share);
            uint8_t* p = &sheet.data[i * 4];
            auto byte = [](float v) { return uint8_t(std::clamp(std::floor(v * 255.0f + 0.5f), 0.0f, 255.0f)); };
            p[0] = byte(colour.r);
            p[1] = byte(colour.g);
            p[2] = byte(colour.b);
            p[3] = owner[i] ? byte(1.0f - opacity) : 255;
        }
    return ok;
}

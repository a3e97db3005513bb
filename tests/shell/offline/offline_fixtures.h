#pragma once
// Helpers for the timeline tests: scene frames drawn on the offline clock and
// music, and where a caption's glyphs lie.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fx/font.h"
#include "offline_show.h"
#include "shell/frame_buffers.h"
#include "shell/show_text.h"
#include "shell/timeline.h"

// The pixels a text covers completely when drawn at (x, y): the same whether
// drawn on black or on white. Each with the colour the glyph gives it.
struct GlyphPixel {
    int index;
    uint32_t colour;
};

inline std::vector<GlyphPixel> solidGlyphPixels(const char* text, int x, int y)
{
    static uint32_t onBlack[FRAME_PIXELS], onWhite[FRAME_PIXELS];
    std::fill(std::begin(onBlack), std::end(onBlack), 0u);
    std::fill(std::begin(onWhite), std::end(onWhite), 0x00FFFFFFu);
    drawText(onBlack, x, y, text);
    drawText(onWhite, x, y, text);
    std::vector<GlyphPixel> out;
    for (int i = 0; i < FRAME_PIXELS; ++i)
        if (onBlack[i] == onWhite[i] && onBlack[i] != 0u)
            out.push_back({i, onBlack[i]});
    return out;
}

// The solid pixels of character k of a text (counting from 0) drawn at (x, y):
// those of its first k + 1 characters that its first k do not cover.
inline std::vector<GlyphPixel> solidPixelsOfCharacter(const char* text, size_t k, int x, int y)
{
    const std::string upTo(text, k + 1), before(text, k);
    std::vector<GlyphPixel> all = solidGlyphPixels(upTo.c_str(), x, y);
    std::vector<bool> covered(FRAME_PIXELS, false);
    for (const GlyphPixel& p : solidGlyphPixels(before.c_str(), x, y))
        covered[size_t(p.index)] = true;
    std::vector<GlyphPixel> out;
    for (const GlyphPixel& p : all)
        if (!covered[size_t(p.index)])
            out.push_back(p);
    return out;
}

// Share (0..1) of the glyph pixels whose frame pixel has the glyph's colour.
inline double glyphMatch(const uint32_t* frame, const std::vector<GlyphPixel>& pixels)
{
    if (pixels.empty())
        return 0;
    int same = 0;
    for (const GlyphPixel& p : pixels)
        same += frame[p.index] == p.colour;
    return double(same) / double(pixels.size());
}

// A caption stands in the frame (drawn last, so its solid pixels are exact),
// or it does not (few of its solid pixels match by chance).
inline ::testing::AssertionResult captionShown(const uint32_t* frame, const char* text, int x, int y)
{
    std::vector<GlyphPixel> pixels = solidGlyphPixels(text, x, y);
    if (pixels.size() < 20)
        return ::testing::AssertionFailure() << "\"" << text << "\" has too few solid pixels";
    double share = glyphMatch(frame, pixels);
    if (share == 1.0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text << "\" at (" << x << ", " << y << "): " << share * 100 << "% of its pixels";
}

inline ::testing::AssertionResult captionAbsent(const uint32_t* frame, const char* text, int x, int y)
{
    double share = glyphMatch(frame, solidGlyphPixels(text, x, y));
    if (share < 0.2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << text << "\" at (" << x << ", " << y << "): " << share * 100 << "% of its pixels";
}

inline double meanByte(const uint32_t* pixels)
{
    double sum = 0;
    for (int i = 0; i < FRAME_PIXELS; ++i)
        sum += double((pixels[i] >> 16) & 255) + double((pixels[i] >> 8) & 255) + double(pixels[i] & 255);
    return sum / (3.0 * FRAME_PIXELS);
}

// Mean absolute difference per colour byte.
inline double meanDifference(const uint32_t* a, const uint32_t* b)
{
    double sum = 0;
    for (int i = 0; i < FRAME_PIXELS; ++i)
        for (int shift = 0; shift <= 16; shift += 8)
            sum += std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255));
    return sum / (3.0 * FRAME_PIXELS);
}

// Scene frames drawn one at a time: the offline clock stands at the scene's
// start + d, the music reads the given position and beat counter.
struct SceneFrameTest : ::testing::Test {
    TimelineState state;
    char title[TITLE_TEXT_SIZE];

    static void SetUpTestSuite() { prepareOfflineShow(); }

    void SetUp() override
    {
        resetOffline();
        offline.fixedMusic = true;
        offline.clockStarted = true;
        offline.clockOrigin = 0;
        std::memcpy(title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
        state.title = title;
        for (int s = 1; s <= SCENE_COUNT; ++s)
            state.start[s] = 1000 * s;  // any time bases will do
    }

    // The clock at a tick reading.
    static void setTicks(int ticks) { offline.micros = (int64_t(ticks) * 1000000 + 35) / 70; }

    const uint32_t* draw(int scene, int d, unsigned position, int beat = INSTRUMENT_TICKS_UNSET)
    {
        offline.position = position;
        offline.instrumentTicks[SYNC_INSTRUMENT] = beat;
        setTicks(state.start[scene] + d);
        return drawSceneFrame(scene, state, d);
    }
};

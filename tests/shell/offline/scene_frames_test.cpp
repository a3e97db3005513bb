// Scene frames by their properties: which captions stand where (their glyphs'
// pixels), fade levels, which picture a dissolve favours, the smear and the
// shakes against the blur with the sizes and shifts the show prescribes.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "embedded_assets.h"
#include "fx/blend.h"
#include "fx/blur.h"
#include "fx/builtin_effects.h"
#include "offline_fixtures.h"
#include "shell/frame_buffers.h"
#include "shell/timeline.h"
#include "shell/timeline_motion.h"

namespace {

using OpeningFrames = SceneFrameTest;

TEST_F(OpeningFrames, CaptionsFollowSceneTime)
{
    // The two captions share "Is " and " in?": tell them apart by the word between.
    uint32_t scratch[FRAME_PIXELS];
    const int word = drawText(scratch, 30, 130, "Is ");
    struct Case {
        int d;
        bool everybody, shouted;
    };
    // Away from the music's fade-out (MP <= 120) the captions are the last thing drawn.
    const Case cases[] = {{629, false, false}, {630, true, false}, {839, true, false}, {840, false, false},
                          {980, false, false}, {981, false, true}, {1330, false, true}};
    for (const Case& c : cases) {
        const uint32_t* frame = draw(1, c.d, 60);
        if (c.everybody || c.shouted)
            EXPECT_TRUE(captionShown(frame, c.shouted ? "Is EVERYBODY in?" : "Is everybody in?", 30, 130))
                << "d = " << c.d;
        else
            EXPECT_TRUE(captionAbsent(frame, "Is ", 30, 130)) << "d = " << c.d;
        if (!c.everybody) {
            EXPECT_TRUE(captionAbsent(frame, "everybody", word, 130)) << "d = " << c.d;
        }
        if (!c.shouted) {
            EXPECT_TRUE(captionAbsent(frame, "EVERYBODY", word, 130)) << "d = " << c.d;
        }
    }
    const uint32_t* late = draw(1, 1700, 100);
    EXPECT_TRUE(captionShown(late, "The ceremony is", 30, 100));
    EXPECT_TRUE(captionShown(late, "about ... well", 60, 130));
    EXPECT_TRUE(captionShown(late, "plaah", 110, 160));
    EXPECT_TRUE(captionAbsent(draw(1, 1400, 100), "about ... well", 60, 130));
    EXPECT_TRUE(captionAbsent(draw(1, 1610, 100), "plaah", 110, 160));
}

TEST_F(OpeningFrames, BeatCaptionOnlyWhileSyncIsSevenToFifteen)
{
    const std::map<int, bool> cases = {{-1, false}, {0, false}, {6, false}, {7, true},  {11, true},
                                       {15, true},  {16, false}, {40, false}, {999999, false}};
    for (auto [beat, shown] : cases) {
        const uint32_t* frame = draw(1, 300, 60, beat);
        if (shown)
            EXPECT_TRUE(captionShown(frame, "paukuti", 100, 100)) << "sync " << beat;
        else
            EXPECT_TRUE(captionAbsent(frame, "paukuti", 100, 100)) << "sync " << beat;
    }
    // Drawn after the fade-out too: full brightness over a black frame.
    state.fadeStart = 0;
    EXPECT_TRUE(captionShown(draw(1, 1500, 150, 9), "paukuti", 100, 100));
}

TEST_F(OpeningFrames, FadesInFromBlackAndOutOnceTheMusicPasses120)
{
    // Fade in: the blurred picture times d / 255 while d <= 209. At d = 100
    // the blur size is 41 + 30 sin(2.5) + 10 sin(10) = 41 + 17.954 - 5.440
    // = 53.51 (worked with python3), truncated to 53.
    std::vector<uint32_t> picture(FRAME_PIXELS);
    blurRows(IntroPictureA, picture.data(), 0, 0, 0, 0, 320, 240, 320, 53);
    // Each byte b becomes floor(b x 100 / 255): the mean drops by up to one more.
    const double in = meanByte(draw(1, 100, 60)), full = meanByte(picture.data()) * 100 / 255;
    EXPECT_LE(in, full);
    EXPECT_GE(in, full - 1);
    EXPECT_EQ(meanByte(draw(1, 0, 60)), 0.0);
    // The last faded frame is d = 209 (at 209 / 255); from 210 on the picture is whole.
    EXPECT_LT(meanByte(draw(1, 209, 60)), 0.85 * meanByte(draw(1, 210, 60)));

    // Fade out: latched on the first frame past 120, then one step per tick.
    EXPECT_EQ(state.fadeStart, -1);
    std::vector<uint32_t> unfaded(FRAME_PIXELS);
    std::memcpy(unfaded.data(), draw(1, 1000, 120), sizeof(uint32_t) * FRAME_PIXELS);
    EXPECT_EQ(state.fadeStart, -1);
    const uint32_t* first = draw(1, 1000, 121);
    EXPECT_EQ(state.fadeStart, 1000);
    EXPECT_EQ(std::memcmp(first, unfaded.data(), sizeof(uint32_t) * FRAME_PIXELS), 0);

    std::memcpy(unfaded.data(), draw(1, 1128, 100), sizeof(uint32_t) * FRAME_PIXELS);
    const double out = meanByte(draw(1, 1128, 121)), half = meanByte(unfaded.data()) * 127 / 255;
    EXPECT_LE(out, half);
    EXPECT_GE(out, half - 1);
    EXPECT_EQ(state.fadeStart, 1000);  // latched once
    EXPECT_EQ(meanByte(draw(1, 1255, 130)), 0.0);
}

using PanoramaFrames = SceneFrameTest;

TEST_F(PanoramaFrames, CaptionsByMusicPosition)
{
    struct Line {
        const char* text;
        int x, y;
    };
    const Line lines[] = {{"Beautiful people", 50, 40},      {"everywhere!", 70, 70},
                          {"Everyone's having", 20, 100},    {"lots of fun!", 85, 130},
                          {"Girl loves a boy and", 10, 160}, {"a boy loves a girl!", 20, 190}};
    // Which pair of lines each position shows (-1: none).
    const std::map<unsigned, int> cases = {{200, -1}, {299, -1}, {300, 0}, {350, 0}, {399, 0},
                                           {400, 1},  {499, 1},  {500, 2}, {599, 2}};
    for (auto [position, pair] : cases) {
        const uint32_t* frame = draw(2, 400, position);
        for (int i = 0; i < 6; ++i) {
            const Line& l = lines[i];
            if (i / 2 == pair)
                EXPECT_TRUE(captionShown(frame, l.text, l.x, l.y)) << "MP " << position;
            else
                EXPECT_TRUE(captionAbsent(frame, l.text, l.x, l.y)) << "MP " << position;
        }
    }
}

using ZoomFrames = SceneFrameTest;

TEST_F(ZoomFrames, FamilyValuesTypesItselfUnderTheOverlay)
{
    const char* text = "Family values";
    // The caption is drawn before the overlay is added: its solid pixels become
    // the glyph colour plus the overlay's share, saturated.
    auto typed = [&](int d, size_t characters) {
        const uint32_t* frame = draw(3, d, 700);
        std::vector<GlyphPixel> pixels = solidPixelsOfCharacter(text, characters - 1, 10, 220);
        std::vector<GlyphPixel> mine = solidGlyphPixels(std::string(text, characters).c_str(), 10, 220);
        std::vector<uint32_t> glyphs(FRAME_PIXELS, 0), expected(FRAME_PIXELS);
        for (const GlyphPixel& p : mine)
            glyphs[size_t(p.index)] = p.colour;
        addWeighted(glyphs.data(), OverlayPicture, expected.data(), FRAME_PIXELS, 255, rise(d));
        int same = 0;
        for (const GlyphPixel& p : pixels)
            same += frame[p.index] == expected[size_t(p.index)];
        return double(same) / double(pixels.size());
    };
    struct Case {
        int d;
        size_t shown;  // characters typed
    };
    const Case cases[] = {{489, 0}, {490, 0}, {524, 0}, {525, 1}, {560, 2}, {944, 12}, {945, 13}, {2000, 13}};
    for (const Case& c : cases) {
        if (c.shown > 0) {
            EXPECT_EQ(typed(c.d, c.shown), 1.0) << "character " << c.shown << " at d = " << c.d;
        }
        if (c.shown < 13) {
            EXPECT_LT(typed(c.d, c.shown + 1), 0.2) << "character " << c.shown + 1 << " at d = " << c.d;
        }
    }
}

TEST_F(ZoomFrames, WorkBufferShownOnlyFrom801To809WithTheSmearStartingAt60)
{
    for (unsigned position : {700u, 800u, 810u, 999u})
        EXPECT_EQ(draw(3, 1200, position), FrameBuffer) << "MP " << position;
    EXPECT_EQ(state.blurStart, -1);

    std::vector<uint32_t> expected(FRAME_PIXELS);
    struct Case {
        int d;
        unsigned position;
        int size;
    };
    // The smear latches on its first frame and shrinks by one per tick, down to 1.
    const Case cases[] = {{1230, 801, 60}, {1240, 805, 50}, {1289, 809, 1}, {1300, 809, 1}};
    for (const Case& c : cases) {
        const uint32_t* shown = draw(3, c.d, c.position);
        ASSERT_EQ(shown, WorkBuffer) << "MP " << c.position;
        EXPECT_EQ(state.blurStart, 1230);
        blurColumns(FrameBuffer, expected.data(), 0, 0, 0, 0, 320, 240, 320, c.size);
        EXPECT_EQ(std::memcmp(shown, expected.data(), sizeof(uint32_t) * FRAME_PIXELS), 0)
            << "smear of " << c.size << " at d = " << c.d;
    }
}

TEST_F(ZoomFrames, DissolveFromThePanoramaFavoursItEarlyAndTheZoomLate)
{
    std::vector<uint32_t> zoom(FRAME_PIXELS), panorama(FRAME_PIXELS);
    for (int d : {10, 245}) {
        const uint32_t* frame = draw(3, d, 650);
        // The blurred panorama is left in the work buffer; the zoom alone:
        std::memcpy(panorama.data(), WorkBuffer, sizeof(uint32_t) * FRAME_PIXELS);
        drawTextureZoom(zoom.data(), FRAME_PIXELS - d, 5.0);
        addWeighted(zoom.data(), OverlayPicture, zoom.data(), FRAME_PIXELS, 255, rise(d));
        double toPanorama = meanDifference(frame, panorama.data());
        double toZoom = meanDifference(frame, zoom.data());
        if (d == 10)
            EXPECT_LT(toPanorama * 3, toZoom) << "d = " << d;
        else
            EXPECT_LT(toZoom * 3, toPanorama) << "d = " << d;
    }
}

using BeachFrames = SceneFrameTest;

uint32_t commonestPixel(const uint32_t* frame)
{
    std::map<uint32_t, int> counts;
    for (int i = 0; i < FRAME_PIXELS; ++i)
        ++counts[frame[i]];
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second)
            best = it;
    return best->first;
}

TEST_F(BeachFrames, SkyFadesToBlackPast1430WhileCaptionsStayBright)
{
    struct Case {
        unsigned position;
        uint32_t sky;
    };
    // The sky 0x0000B4 faded by 8 per row past 1430: 180 x (255 - w) / 255.
    const Case cases[] = {{1400, 0xB4}, {1430, 0xB4}, {1431, 180 * (255 - 8) / 255},
                          {1440, 180 * (255 - 80) / 255}, {1462, 0}, {1499, 0}};
    for (const Case& c : cases) {
        const uint32_t* frame = draw(4, 400, c.position);
        EXPECT_EQ(commonestPixel(frame), c.sky) << "MP " << c.position;
        EXPECT_TRUE(captionShown(frame, "Perfect life", 130, 40)) << "MP " << c.position;
    }
    EXPECT_TRUE(captionShown(draw(4, 400, 1000), "Sun always shines", 40, 40));
    const uint32_t* toes = draw(4, 400, 1150);
    EXPECT_TRUE(captionShown(toes, "Sand between", 100, 40));
    EXPECT_TRUE(captionShown(toes, "my toes", 195, 70));
    EXPECT_TRUE(captionShown(draw(4, 400, 1200), "Romance", 170, 40));
    EXPECT_TRUE(captionShown(draw(4, 400, 1399), "Beautiful sunset", 65, 40));
    EXPECT_TRUE(captionAbsent(draw(4, 400, 999), "Sun always shines", 40, 40));
}

using CreditsFrames = SceneFrameTest;

TEST_F(CreditsFrames, OneCreditEvery350Ticks)
{
    struct Credit {
        const char* handle;
        int hx, hy;
        const char* role;
        int rx, ry;
    };
    const Credit credits[] = {{"Vusk", 10, 40, "Code & Design", 10, 80},
                              {"Olvin", 220, 80, "Graphics", 170, 120},
                              {"Kep", 10, 110, "Music & Add. code", 10, 150},
                              {"Ulv", 260, 145, "3D & Design", 130, 185},
                              {"Sarn", 10, 170, "3D code", 10, 210}};
    const std::map<int, int> cases = {{200, 0}, {349, 0}, {350, 1}, {699, 1}, {700, 2},
                                      {1400, 4}, {1750, 5}, {2099, 5}, {2100, 0}, {3000, 0}};
    for (auto [d, credit] : cases) {
        const uint32_t* frame = draw(5, d, 1600);
        for (int i = 0; i < 5; ++i) {
            const Credit& c = credits[i];
            if (i + 1 == credit) {
                EXPECT_TRUE(captionShown(frame, c.handle, c.hx, c.hy)) << "d = " << d;
                EXPECT_TRUE(captionShown(frame, c.role, c.rx, c.ry)) << "d = " << d;
            } else {
                EXPECT_TRUE(captionAbsent(frame, c.handle, c.hx, c.hy)) << "d = " << d;
            }
        }
    }
}

using FinaleFrames = SceneFrameTest;

TEST_F(FinaleFrames, TitleChangesCaseInPlaceAndKeepsItsTerminator)
{
    for (int d = 0; d <= 1680; d += 7) {
        const uint32_t* frame = draw(6, d, 2000);
        ASSERT_TRUE(captionShown(frame, title, 100, 220)) << "d = " << d;
        // The title's letters change case only; the space, the a-umlaut and the zero stay.
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(std::tolower(static_cast<unsigned char>(title[i])),
                      std::tolower(static_cast<unsigned char>(TITLE_TEXT_INITIAL[i])))
                << "d = " << d << ", letter " << i;
        ASSERT_EQ(title[7], ' ');
        ASSERT_EQ(static_cast<unsigned char>(title[8]), 0xE4);
        ASSERT_EQ(title[10], 0);
    }
    // Past 1680 the title is no longer touched.
    char before[TITLE_TEXT_SIZE];
    std::memcpy(before, title, TITLE_TEXT_SIZE);
    draw(6, 1690, 2250);
    EXPECT_EQ(std::memcmp(before, title, TITLE_TEXT_SIZE), 0);
}

// The shaken frames: the whole source blurred along rows and moved by shift,
// the uncovered strip black.
std::vector<uint32_t> shaken(const uint32_t* source, int shift, int size)
{
    std::vector<uint32_t> out(FRAME_PIXELS, 0);
    blurRows(source, out.data(), std::max(-shift, 0), 0, std::max(shift, 0), 0, 320 - std::abs(shift),
             240, 320, size);
    return out;
}

int stripWidthIsBlack(const uint32_t* frame, int shift)
{
    // Columns left bare by the shift: on the left when it is positive.
    int bare = 0;
    for (int y = 0; y < 240; ++y)
        for (int k = 0; k < std::abs(shift); ++k) {
            int x = shift > 0 ? k : 319 - k;
            bare += frame[y * 320 + x] == 0;
        }
    return bare;
}

TEST_F(FinaleFrames, ShakenDissolveMovesAndBlursByTheBeat)
{
    // Near the end of the title, at a strong shift: d = 1681, where
    // 10 sin(0.8904719501335708 x 1681) = 9.963 (worked with python3).
    const int d = 1681;
    struct Case {
        int beat, shift, size;
    };
    // Shift 10 sin(0.89 d) / (8 sync + 1), truncated: 9 at sync 0, 9.963 / 9 = 1.1
    // gives 1 at sync 1; blur 100 / (2 sync + 10) + 1.
    const Case cases[] = {{0, 9, 11}, {-1, 9, 11}, {999999, 0, 1}, {1, 1, 9}};
    for (const Case& c : cases) {
        const uint32_t* frame = draw(6, d, 2250, c.beat);
        std::vector<uint32_t> expected = shaken(WorkBuffer, c.shift, c.size);
        EXPECT_EQ(std::memcmp(frame, expected.data(), sizeof(uint32_t) * FRAME_PIXELS), 0)
            << "sync " << c.beat << ": shift " << c.shift << ", blur " << c.size;
        EXPECT_EQ(stripWidthIsBlack(frame, c.shift), 240 * std::abs(c.shift));
    }
    // The crossfade towards the final picture is complete 255 ticks in.
    draw(6, 1680 + 255 + 40, 2290, 999999);
    EXPECT_EQ(std::memcmp(WorkBuffer, FinalPicture, sizeof(uint32_t) * FRAME_PIXELS), 0);
}

using EndingFrames = SceneFrameTest;

TEST_F(EndingFrames, ShakeFollowsTheBeatAndDissolveGrows)
{
    // A strong shift early on: at d = 5, 40 sin(0.24254183846713556 x 5) =
    // 37.46, and the blur (150 sin(5 / 7) + 151) / (2 x 5 + 10) + 1 = 13.46
    // (worked with python3).
    const int d = 5, size = 13;
    struct Case {
        int beat, shift;
    };
    // Shift 40 sin(0.24 d) / (sync + 1), truncated: 37, and 37.46 / 4 = 9.37 at sync 3.
    for (const Case& c : {Case{0, 37}, Case{3, 9}, Case{999999, 0}}) {
        const uint32_t* frame = draw(7, d, 2320, c.beat);
        std::vector<uint32_t> expected = shaken(FinalPicture, c.shift, size);
        EXPECT_EQ(std::memcmp(frame, expected.data(), sizeof(uint32_t) * FRAME_PIXELS), 0)
            << "sync " << c.beat << ": shift " << c.shift << ", blur " << size;
    }
    // The dissolve's smear is the ticks since its start, held at the row's 320.
    for (int n : {1, 2, 150, 320, 400}) {
        const uint32_t* frame = draw(8, n, 2352);
        std::vector<uint32_t> expected = shaken(FinalPicture, 0, std::min(n, 320));
        EXPECT_EQ(std::memcmp(frame, expected.data(), sizeof(uint32_t) * FRAME_PIXELS), 0) << "n = " << n;
    }
}

}  // namespace

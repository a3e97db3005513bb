// The timeline's pure rules: captions by d and by MusicPosition, curves, the
// shake and blur sizes, the title animation, the overlay's turn and the
// pictures start-up prepares.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/show_text.h"
#include "shell/startup_pictures.h"
#include "shell/timeline_captions.h"
#include "shell/timeline_motion.h"
#include "shell/timeline_title.h"

namespace {

// The lines of a caption set as "text@x,y" strings, for readable comparisons.
std::vector<std::string> texts(const Captions& c)
{
    // Builds one string per line up to c.count, so a set with count 0 becomes an empty vector,
    // which is what the empty Lines cases compare against.
    std::vector<std::string> out;
    for (int i = 0; i < c.count; ++i)
        out.push_back(std::string(c.line[i].text) + "@" + std::to_string(c.line[i].x) + "," +
                      std::to_string(c.line[i].y));
    return out;
}

using Lines = std::vector<std::string>;

// Each boundary comes with the tick just before it, so a caption that appears or goes one tick
// early or late fails. For example, 629 shows nothing and 630 shows the first line, and 840 to 980
// is a gap with no caption. From 1611 on, all three lines stay however large d grows.
TEST(OpeningCaptions, FollowSceneTime)
{
    struct Case {
        int d;
        Lines lines;
    };
    const Case cases[] = {
        {0, {}},
        {629, {}},
        {630, {"Is everybody in?@30,130"}},
        {839, {"Is everybody in?@30,130"}},
        {840, {}},
        {980, {}},
        {981, {"Is EVERYBODY in?@30,130"}},
        {1330, {"Is EVERYBODY in?@30,130"}},
        {1331, {"The ceremony is@30,100"}},
        {1400, {"The ceremony is@30,100"}},
        {1401, {"The ceremony is@30,100", "about ... well@60,130"}},
        {1610, {"The ceremony is@30,100", "about ... well@60,130"}},
        {1611, {"The ceremony is@30,100", "about ... well@60,130", "plaah@110,160"}},
        {100000, {"The ceremony is@30,100", "about ... well@60,130", "plaah@110,160"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(openingCaptions(c.d)), c.lines) << "d = " << c.d;
}

// Values on both sides of both edges and far above them are checked, so the window is exactly 7 to
// 15 inclusive.
TEST(OpeningCaptions, BeatCaptionOnlyWhileSyncIsSevenToFifteen)
{
    for (int sync : {0, 1, 6, 16, 17, 100, 999999, 1000500})
        EXPECT_FALSE(showsBeatCaption(sync)) << sync;
    for (int sync = 7; sync <= 15; ++sync)
        EXPECT_TRUE(showsBeatCaption(sync)) << sync;
    EXPECT_STREQ(BEAT_CAPTION.text, "paukuti");
    EXPECT_EQ(BEAT_CAPTION.x, 100);
    EXPECT_EQ(BEAT_CAPTION.y, 100);
    // A negative reading (the engine's -1 on a strike's tick) counts as 0.
    EXPECT_EQ(syncFromCounter(-1), 0);
    EXPECT_EQ(syncFromCounter(7), 7);
    EXPECT_EQ(syncFromCounter(999999), 999999);
}

// The sets change at each hundred from 300 to 600. uint32_t(-37) wraps to a value near the top of
// the range and must show nothing, like any position from 600 on.
TEST(PanoramaCaptions, FollowMusicPositionHundreds)
{
    struct Case {
        uint32_t mp;
        Lines lines;
    };
    const Lines first = {"Beautiful people@50,40", "everywhere!@70,70"};
    const Lines second = {"Everyone's having@20,100", "lots of fun!@85,130"};
    const Lines third = {"Girl loves a boy and@10,160", "a boy loves a girl!@20,190"};
    const Case cases[] = {
        {200, {}}, {299, {}}, {300, first}, {350, first}, {399, first}, {400, second},
        {499, second}, {500, third}, {599, third}, {600, {}}, {uint32_t(-37), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(panoramaCaptions(c.mp)), c.lines) << "MP = " << c.mp;
}

// The length is 0 through 524, then rises by one every 35 ticks from 490. For example, 525 = 490 +
// 35 gives 1 and 910 = 490 + 12 * 35 gives 12. It stops at 13, the length of the text, from 945
// on.
TEST(FamilyCaption, TypesOneCharacterEvery35Ticks)
{
    EXPECT_STREQ(FAMILY_CAPTION.text, "Family values");
    struct Case {
        int d, length;
    };
    const Case cases[] = {
        {0, 0}, {489, 0}, {490, 0}, {524, 0}, {525, 1}, {559, 1}, {560, 2},
        {909, 11}, {910, 12}, {944, 12}, {945, 13}, {979, 13}, {980, 13}, {50000, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(familyCaptionLength(c.d), c.length) << "d = " << c.d;
}

// Each listed position picks one caption set, and one to three positions inside each range check
// that the set holds. From 1500 nothing is shown.
TEST(BeachCaptions, FollowMusicPositionPastOneThousand)
{
    struct Case {
        uint32_t mp;
        Lines lines;
    };
    const Case cases[] = {
        {999, {}},  // (999 - 1000) as unsigned is huge: no caption
        {900, {}},  // a torn reading (new row, old order) shows none either
        {1000, {"Sun always shines@40,40"}},
        {1099, {"Sun always shines@40,40"}},
        {1100, {"Sand between@100,40", "my toes@195,70"}},
        {1250, {"Romance@170,40"}},
        {1300, {"Beautiful sunset@65,40"}},
        {1499, {"Perfect life@130,40"}},
        {1500, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(beachCaptions(c.mp)), c.lines) << "MP = " << c.mp;
}

// Each credit pair holds for 350 ticks, the n-th starting at n * 350. For example, 1050 / 350 = 3
// gives the third pair. At 2100 = 6 * 350 the credits end and stay empty.
TEST(Credits, OneCreditPer350Ticks)
{
    struct Case {
        int d;
        Lines lines;
    };
    const Case cases[] = {
        {0, {}},
        {349, {}},
        {350, {"Vusk@10,40", "Code & Design@10,80"}},
        {699, {"Vusk@10,40", "Code & Design@10,80"}},
        {700, {"Olvin@220,80", "Graphics@170,120"}},
        {1050, {"Kep@10,110", "Music & Add. code@10,150"}},
        {1400, {"Ulv@260,145", "3D & Design@130,185"}},
        {1750, {"Sarn@10,170", "3D code@10,210"}},
        {2099, {"Sarn@10,170", "3D code@10,210"}},
        {2100, {}},
        {9000, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(credits(c.d)), c.lines) << "d = " << c.d;
}

TEST(Curves, RiseAndFall)
{
    EXPECT_EQ(rise(0), 1);
    EXPECT_EQ(fall(0), 255);
    EXPECT_EQ(rise(126), 254);  // 128 + 127 * 0.99998 truncated
    EXPECT_EQ(fall(126), 1);
    EXPECT_EQ(rise(251), 1);
    // Tracks the largest rise over 0 to 299. It must be 254, so rise never reaches 255 in this
    // range even though 255 is allowed.
    int highest = 0;
    for (int x = 0; x < 300; ++x) {
        EXPECT_GE(rise(x), 1);
        EXPECT_LE(rise(x), 255);
        int sum = rise(x) + fall(x);  // mirror images around 128, both truncated
        EXPECT_TRUE(sum == 255 || sum == 256) << x;
        highest = std::max(highest, rise(x));
    }
    EXPECT_EQ(highest, 254);
}

// The amount is exactly 1.0 on 421 to 629 and 41 at d = 0. The loop then checks every d up to
// 20000 against the range 1 to 81 after truncation.
TEST(Curves, OpeningBlurStaysWithinTheBlurLimits)
{
    for (int d = 421; d <= 629; ++d)
        EXPECT_EQ(openingBlurAmount(d), 1.0) << d;
    EXPECT_NE(openingBlurAmount(420), 1.0);
    EXPECT_DOUBLE_EQ(openingBlurAmount(0), 41.0);
    // Both the full size and the halved size of the column blur must stay 1..239.
    for (int d = 0; d <= 20000; ++d) {
        int a = int(openingBlurAmount(d));
        ASSERT_GE(a, 1) << d;
        ASSERT_LE(a, 81) << d;
        // Scene times 630 to 1330 also use half the size, so there the truncated amount must be at
        // least 2.
        if (d >= 630 && d <= 1330) {
            ASSERT_GE(a / 2, 1) << d;
        }
    }
}

// With sync 0 the size is 11, at 45 it is 2, and from 46 on it is 1. Very large sync values, up to
// 2000000000, must still give 1 and a zero shift.
TEST(Shakes, FinaleSizesAndShiftsForSyncZeroAndBeforeTheFirstStrike)
{
    EXPECT_EQ(finaleBlurSize(0), 11);
    EXPECT_EQ(finaleBlurSize(999999), 1);
    EXPECT_EQ(finaleBlurSize(45), 2);
    EXPECT_EQ(finaleBlurSize(46), 1);
    EXPECT_EQ(finaleBlurSize(2000000000), 1);  // no overflow however long the counter ran
    int lowest = 0, highest = 0;
    // Scans from 1681 to 3999: with sync 0 the shift stays within 10 either way, and its extremes
    // are checked afterwards.
    for (int d = 1681; d < 4000; ++d) {
        int shift = finaleShift(d, 0);
        ASSERT_LE(std::abs(shift), 10);
        lowest = std::min(lowest, shift);
        highest = std::max(highest, shift);
        ASSERT_EQ(finaleShift(d, 999999), 0);
        ASSERT_EQ(finaleShift(d, 2000000000), 0);
    }
    EXPECT_EQ(lowest, -9);  // amplitude 10, truncated toward zero
    EXPECT_EQ(highest, 9);
    EXPECT_EQ(finaleShift(1, 0), 7);  // trunc(10 sin(0.89047))
    EXPECT_EQ(finaleShift(2, 1), 1);  // trunc(9.78 / 9)
}

// The size is 16 at d = 0 and 1 at d = 1000. It always stays between 1 and 16, and never wider
// than the row left after the shift.
TEST(Shakes, ShakeSceneSizesAndShifts)
{
    EXPECT_EQ(shakeBlurSize(0), 16);  // 151 / 10 + 1
    EXPECT_EQ(shakeBlurSize(1000), 1);
    int lowest = 0, highest = 0;
    for (int d = 0; d < 3000; ++d) {
        int shift = shakeShift(d, 0);
        ASSERT_LE(std::abs(shift), 40);
        lowest = std::min(lowest, shift);
        highest = std::max(highest, shift);
        ASSERT_EQ(shakeShift(d, 999999), 0);
        ASSERT_GE(shakeBlurSize(d), 1);
        ASSERT_LE(shakeBlurSize(d), 16);
        ASSERT_LE(shakeBlurSize(d), 320 - std::abs(shift));  // the blur never exceeds its row
    }
    EXPECT_EQ(lowest, -39);
    EXPECT_EQ(highest, 39);
    // With sync 1 the shift is the sine term halved and truncated by the int conversion.
    EXPECT_EQ(shakeShift(6, 1), int(40 * std::sin(0.24254183846713556 * 6) / 2));
}

// The size is 60 minus the ticks since the first argument. For example, 559 - 500 = 59 gives 1,
// and 560 would give 0 but holds at 1.
TEST(Smear, StartsAtSixtyAndShrinksByOnePerTick)
{
    EXPECT_EQ(smearSize(500, 500), 60);
    EXPECT_EQ(smearSize(500, 501), 59);
    EXPECT_EQ(smearSize(500, 559), 1);
    EXPECT_EQ(smearSize(500, 560), 1);  // 0 or less holds at 1
    EXPECT_EQ(smearSize(500, 900), 1);
}

// The beach weight is 0 through 1430, then rises by 8 a tick. For example, 1461 is 31 ticks on and
// gives 248, and 1462 would give 256 but caps at 255. A wrapped position also gives 255. The
// credits weight starts at 1 at 700.
TEST(Fades, BeachFadeAndCreditsBackground)
{
    EXPECT_EQ(beachFadeWeight(1400), 0);
    EXPECT_EQ(beachFadeWeight(1430), 0);
    EXPECT_EQ(beachFadeWeight(1431), 8);
    EXPECT_EQ(beachFadeWeight(1461), 248);
    EXPECT_EQ(beachFadeWeight(1462), 255);  // 256 capped
    EXPECT_EQ(beachFadeWeight(1499), 255);
    EXPECT_EQ(beachFadeWeight(uint32_t(-37)), 255);
    EXPECT_EQ(creditsBackgroundWeight(700), 1);
    EXPECT_EQ(creditsBackgroundWeight(700 + 942), 254);  // pi / (1/300) ticks on: all B
}

// The size follows its argument but is held between 1 and 320. Zero and negative values give 1,
// and anything past 320 gives 320.
TEST(Dissolve, SizeGrowsAndHoldsAtTheWidestRowBlur)
{
    EXPECT_EQ(dissolveSize(-5), 1);
    EXPECT_EQ(dissolveSize(0), 1);
    EXPECT_EQ(dissolveSize(1), 1);
    EXPECT_EQ(dissolveSize(70), 70);
    EXPECT_EQ(dissolveSize(320), 320);
    EXPECT_EQ(dissolveSize(321), 320);
    EXPECT_EQ(dissolveSize(1000000), 320);
}

// Over every d from 0 to 1680 only letter case may change. The terminator at index 10, the space
// at 7 and the byte 0xE4 at 8 stay as they are, and every other byte lowercases to the initial
// text.
TEST(Title, CaseChangesKeepTheTerminatorAndTheNonLetters)
{
    char title[TITLE_TEXT_SIZE];
    std::memcpy(title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
    ASSERT_EQ(std::string(title), "Quenfil \xE4v");
    for (int d = 0; d <= 1680; ++d) {
        animateTitle(title, d);
        ASSERT_EQ(title[10], 0) << d;
        ASSERT_EQ(title[7], ' ') << d;
        ASSERT_EQ(uint8_t(title[8]), 0xE4) << d;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 9})
            ASSERT_EQ(std::tolower(uint8_t(title[i])), uint8_t("quenfil \xE4v"[i])) << d;
    }
    // Guard against a negative d ever reaching it: positions stay 0..9.
    animateTitle(title, -12345);
    EXPECT_EQ(title[10], 0);
}

// As the worked calls show, the capital goes at (d / 10) % 10 and the small letter at ((d + 100) /
// 13) % 10.
TEST(Title, UpperThenLowerAndLowerWinsOnTheSameLetter)
{
    char title[TITLE_TEXT_SIZE];
    std::memcpy(title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
    animateTitle(title, 10);  // upper at 1, lower at 110 / 13 = 8 (the 'ä' stays)
    EXPECT_EQ(std::string(title), "QUenfil \xE4v");
    animateTitle(title, 40);  // upper at 4, lower at 140 / 13 = 10 -> 0
    EXPECT_EQ(std::string(title), "qUenFil \xE4v");
    // d = 30: upper at 3, lower at 130 / 13 = 10 -> 0; d = 33: upper 3, lower 133/13 = 10 -> 0.
    // Find a d where both positions name the same letter: the small letter must win.
    int same = -1;
    // Searches for the first d where both positions coincide. It skips 7 and 8, the space and
    // 0xE4, whose case change would not show.
    for (int d = 0; d <= 1680 && same < 0; ++d)
        if ((d / 10) % 10 == ((d + 100) / 13) % 10 && (d / 10) % 10 != 7 && (d / 10) % 10 != 8)
            same = d;
    ASSERT_GE(same, 0);
    int k = (same / 10) % 10;
    // Starts from an all-capital title, so a small letter at position k can only come from the
    // lowering rule applied after the raising one.
    std::memcpy(title, "QUENFIL \xC4V", TITLE_TEXT_SIZE);
    animateTitle(title, same);
    EXPECT_EQ(title[k], char(std::tolower("QUENFIL \xC4V"[k]))) << "d = " << same;
}

// 76800 is 320 x 240 pixels. Every pixel is checked against its mirror, then a second turn must
// give back the original exactly.
TEST(OverlayTurn, SwapsPixelIWithTheMirrorAndTwiceRestores)
{
    const int count = 76800;
    std::vector<uint32_t> picture(count);
    for (int i = 0; i < count; ++i)
        picture[i] = uint32_t(i) * 2654435761u;
    std::vector<uint32_t> turned = picture;
    turnPicture(turned.data(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(turned[i], picture[count - 1 - i]) << i;
    turnPicture(turned.data(), count);
    EXPECT_EQ(turned, picture);
}

// Inversion flips all 32 bits, including the top byte. Halving shifts each colour byte right by
// one and clears the top byte. For example, 0x01, 0x02 and 0x03 become 0x00, 0x01 and 0x01.
TEST(StartupPictures, InvertEveryByteAndHalveTheSprite)
{
    const uint32_t source[3] = {0x00000000u, 0x00FF8001u, 0x12345678u};
    uint32_t inverted[3];
    invertPicture(source, inverted, 3);
    EXPECT_EQ(inverted[0], 0xFFFFFFFFu);  // the top byte becomes 255 too
    EXPECT_EQ(inverted[1], 0xFF007FFEu);
    EXPECT_EQ(inverted[2], 0xEDCBA987u);

    uint32_t sprite[3] = {0x00FFFFFFu, 0x00010203u, 0xFF808080u};
    halvePicture(sprite, 3);
    EXPECT_EQ(sprite[0], 0x007F7F7Fu);
    EXPECT_EQ(sprite[1], 0x00000101u);
    EXPECT_EQ(sprite[2], 0x00404040u);  // the top byte is cleared
}

}  // namespace

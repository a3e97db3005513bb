// Cross-check against an independent player: libxmp (in ProTracker mode)
// plays the same modules tick by tick, and each channel's period and volume
// and the pattern and row being played are compared with ours.
//
// Where the two differ by design (our engine's documented rules), the modules
// stay clear of it and the comparison allows for it:
// - Vibrato and tremolo are not compared: libxmp keeps them apart from the
//   reported period and volume and takes both back when the command ends, while
//   ours sends the changed value to the mixer and leaves it until the next
//   note or set; our divisions by 127 (ProTracker shifts) and our square wave's
//   phase differ too. The unit tests check the worked values.
// - Fine slides E1x/E2x and fine volume EAx/EBx move by 1 whatever x is: the
//   modules use x = 1, where both agree.
// - Note cut ECx leaves our channel volume (only the voice is silenced); a
//   note delay EDx takes the cell's instrument on the row's first tick, not on
//   the delayed tick: the modules delay notes without an instrument and do not
//   follow a cut with a volume-less note.
// - Our period table spans seven octaves; ProTracker (and libxmp in its mode)
//   clamps to 113..856: the modules stay inside that range.
// - libxmp computes a note's period from its frequency, ours comes from the
//   period table: the two differ by 1 on some notes (570 against 571), so
//   periods are compared to within 1; the effect modules use finetune 0.
//   Every note at every finetune is compared on its own (the two octaves
//   below ProTracker's and the two above included, in libxmp's generic MOD
//   mode, which does not clamp): the octaves our table continues by x 4, x 2,
//   / 2 and / 4 may differ from libxmp's exact frequencies by a little more.
// - After Bxx or Dxx our MusicPosition reads the target order - 1 / row 63 until
//   the next row; libxmp keeps showing the row being played. Compared here is
//   the pattern and row whose cells are being played.
// - F00 freezes our song (libxmp ends it), 9xx acts without a note, ECx/EDx
//   count "beyond the row" as the row's last tick, the tempo (F20 and above) is
//   ignored: these are not exercised here.

#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "module_builder.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/voice_control.h"

namespace {

// Our side: the last period and volume each channel was given.
struct VoiceState {
    int period = 0, volume = 0;
};
VoiceState ours[32];
int oursSelected = 0;

const VoiceControl TRACKING = {
    [](int, const int8_t*, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; },
    [](int32_t p) { ours[oursSelected].period = p; },
    [](int32_t v) { ours[oursSelected].volume = v; },
    [](int) {},
    [](int) {},
    [](int c) { oursSelected = c; },
    [](int32_t) {},
    [](uint32_t) {},
    [](int) {},
};

struct Tick {
    int pattern, row;
    int period[4], volume[4];
};

std::vector<Tick> playOurs(ModuleBuilder& b, int ticks)
{
    std::vector<uint8_t> image = b.build();
    installVoiceControl(&TRACKING);
    for (VoiceState& v : ours)
        v = VoiceState{};
    EXPECT_EQ(loadAndStartModule(image.data(), b.imageSize()), 1);
    resetPlayerTables();
    std::vector<Tick> out;
    for (int t = 0; t < ticks; ++t) {
        playerTick();
        Tick k{};
        k.pattern = player.currentPattern;
        k.row = int(player.rowCells - loadedModule.patternStart[k.pattern]) / loadedModule.channelCount;
        for (int c = 0; c < 4; ++c) {
            k.period[c] = ours[c].period;
            k.volume[c] = ours[c].volume;
        }
        out.push_back(k);
    }
    installVoiceControl(nullptr);
    return out;
}

std::vector<Tick> playXmp(ModuleBuilder& b, int ticks, int mode = XMP_MODE_PROTRACKER)
{
    std::vector<uint8_t> image = b.build();
    std::vector<Tick> out;
    xmp_context ctx = xmp_create_context();
    EXPECT_EQ(xmp_load_module_from_memory(ctx, image.data(), long(b.imageSize())), 0);
    EXPECT_EQ(xmp_start_player(ctx, 44100, XMP_FORMAT_MONO), 0);
    xmp_set_player(ctx, XMP_PLAYER_MODE, mode);
    for (int t = 0; t < ticks; ++t) {
        xmp_play_frame(ctx);
        xmp_frame_info fi;
        xmp_get_frame_info(ctx, &fi);
        Tick k{};
        k.pattern = fi.pattern;
        k.row = fi.row;
        for (int c = 0; c < 4; ++c) {
            k.period[c] = int((fi.channel_info[c].period + 2048) / 4096);
            k.volume[c] = fi.channel_info[c].volume;
        }
        out.push_back(k);
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return out;
}

// A looping sample, so that libxmp's reported volume stays the channel's.
ModuleBuilder withSamples()
{
    ModuleBuilder b(4);
    std::vector<int8_t> wave(256);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = int8_t(i < 128 ? 90 : -90);
    b.sample(1, wave, 40, 0, 0, 256).sample(2, wave, 64, 0, 0, 256);
    return b;
}

struct Case {
    const char* name;
    std::vector<std::pair<int, TestCell>> rows;  // (row, channel 0 cell) in pattern 0
    int ticks;
};

void compare(const Case& c, ModuleBuilder& b)
{
    std::vector<Tick> a = playOurs(b, c.ticks);
    std::vector<Tick> x = playXmp(b, c.ticks);
    int compared = 0;
    for (int t = 0; t < c.ticks; ++t) {
        SCOPED_TRACE(std::string(c.name) + ", tick " + std::to_string(t));
        ASSERT_EQ(a[size_t(t)].pattern, x[size_t(t)].pattern);
        ASSERT_EQ(a[size_t(t)].row, x[size_t(t)].row);
        for (int ch = 0; ch < 4; ++ch) {
            if (x[size_t(t)].volume[ch] == 0 && a[size_t(t)].volume[ch] == 0)
                continue;
            EXPECT_LE(std::abs(a[size_t(t)].period[ch] - x[size_t(t)].period[ch]), 1)
                << "channel " << ch << " ours " << a[size_t(t)].period[ch] << " xmp " << x[size_t(t)].period[ch];
            EXPECT_EQ(a[size_t(t)].volume[ch], x[size_t(t)].volume[ch])
                << "channel " << ch << " ours " << a[size_t(t)].volume[ch] << " xmp " << x[size_t(t)].volume[ch];
            ++compared;
        }
    }
    EXPECT_GT(compared, c.ticks / 2) << c.name;  // the comparison saw sound
}

TEST(XmpCrossCheck, EffectsTickByTick)
{
    const Case cases[] = {
        {"notes, slides and volume",
         {{0, {24, 1, 0, 0}}, {1, {-1, 0, 1, 0x10}}, {2, {-1, 0, 2, 0x08}}, {3, {-1, 0, 0xA, 0x20}},
          {4, {-1, 0, 0xA, 0x03}}, {5, {-1, 0, 0xC, 0x30}}, {6, {36, 2, 0, 0}}, {7, {-1, 0, 0xE, 0x11}},
          {8, {-1, 0, 0xE, 0x21}}, {9, {-1, 0, 0xE, 0xA1}}, {10, {-1, 0, 0xE, 0xB1}}, {11, {-1, 1, 0, 0}}},
         72},
        {"tone portamento and its volume slide",
         {{0, {24, 1, 0, 0}}, {1, {36, 1, 3, 0x18}}, {2, {-1, 0, 3, 0}}, {3, {-1, 0, 5, 0x02}},
          {4, {24, 1, 3, 0x40}}, {5, {-1, 0, 5, 0x20}}, {6, {-1, 0, 3, 0}}},
         42},
        {"arpeggio", {{0, {24, 1, 0, 0x37}}, {1, {-1, 0, 0, 0x4C}}, {2, {30, 1, 0, 0x05}}}, 18},
        {"retrigger, cut and delay",
         {{0, {24, 1, 0xE, 0x93}}, {1, {36, 0, 0xE, 0xD3}}, {2, {-1, 0, 0xE, 0x92}}, {3, {24, 2, 0xE, 0xC2}},
          {4, {30, 1, 0, 0}}, {5, {24, 0, 0xE, 0xD1}}},
         36},
        {"speed, jumps, breaks, loops and delays",
         {{0, {24, 1, 0xF, 0x03}}, {1, {-1, 0, 0xE, 0x60}}, {2, {-1, 0, 0xE, 0x62}}, {3, {-1, 0, 0xE, 0xE1}},
          {4, {-1, 0, 0xD, 0x10}}},
         60},
    };
    for (const Case& c : cases) {
        ModuleBuilder b = withSamples();
        for (const auto& [row, cell] : c.rows)
            b.cell(0, row, 0, cell);
        // A second channel keeps playing a plain note, and pattern 1 continues with a jump back.
        b.cell(0, 0, 1, {31, 2, 0, 0}).orders({0, 1, 2})
            .cell(1, 10, 0, {29, 1, 0xB, 0x02}).cell(2, 0, 2, {24, 1, 0, 0});
        compare(c, b);
    }
}

TEST(XmpCrossCheck, EveryNoteAtEveryFinetune)
{
    // One sample per module, with the finetune under test; the 84 notes one
    // after the other, one row (and tick) each.
    for (int finetune = 0; finetune < 16; ++finetune) {
        SCOPED_TRACE("finetune row " + std::to_string(finetune));
        ModuleBuilder b(4);
        std::vector<int8_t> wave(256);
        for (size_t i = 0; i < wave.size(); ++i)
            wave[i] = int8_t(i < 128 ? 90 : -90);
        b.sample(1, wave, 64, finetune, 0, 256);
        for (int note = 0; note < 84; ++note)
            b.cell(note / 64, note % 64, 0, {note, 1, 0, 0});
        b.cell(0, 0, 1, {-1, 0, 0xF, 1}).orders({0, 1});
        const std::vector<Tick> a = playOurs(b, 84), x = playXmp(b, 84, XMP_MODE_MOD);
        for (int note = 0; note < 84; ++note) {
            const int ours = a[size_t(note)].period[0], theirs = x[size_t(note)].period[0];
            // Within 1 in ProTracker's three octaves; elsewhere within a third
            // of a percent (some 1/17 of a semitone: ProTracker's own periods
            // lie up to a quarter of a percent off the exact ones, and x 4
            // keeps that).
            const double allowed = note >= 24 && note < 60 ? 1 : std::max(1.0, theirs / 300.0);
            EXPECT_LE(std::abs(ours - theirs), allowed) << "note " << note << ": ours " << ours << ", xmp " << theirs;
        }
    }
}

}  // namespace

// The replay engine: positions, row and tick commands, pattern delay and loop,
// jumps and breaks, the speed-0 freeze and the instrument counters, seen
// through a recording VoiceControl.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_builder.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/waveforms.h"
#include "voice_recorder.h"

namespace {

constexpr int C2 = 24;  // note index of period 856 (C of the middle octave)
constexpr int C3 = 36;  // 428

struct PlayerTest : ::testing::Test {
    RecordVoices record;
    ModuleBuilder builder{4};
    std::vector<uint8_t> image;

    PlayerTest()
    {
        builder.toneSample(1, 64, 40).toneSample(2, 64, 50, 3).toneSample(6, 32, 64);
    }
    void load()
    {
        image = builder.build();
        ASSERT_EQ(loadAndStartModule(image.data(), builder.imageSize()), 1) << moduleError;
        resetPlayerTables();
        voiceCalls.clear();
    }
    // Runs n ticks; returns for each the calls made for one channel.
    std::vector<std::vector<VoiceCall>> ticks(int n, int channel = 0)
    {
        std::vector<std::vector<VoiceCall>> perTick;
        for (int i = 0; i < n; ++i) {
            voiceCalls.clear();
            playerTick();
            updateInstrumentTicks();
            std::vector<VoiceCall> mine;
            for (const VoiceCall& c : voiceCalls)
                if (c.channel == channel)
                    mine.push_back(c);
            perTick.push_back(mine);
        }
        return perTick;
    }
    // The MusicPosition after each of n ticks.
    std::vector<uint32_t> positions(int n)
    {
        std::vector<uint32_t> p;
        for (int i = 0; i < n; ++i) {
            playerTick();
            updateInstrumentTicks();
            p.push_back(playerPosition());
        }
        return p;
    }
    // Values of one operation per tick (-1 where the tick made no such call; the last one otherwise).
    static std::vector<int64_t> lastOf(const std::vector<std::vector<VoiceCall>>& perTick, const std::string& op)
    {
        std::vector<int64_t> values;
        for (const auto& calls : perTick) {
            int64_t v = -1;
            for (const VoiceCall& c : calls)
                if (c.op == op)
                    v = c.value;
            values.push_back(v);
        }
        return values;
    }
};

TEST_F(PlayerTest, FirstTickPlaysOrderZeroRowZero)
{
    builder.cell(0, 0, 0, {C2, 1, 0, 0});
    load();
    EXPECT_EQ(playerPosition(), uint32_t(-37));
    auto calls = ticks(1);
    EXPECT_EQ(playerPosition(), 0u);
    EXPECT_EQ(calls[0], (std::vector<VoiceCall>{{"volume", 0, 40}, {"pan", 0, 112}, {"sample", 0, 1},
                                                {"period", 0, 856}, {"start", 0, 0}}));
    EXPECT_EQ(channels[0].note, C2);
    EXPECT_EQ(channels[0].targetPeriod, 856);
}

TEST_F(PlayerTest, PansFromDefaultPanAndFinetuneFromTheSample)
{
    builder.cell(0, 0, 1, {C2, 2, 0, 0}).cell(0, 0, 2, {C2, 2, 0, 0});
    load();
    ticks(1);
    EXPECT_EQ(callsFor("pan", 1), std::vector<int64_t>{144});
    EXPECT_EQ(callsFor("pan", 2), std::vector<int64_t>{144});
    EXPECT_EQ(callsFor("period", 1), std::vector<int64_t>{838});  // ProTracker's C at finetune +3
}

TEST_F(PlayerTest, SpeedCommands)
{
    builder.cell(0, 2, 0, {-1, 0, 0xF, 3}).cell(0, 4, 0, {-1, 0, 0xF, 0x70});
    load();
    std::vector<uint32_t> p = positions(12 + 3 + 3 + 3 * 3);
    // Rows 0 and 1 last 6 ticks, row 2 (with F03) and later ones 3; F70 is a tempo.
    std::vector<uint32_t> expected;
    for (int i = 0; i < 6; ++i) expected.push_back(0);
    for (int i = 0; i < 6; ++i) expected.push_back(1);
    for (int row = 2; row < 7; ++row)
        for (int i = 0; i < 3; ++i) expected.push_back(uint32_t(row));
    EXPECT_EQ(p, expected);
}

TEST_F(PlayerTest, PositionJumpAndPatternBreakAsSeenInTheMusicPosition)
{
    builder.orders({0, 1, 2, 3})
        .cell(0, 1, 0, {-1, 0, 0xB, 2})     // jump to order 2
        .cell(2, 0, 0, {-1, 0, 0xD, 0x00})  // break to the next pattern's row 0
        .cell(3, 0, 1, {-1, 0, 0xD, 0x32})  // break to row 32 of the next order
        .cell(0, 63, 0, {-1, 0, 0xF, 1});
    load();
    std::vector<uint32_t> p = positions(6 + 6 + 6 + 6);
    EXPECT_EQ(p[5], 0u);
    EXPECT_EQ(p[6], 163u);   // the jump's tick: (2 - 1) x 100 + 63
    EXPECT_EQ(p[11], 163u);
    EXPECT_EQ(p[12], 263u);  // order 2 row 0 with D00: order x 100 + 63
    EXPECT_EQ(p[18], 363u);  // order 3 row 0 with D32
    p = positions(6);
    EXPECT_EQ(p[0], 32u);  // past the song's end (4 orders) to the restart, order 0, row 32
}

TEST_F(PlayerTest, PatternBreakRowsBeyondThePatternAreLimitedToItsLastRow)
{
    // Dxy names row x * 10 + y; rows past 63 would address cells beyond the pattern.
    struct Case {
        int parameter, row;
    } cases[] = {{0x99, 63}, {0x64, 63}, {0x63, 63}, {0x1F, 25}, {0x32, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        builder = ModuleBuilder(4);
        builder.toneSample(1, 64, 40).orders({0, 1})
            .cell(0, 0, 1, {-1, 0, 0xF, 1})
            .cell(0, 0, 0, {-1, 0, 0xD, c.parameter})
            .cell(1, c.row, 0, {C3, 1, 0, 0});  // the row the break lands on plays its note
        load();
        EXPECT_EQ(positions(2), (std::vector<uint32_t>{63, 100 + uint32_t(c.row)}));
        EXPECT_EQ(callsFor("period", 0), std::vector<int64_t>{428});
    }
}

TEST_F(PlayerTest, SongEndGoesToTheRestartPosition)
{
    builder.orders({0, 1, 2}).restart(1)
        .cell(0, 0, 0, {-1, 0, 0xF, 1}).cell(0, 0, 1, {-1, 0, 0xD, 0})
        .cell(1, 0, 1, {-1, 0, 0xD, 0}).cell(2, 0, 1, {-1, 0, 0xD, 0});
    load();
    EXPECT_EQ(positions(8), (std::vector<uint32_t>{63, 163, 263, 163, 263, 163, 263, 163}));
}

TEST_F(PlayerTest, TonePortamentoNoteSetsOnlyTheTarget)
{
    builder.cell(0, 0, 0, {C2, 1, 0, 0}).cell(0, 1, 0, {C3, 1, 3, 100}).cell(0, 2, 0, {C3, 1, 5, 0x00});
    load();
    auto calls = ticks(18);
    std::vector<int64_t> periods = lastOf(calls, "period");
    EXPECT_EQ(periods[6], -1);  // the note with 3xx starts nothing on its row tick
    EXPECT_EQ(periods[7], 756);
    EXPECT_EQ(periods[8], 656);
    EXPECT_EQ(periods[9], 556);
    EXPECT_EQ(periods[10], 456);
    EXPECT_EQ(periods[11], 428);  // floored at the target
    EXPECT_EQ(periods[13], 428);  // 5xy keeps sliding with the stored speed (already there)
    EXPECT_EQ(channels[0].period, 428);
    EXPECT_EQ(channels[0].note, C2);  // 3xx and 5xy notes do not become the channel note
}

TEST_F(PlayerTest, InstrumentWithoutNoteRestoresVolumeWithoutRestart)
{
    builder.cell(0, 0, 0, {C2, 1, 0, 0}).cell(0, 1, 0, {-1, 0, 0xC, 10}).cell(0, 2, 0, {-1, 1, 0, 0});
    load();
    auto calls = ticks(13);
    EXPECT_EQ(calls[12], (std::vector<VoiceCall>{{"volume", 0, 40}, {"pan", 0, 112}, {"sample", 0, 1}}));
}

TEST_F(PlayerTest, SetVolumeIsNotLimitedButSlidesAre)
{
    builder.cell(0, 0, 0, {C2, 1, 0xC, 0x50}).cell(0, 1, 0, {-1, 0, 0xA, 0x01});
    load();
    auto calls = ticks(8);
    EXPECT_EQ(lastOf(calls, "volume")[0], 80);  // C with an instrument: only the C volume
    EXPECT_EQ(lastOf(calls, "volume")[7], 64);  // 80 - 1 = 79, limited to 64
    EXPECT_EQ(channels[0].volume, 64);
}

TEST_F(PlayerTest, RetriggerCutAndDelayNeedTheirTicks)
{
    builder.cell(0, 0, 0, {C2, 1, 0xE, 0x92})   // retrigger every 2 ticks
        .cell(0, 1, 0, {-1, 0, 0xE, 0x92})      // no note: nothing
        .cell(0, 2, 0, {C2, 1, 0xE, 0xC3})      // cut on tick 3
        .cell(0, 3, 0, {C2, 1, 0xE, 0xC9})      // cut beyond the row: its last tick
        .cell(0, 4, 0, {C3, 1, 0xE, 0xD2})      // delay to tick 2
        .cell(0, 5, 0, {C3, 1, 0xE, 0xC0})      // EC0 never acts
        .cell(0, 6, 0, {C3, 1, 0xE, 0xD0})      // ED0: never starts
        .cell(0, 7, 0, {-1, 0, 0xE, 0xD1});     // no note: nothing
    load();
    auto calls = ticks(48);
    auto starts = lastOf(calls, "start");
    auto volumes = lastOf(calls, "volume");
    EXPECT_EQ(std::vector<int64_t>(starts.begin(), starts.begin() + 6), (std::vector<int64_t>{0, -1, 0, -1, 0, -1}));
    for (int t = 7; t < 12; ++t)
        EXPECT_TRUE(calls[size_t(t)].empty()) << t;
    EXPECT_EQ(volumes[15], 0);
    EXPECT_EQ(channels[0].volume, 40);
    EXPECT_EQ(volumes[23], 0);
    EXPECT_EQ(volumes[22], -1);
    // Note delay: nothing on tick 0 or 1 but the instrument, the note on tick 2.
    EXPECT_EQ(lastOf(calls, "period")[24], -1);
    EXPECT_EQ(starts[24], -1);
    EXPECT_EQ(lastOf(calls, "period")[26], 428);
    EXPECT_EQ(starts[26], 0);
    for (int t = 31; t < 36; ++t)
        EXPECT_EQ(volumes[size_t(t)], -1) << t;
    for (int t = 36; t < 48; ++t)
        EXPECT_EQ(starts[size_t(t)], -1) << t;
}

TEST_F(PlayerTest, PatternDelayHoldsTheRowAndItsFirstTickDoesNothing)
{
    builder.cell(0, 0, 0, {C2, 1, 0xE, 0xE2}).cell(0, 0, 1, {C2, 1, 0xA, 0x01});
    load();
    auto calls = ticks(19, 1);
    EXPECT_EQ(playerPosition(), 1u);
    auto volumes = lastOf(calls, "volume");
    // Ticks 0-5 the row, then two repetitions of 6 ticks; each starts with an empty tick.
    EXPECT_TRUE(calls[6].empty());
    EXPECT_TRUE(calls[12].empty());
    EXPECT_EQ(volumes[7], 40 - 6);   // tick processing goes on in the repetitions
    EXPECT_EQ(volumes[17], 40 - 15);
}

TEST_F(PlayerTest, PatternLoopRepeatsRows)
{
    builder.cell(0, 1, 0, {-1, 0, 0xE, 0x60}).cell(0, 2, 0, {-1, 0, 0xE, 0x62}).cell(0, 0, 1, {-1, 0, 0xF, 1});
    load();
    EXPECT_EQ(positions(9), (std::vector<uint32_t>{0, 1, 0, 1, 0, 1, 2, 3, 4}));
}

TEST_F(PlayerTest, SpeedZeroFreezesAndReplaysTheRow)
{
    builder.cell(0, 0, 0, {-1, 0, 0xF, 1}).cell(0, 3, 0, {C2, 1, 0xF, 0});
    load();
    auto calls = ticks(10);
    for (int t = 3; t < 10; ++t) {
        EXPECT_EQ(lastOf(calls, "start")[size_t(t)], 0) << t;  // the note restarts every tick
        EXPECT_EQ(playerPosition(), 3u);
    }
    EXPECT_EQ(player.speed, 0u);
}

TEST_F(PlayerTest, VibratoOnSinePeakAndTrough)
{
    // Vibrato speed 8, depth 15: positions 0, 8, 16 (peak 255), ... 48 (trough -255).
    builder.cell(0, 0, 0, {-1, 0, 0xF, 8}).cell(0, 0, 1, {C2, 1, 4, 0x8F});
    load();
    auto calls = ticks(8, 1);
    auto periods = lastOf(calls, "period");
    EXPECT_EQ(periods[1], 856);       // position 0: sine 0
    EXPECT_EQ(periods[2], 856 + 21);  // 180 * 15 / 127
    EXPECT_EQ(periods[3], 856 + 30);  // 255 * 15 / 127
    EXPECT_EQ(periods[5], 856);
    EXPECT_EQ(periods[7], 856 - 30);  // -255 * 15 / 127, truncated toward 0
    EXPECT_EQ(channels[1].period, 856);
}

TEST_F(PlayerTest, InstrumentTicksCountFromTheNamingRow)
{
    builder.cell(0, 0, 3, {C2, 6, 0, 0}).cell(0, 1, 3, {C2, 6, 3, 1})
        .cell(0, 2, 2, {-1, 1, 0, 0})      // instrument without note counts
        .cell(0, 3, 2, {0, 2, 0, 0});      // note index 0 does not
    load();
    std::vector<int> six, one, two;
    for (int i = 0; i < 24; ++i) {
        playerTick();
        updateInstrumentTicks();
        six.push_back(instrumentTicks[6]);
        one.push_back(instrumentTicks[1]);
        two.push_back(instrumentTicks[2]);
    }
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(six[size_t(i)], i) << i;  // the 3xx cell on row 1 leaves it counting
    EXPECT_EQ(one[12], 0);
    EXPECT_EQ(one[23], 11);
    EXPECT_EQ(two[23], 1000000 + 23);
    EXPECT_EQ(instrumentTicks[0], 5);  // empty cells name instrument 0 (last on row 3)
}

TEST_F(PlayerTest, TickCommands)
{
    struct Case {
        const char* name;
        TestCell cell;
        int speed;
        std::vector<int64_t> periods;  // per tick 1..speed-1 (-1: no call)
        std::vector<int64_t> volumes;
    } cases[] = {
        {"slide up", {C2, 1, 1, 0x40}, 4, {792, 728, 664}, {-1, -1, -1}},
        {"slide up floor", {80, 1, 1, 0x08}, 3, {27, 27}, {-1, -1}},
        {"slide down", {C2, 1, 2, 0x10}, 3, {872, 888}, {-1, -1}},
        {"slide down ceiling", {0, 1, 2, 0xF0}, 3, {3628, 3628}, {-1, -1}},
        // C, E, G: ProTracker's 856, 678, 570.
        {"arpeggio", {C2, 1, 0, 0x47}, 6, {678, 570, 856, 678, 570}, {-1, -1, -1, -1, -1}},
        // Past the top the 85th entry: 28, the top note's period again.
        {"arpeggio above the top", {80, 1, 0, 0xFF}, 3, {28, 28}, {-1, -1}},
        {"volume slide up", {C2, 1, 0xA, 0x30}, 3, {-1, -1}, {43, 46}},
        {"volume slide down", {C2, 1, 0xA, 0x0F}, 4, {-1, -1, -1}, {25, 10, 0}},
        {"tremolo", {C2, 1, 7, 0x8F}, 4, {-1, -1, -1}, {40, 64, 64}},
        {"fine slides are row commands", {C2, 1, 0xE, 0x15}, 2, {-1}, {-1}},
        {"portamento + volume slide", {C2, 1, 5, 0x02}, 2, {0}, {38}},
        {"vibrato + volume slide", {C2, 1, 6, 0x20}, 2, {856}, {42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        builder = ModuleBuilder(4);
        builder.toneSample(1, 64, 40);
        builder.cell(0, 0, 1, {-1, 0, 0xF, c.speed}).cell(0, 0, 0, c.cell);
        load();
        auto calls = ticks(c.speed);
        std::vector<int64_t> periods = lastOf(calls, "period"), volumes = lastOf(calls, "volume");
        EXPECT_EQ(std::vector<int64_t>(periods.begin() + 1, periods.end()), c.periods);
        EXPECT_EQ(std::vector<int64_t>(volumes.begin() + 1, volumes.end()), c.volumes);
    }
}

TEST_F(PlayerTest, RowCommands)
{
    builder.cell(0, 0, 0, {C2, 1, 0xE, 0x13})     // fine slide up: 1, whatever the digit
        .cell(0, 1, 0, {-1, 0, 0xE, 0x27})        // fine slide down: 1
        .cell(0, 2, 0, {-1, 0, 0xE, 0xA9})        // fine volume up: 1
        .cell(0, 3, 0, {-1, 0, 0xE, 0xB3})        // fine volume down: 1
        .cell(0, 4, 0, {C2, 1, 8, 0x33})          // set pan: instead of the instrument's pan
        .cell(0, 5, 0, {C2, 1, 9, 0x02})          // sample offset 512 instead of 0
        .cell(0, 6, 0, {-1, 0, 0xE, 0x8C})        // set default pan
        .cell(0, 7, 0, {C2, 1, 0, 0x37})          // arpeggio row tick: the channel note
        .cell(0, 8, 0, {-1, 0, 0xE, 0x57})        // set finetune
        .cell(0, 9, 0, {C2, 0, 0, 0})             // note: finetune from the sample again
        .cell(0, 0, 1, {-1, 0, 0xF, 1});
    load();
    auto calls = ticks(7);
    EXPECT_EQ(channels[0].pan, 112);  // E8x changes the default, not the channel's pan
    for (auto& more : ticks(3))
        calls.push_back(more);
    EXPECT_EQ(lastOf(calls, "period")[0], 855);
    EXPECT_EQ(lastOf(calls, "period")[1], 856);
    EXPECT_EQ(lastOf(calls, "volume")[2], 41);
    EXPECT_EQ(lastOf(calls, "volume")[3], 40);
    EXPECT_EQ(lastOf(calls, "pan")[4], 0x33);
    EXPECT_EQ(calls[4].size(), 5u);  // volume, sample, period, start, pan
    EXPECT_EQ(lastOf(calls, "start")[5], 512);
    EXPECT_EQ(lastOf(calls, "pan")[6], 0xC0);
    EXPECT_EQ(DEFAULT_PAN[0], 0xC);
    EXPECT_EQ(channels[0].pan, 0xC0);  // the next instrument takes the new default
    EXPECT_EQ(lastOf(calls, "period")[7], 856);
    EXPECT_EQ(channels[0].finetune, 0);
    EXPECT_EQ(lastOf(calls, "period")[9], 856);
    resetPlayerTables();
}

TEST_F(PlayerTest, SetFinetuneServesLaterLookupsUntilTheNextNote)
{
    // E57 on the row of a note: the note keeps the sample's finetune (0), the
    // arpeggio after it reads row 7 of the table, and the next note row 0 again.
    builder.cell(0, 0, 1, {-1, 0, 0xF, 3})
        .cell(0, 0, 0, {C2, 1, 0xE, 0x57})
        .cell(0, 1, 0, {-1, 0, 0, 0x47})
        .cell(0, 2, 0, {C2, 1, 0, 0x47});
    load();
    // C, E and G are ProTracker's 814, 646, 543 at finetune +7 and 856, 678,
    // 570 at finetune 0 (the libxmp cross-check compares every entry).
    auto periods = lastOf(ticks(9), "period");
    EXPECT_EQ(periods[0], 856);
    EXPECT_EQ(std::vector<int64_t>(periods.begin() + 3, periods.begin() + 6), (std::vector<int64_t>{814, 646, 543}));
    EXPECT_EQ(std::vector<int64_t>(periods.begin() + 6, periods.end()), (std::vector<int64_t>{856, 678, 570}));
}

TEST_F(PlayerTest, GlissandoRoundsToTheRow)
{
    builder.cell(0, 0, 0, {C2, 1, 0xE, 0x31}).cell(0, 1, 0, {C3, 0, 3, 50});
    load();
    auto calls = ticks(9);
    auto periods = lastOf(calls, "period");
    EXPECT_EQ(periods[7], 808);  // 806 rounds to the next entry at or above it
    EXPECT_EQ(periods[8], 762);  // 756
    EXPECT_EQ(channels[0].period, 756);
}

TEST_F(PlayerTest, WaveformSelectionIsShared)
{
    builder.cell(0, 0, 0, {-1, 0, 0xE, 0x42}).cell(0, 0, 1, {-1, 0, 0xE, 0x71}).cell(0, 1, 2, {-1, 0, 0xE, 0x45});
    load();
    ticks(7);
    EXPECT_EQ(player.vibratoWaveform, WAVE_SQUARE);
    EXPECT_EQ(player.tremoloWaveform, WAVE_RAMP);
    EXPECT_EQ(WAVEFORMS[WAVE_RAMP][0], 255);
    EXPECT_EQ(WAVEFORMS[WAVE_RAMP][63], -249);
    for (int16_t w : WAVEFORMS[WAVE_RANDOM]) {
        EXPECT_GE(w, -256);
        EXPECT_LE(w, 254);
    }
}

}  // namespace

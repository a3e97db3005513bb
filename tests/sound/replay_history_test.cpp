// The replay state by output sample: looked up by the sample being heard
// while the engine runs ahead, the ring's oldest end, and where the music
// passed a position.

#include <gtest/gtest.h>

#include <vector>

#include "module_builder.h"
#include "sound/mixer.h"
#include "sound/music_feed.h"
#include "sound/player.h"
#include "sound/replay_history.h"

namespace {

ReplayHistory history;  // large: not on the stack
int64_t mixedSamples = 0;

void recordedTick()
{
    ENGINE_STEPS.tick();
    recordReplayMoment(history, mixedSamples);
}
void countedMix(uint8_t* out, int count, int format)
{
    ENGINE_STEPS.mix(out, count, format);
    mixedSamples += count;
}
const MusicSteps RECORDED_STEPS = {recordedTick, countedMix};

// A song at speed 1 (a row per tick, so row r starts at sample 1000 r) over
// two patterns, order 0 then 1; instrument 6 struck on rows 3 and 10.
std::vector<uint8_t> image;
void startSong()
{
    installVoiceControl(nullptr);
    initMixer(OUTPUT_RATE);
    MIXER_VOICE_CONTROL.setAmplification(64);
    resetPlayerTables();
    ModuleBuilder b(4);
    b.toneSample(6).orders({0, 1}).cell(0, 0, 0, {-1, 0, 0xF, 1}).cell(0, 3, 1, {24, 6, 0, 0})
        .cell(0, 10, 1, {24, 6, 0, 0});
    image = b.build();
    ASSERT_EQ(loadAndStartModule(image.data(), b.imageSize()), 1);
    resetReplayHistory(history);
    mixedSamples = 0;
}

TEST(ReplayHistory, FollowsTheSampleHeardWhileTheEngineRunsAhead)
{
    startSong();
    MusicFeed feed;
    std::vector<uint8_t> out(BUFFER_SAMPLES);
    // Mix about 1.5 s ahead, as a deep queue does: the engine is 65 rows on by then.
    for (int b = 0; b < 32; ++b)
        feedMusic(feed, out.data(), BUFFER_SAMPLES, 0, RECORDED_STEPS);
    ASSERT_GT(playerPosition(), 100u);

    EXPECT_EQ(replayMomentAt(history, -1).position, uint32_t(-37)) << "before the first sample";
    EXPECT_EQ(replayMomentAt(history, -1).instrumentTicks[6], INSTRUMENT_TICKS_UNSET);
    struct Case {
        int64_t sample;
        uint32_t position;
        int drumAge;  // ticks since instrument 6 was struck (counted on from 999999 before)
    };
    const Case cases[] = {
        {0, 0, INSTRUMENT_TICKS_UNSET + 1}, {999, 0, INSTRUMENT_TICKS_UNSET + 1}, {1000, 1, INSTRUMENT_TICKS_UNSET + 2},
        {3000, 3, 0},                        {3999, 3, 0},                         {4000, 4, 1},
        {9500, 9, 6},                        {10000, 10, 0},                       {12345, 12, 2},
        {63999, 63, 53},                     {64000, 100, 54},                     {64000 + 1999, 101, 55},
    };
    for (const Case& c : cases) {
        const ReplayMoment& moment = replayMomentAt(history, c.sample);
        EXPECT_EQ(moment.position, c.position) << "sample " << c.sample;
        EXPECT_EQ(moment.instrumentTicks[6], c.drumAge) << "sample " << c.sample;
        EXPECT_EQ(moment.sample, c.sample / 1000 * 1000) << "the tick's first sample";
    }
}

TEST(ReplayHistory, KeepsTheNewestTicksAndAnswersOlderSamplesWithTheOldestKept)
{
    startSong();
    MusicFeed feed;
    std::vector<uint8_t> out(BUFFER_SAMPLES);
    const int buffers = (REPLAY_HISTORY_TICKS + 200) * TICK_SAMPLES / BUFFER_SAMPLES;
    for (int b = 0; b < buffers; ++b)
        feedMusic(feed, out.data(), BUFFER_SAMPLES, 0, RECORDED_STEPS);
    const int64_t ticks = history.recorded - 1;  // less the moment before the first tick
    ASSERT_GT(ticks, REPLAY_HISTORY_TICKS);
    const int64_t oldestTick = ticks - REPLAY_HISTORY_TICKS;  // tick t starts at sample 1000 t
    EXPECT_EQ(replayMomentAt(history, 0).sample, oldestTick * 1000);
    EXPECT_EQ(replayMomentAt(history, oldestTick * 1000 + 999).sample, oldestTick * 1000);
    EXPECT_EQ(replayMomentAt(history, (ticks - 1) * 1000 + 5).sample, (ticks - 1) * 1000);
    EXPECT_EQ(replayMomentAt(history, INT64_MAX).sample, (ticks - 1) * 1000) << "the newest tick";
}

TEST(ReplayHistory, TellsWhereTheMusicPassedAPosition)
{
    startSong();
    EXPECT_EQ(samplePastPosition(history, 5), -1) << "nothing played yet (-37 is no position passed)";
    MusicFeed feed;
    std::vector<uint8_t> out(BUFFER_SAMPLES);
    for (int b = 0; b < 40; ++b)
        feedMusic(feed, out.data(), BUFFER_SAMPLES, 0, RECORDED_STEPS);
    EXPECT_EQ(samplePastPosition(history, 5), 6000);
    EXPECT_EQ(samplePastPosition(history, 63), 64000) << "the next order's first row";
    EXPECT_EQ(samplePastPosition(history, 99), 64000);
    EXPECT_EQ(samplePastPosition(history, 110), 64000 + 11000);
    EXPECT_EQ(samplePastPosition(history, 5000), -1);
}

}  // namespace

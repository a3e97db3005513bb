// The audio callback's core: where the ticks fall in the output buffers, the
// carry-over between buffers, and the real engine behind it.

#include <gtest/gtest.h>

#include <vector>

#include "module_builder.h"
#include "sound/mixer.h"
#include "sound/music_feed.h"
#include "sound/player.h"

namespace {

// Records where each tick falls and which stretches get mixed, in stream samples.
struct Trace {
    std::vector<int> ticks;
    std::vector<std::pair<int, int>> mixes;  // (first sample, count)
    int bufferStart = 0;
    uint8_t* base = nullptr;
    int bytesPerSample = 1;
    int mixedSoFar = 0;  // samples mixed, across buffers
};
Trace trace;

void traceTick()
{
    trace.ticks.push_back(trace.mixedSoFar);
}
void traceMix(uint8_t* out, int count, int sixteenBit)
{
    int at = int(out - trace.base) / (sixteenBit ? 2 : 1);
    trace.mixes.push_back({trace.bufferStart + at, count});
    trace.mixedSoFar += count;
}
const MusicSteps TRACE_STEPS = {traceTick, traceMix};

void feedBuffers(MusicFeed& feed, int buffers, int samples, int sixteenBit)
{
    std::vector<uint8_t> stream(size_t(samples) * 2);
    for (int b = 0; b < buffers; ++b) {
        trace.base = stream.data();
        feedMusic(feed, stream.data(), samples, sixteenBit, TRACE_STEPS);
        trace.bufferStart += samples;
    }
}

TEST(MusicFeed, TicksEveryThousandSamplesAcrossBuffers)
{
    for (int sixteenBit = 0; sixteenBit <= 1; ++sixteenBit) {
        trace = Trace{};
        MusicFeed feed;
        feedBuffers(feed, 1, BUFFER_SAMPLES, sixteenBit);
        EXPECT_EQ(trace.ticks, (std::vector<int>{0, 1000, 2000}));
        EXPECT_EQ(feed.pending, 952);
        feedBuffers(feed, 1, BUFFER_SAMPLES, sixteenBit);
        // The second buffer mixes the 952 pending samples, then ticks at 952 and 1952 of it.
        EXPECT_EQ(trace.ticks, (std::vector<int>{0, 1000, 2000, 3000, 4000}));
        EXPECT_EQ(trace.mixes[3], (std::pair<int, int>{2048, 952}));
        EXPECT_EQ(trace.mixes[4], (std::pair<int, int>{2048 + 952, 1000}));
        EXPECT_EQ(trace.mixes[5], (std::pair<int, int>{2048 + 1952, 96}));
        EXPECT_EQ(feed.pending, 904);
    }
}

TEST(MusicFeed, LongRunKeepsOneTickPerThousandSamplesAndCoversEverySample)
{
    for (int samples : {2048, 1000, 999, 3000, 17}) {
        trace = Trace{};
        MusicFeed feed;
        feedBuffers(feed, 200, samples, 0);
        int total = 200 * samples;
        // Every sample mixed exactly once, in order.
        int next = 0;
        for (auto [first, count] : trace.mixes) {
            ASSERT_EQ(first, next) << samples;
            next += count;
        }
        EXPECT_EQ(next, total) << samples;
        // Tick k at sample 1000 k.
        for (size_t k = 0; k < trace.ticks.size(); ++k)
            ASSERT_EQ(trace.ticks[k], int(k) * 1000) << samples;
        EXPECT_EQ(int(trace.ticks.size()), (total + 999) / 1000 + (total % 1000 == 0 ? 1 : 0)) << samples;
    }
}

TEST(MusicFeed, DrivesThePlayerAndTheMixer)
{
    // Speed 1: row r starts at sample 1000 r. A note on row 2 is first heard there.
    installVoiceControl(nullptr);
    initMixer(OUTPUT_RATE);
    MIXER_VOICE_CONTROL.setAmplification(64);
    ModuleBuilder b(4);
    std::vector<int8_t> loud(2000, 100);
    b.sample(1, loud, 64, 0, 0, 2000).cell(0, 0, 0, {-1, 0, 0xF, 1}).cell(0, 2, 0, {24, 1, 0, 0});
    std::vector<uint8_t> image = b.build();
    ASSERT_EQ(loadAndStartModule(image.data(), b.imageSize()), 1);
    MusicFeed feed;
    std::vector<uint8_t> out(BUFFER_SAMPLES * 2);
    feedMusic(feed, out.data(), BUFFER_SAMPLES, 0);
    feedMusic(feed, out.data() + BUFFER_SAMPLES, BUFFER_SAMPLES, 0);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(out[size_t(i)], 128) << i;
    for (int i = 2000; i < 2200; ++i)
        ASSERT_EQ(out[size_t(i)], 128 + (100 * 129 >> 9)) << i;
    EXPECT_EQ(playerPosition(), 4u);  // rows 0 to 4 started by sample 4096
}

}  // namespace

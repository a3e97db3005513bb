// The built-in module played through the show's own replay engine and mixer,
// the way the audio callback plays it (one tick per 1000 samples, 8-bit
// output): it must not clip, must sit at a sensible loudness, must not click
// where notes change, and must keep the timing and drum strikes the scenes use.

#include "embedded_assets.h"
#include "sound/mixer.h"
#include "sound/module.h"
#include "sound/music_feed.h"
#include "sound/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int CHANNELS = 10;
constexpr uint32_t FREEZE_POSITION = 2357;

struct TickRecord {
    uint32_t position;
    int bigDrumAge;   // instrumentTicks[6] after the tick
};

std::vector<TickRecord>* recording = nullptr;

void recordingTick()
{
    playerTick();
    updateInstrumentTicks();
    recording->push_back({playerPosition(), instrumentTicks[6].load(std::memory_order_relaxed)});
}

const MusicSteps RECORDING_STEPS = {recordingTick, mixBlock};

struct Rendering {
    std::vector<uint8_t> audio;      // unsigned 8-bit, 44100 Hz
    std::vector<TickRecord> ticks;   // one per replay tick, 1000 samples apart
};

// Plays a copy of the module image until the song freezes (or 300 s).
Rendering render(std::vector<uint8_t> image)
{
    Rendering r;
    size_t size = image.size();
    image.resize(size + 64, 0);
    initMixer(OUTPUT_RATE);
    installVoiceControl(&MIXER_VOICE_CONTROL);
    activeVoiceControl->setAmplification(64);
    resetPlayerTables();
    if (!loadAndStartModule(image.data(), size)) return r;
    recording = &r.ticks;
    MusicFeed feed;
    uint8_t buffer[BUFFER_SAMPLES];
    while (playerPosition() != FREEZE_POSITION && r.audio.size() < size_t(OUTPUT_RATE) * 300) {
        feedMusic(feed, buffer, BUFFER_SAMPLES, 0, RECORDING_STEPS);
        r.audio.insert(r.audio.end(), buffer, buffer + BUFFER_SAMPLES);
    }
    recording = nullptr;
    return r;
}

std::vector<uint8_t> builtinImage()
{
    const EmbeddedAsset* asset = findEmbeddedAsset("BuiltinModule");
    if (!asset) return {};
    return std::vector<uint8_t>(asset->data, asset->data + asset->size);
}

// The same module with every channel but one silenced (timing commands kept).
std::vector<uint8_t> soloChannel(std::vector<uint8_t> image, int channel)
{
    int highest = 0;
    for (int i = 0; i < 128; ++i) highest = std::max(highest, int(image[952 + size_t(i)]));
    for (int p = 0; p <= highest; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < CHANNELS; ++ch) {
                if (ch == channel) continue;
                uint8_t* c = &image[1084 + ((size_t(p) * 64 + size_t(row)) * CHANNELS + size_t(ch)) * 4];
                int command = c[2] & 0x0F;
                bool timing = command == 0xB || command == 0xD || command == 0xE || command == 0xF;
                c[0] = c[1] = 0;
                c[2] = timing ? uint8_t(command) : 0;
                if (!timing) c[3] = 0;
            }
        }
    }
    return image;
}

class SongThroughOurMixer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        image = new std::vector<uint8_t>(builtinImage());
        full = new Rendering(render(*image));
    }
    static void TearDownTestSuite()
    {
        delete full;
        delete image;
    }
    void SetUp() override
    {
        ASSERT_FALSE(image->empty()) << "BuiltinModule is not embedded";
        ASSERT_FALSE(full->audio.empty()) << "the engine refused the module";
    }
    static std::vector<uint8_t>* image;
    static Rendering* full;
};
std::vector<uint8_t>* SongThroughOurMixer::image = nullptr;
Rendering* SongThroughOurMixer::full = nullptr;

TEST_F(SongThroughOurMixer, IsLoudEnoughAndHardlyEverClips)
{
    size_t clipped = 0;
    double energy = 0;
    for (uint8_t b : full->audio) {
        if (b == 0 || b == 255) ++clipped;
        double v = (int(b) - 128) / 128.0;
        energy += v * v;
    }
    double rmsDb = 10 * std::log10(energy / double(full->audio.size()));
    EXPECT_LT(double(clipped), 1e-4 * double(full->audio.size())) << clipped << " samples at the 8-bit limits";
    EXPECT_GE(rmsDb, -20.0);
    EXPECT_LE(rmsDb, -12.0);
    RecordProperty("rms_dbfs", std::to_string(rmsDb));
    RecordProperty("clipped_samples", std::to_string(clipped));
}

// Seconds (at 44.1 ticks a second) until the engine's position first passes bound.
double passes(const std::vector<TickRecord>& ticks, uint32_t bound)
{
    for (size_t i = 0; i < ticks.size(); ++i)
        if (ticks[i].position > bound) return double(i) / 44.1;
    return 1e9;
}

TEST_F(SongThroughOurMixer, KeepsTheScenesTimingAndRingsOut)
{
    const std::vector<TickRecord>& t = full->ticks;
    EXPECT_GE(passes(t, 120), 24.0);
    EXPECT_GE(passes(t, 999) - passes(t, 599), 15.0);
    EXPECT_GE(passes(t, 1899) - passes(t, 1499), 31.0);
    EXPECT_GE(passes(t, 2299) - passes(t, 1899), 27.0);
    EXPECT_LT(passes(t, 2356) - passes(t, 2348), 320.0 / 70.0);
    EXPECT_EQ(t.back().position, FREEZE_POSITION);
    // The last half second before the freeze is the tail of the final chord, near silence.
    double energy = 0;
    size_t tail = OUTPUT_RATE / 2;
    for (size_t i = full->audio.size() - tail; i < full->audio.size(); ++i) {
        double v = (int(full->audio[i]) - 128) / 128.0;
        energy += v * v;
    }
    EXPECT_LT(10 * std::log10(energy / double(tail) + 1e-12), -35.0);
}

TEST_F(SongThroughOurMixer, BigDrumDrivesTheOpeningCaptionAndTheShake)
{
    int openingStrikes = 0, previousAge = 999999, longestGapInShake = 0, age = 0;
    for (const TickRecord& t : full->ticks) {
        if (t.bigDrumAge < previousAge && t.position < 200) ++openingStrikes;
        if (t.position >= 2300 && t.position <= 2348) {
            age = t.bigDrumAge;
            longestGapInShake = std::max(longestGapInShake, age);
        }
        previousAge = t.bigDrumAge;
    }
    EXPECT_GE(openingStrikes, 3);
    // the picture shakes on every beat of the shake scene: the drum's age
    // stays below a slow beat (24 ticks at speed 6, the last bar slows down)
    EXPECT_LT(longestGapInShake, 36);
}

// A note that starts while the channel's previous note is still loud, or a
// sudden volume change, makes a step at a tick boundary (where every change
// happens). On the melodic channels such steps stay rare and small.
TEST_F(SongThroughOurMixer, MelodicChannelsChangeNotesWithoutClicks)
{
    for (int channel = 4; channel < CHANNELS; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        Rendering solo = render(soloChannel(*image, channel));
        const std::vector<uint8_t>& x = solo.audio;
        ASSERT_GT(x.size(), 4000u);
        int clicks = 0;
        for (size_t b = TICK_SAMPLES; b + 2 < x.size(); b += TICK_SAMPLES) {
            int jump = std::abs(int(x[b]) - int(x[b - 1]));
            int beside = std::max(std::abs(int(x[b - 1]) - int(x[b - 2])), std::abs(int(x[b + 1]) - int(x[b])));
            if (jump - beside >= 12) ++clicks;
        }
        EXPECT_LE(clicks, 4) << "steps of 12/128 or more at tick boundaries";
    }
}

}  // namespace

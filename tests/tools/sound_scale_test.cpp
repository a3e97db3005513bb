// 16-bit sound from the tools is the show's own 8-bit sound with eight finer
// bits: for every sample, the 16-bit value's high byte plus 128 is the byte
// the show plays, so the two are equally loud and the 16-bit sound clips only
// where the show's does (the built-in song: nowhere).

#include <gtest/gtest.h>

#include <string>

#include "capture_test_support.h"
#include "song_walk.h"
#include "wav_reading.h"

namespace {

const std::string MODULE = std::string(SHOW_SOURCE_DIR) + "/data/music/ceremony.mod";

// The samples at which the relation fails (at most a few, for the message).
std::string mismatches(const WavData& eight, const WavData& sixteen, size_t& count)
{
    const std::vector<int16_t> fine = wavSamples16(sixteen);
    std::string first;
    count = 0;
    for (size_t i = 0; i < fine.size() && i < eight.samples.size(); ++i) {
        const int high = fine[i] >> 8;  // arithmetic: the signed high byte
        const int byte = uint8_t(eight.samples[i]);
        if (high + 128 != byte && count++ < 5)
            first += " [" + std::to_string(i) + "] " + std::to_string(fine[i]) + " vs " + std::to_string(byte);
    }
    return first;
}

TEST(SoundScale, ModrenderSixteenBitIsTheShowsBytesWithFinerBitsOverTheWholeSong)
{
    TempFolder dir;
    for (const char* bits : {"8", "16"}) {
        CommandResult r = runCommand(std::string("'") + MODRENDER_PATH + "' -b " + bits + " -o '" +
                                         (dir / (std::string(bits) + ".wav")) + "' '" + MODULE + "'",
                                     true);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    const WavData eight = readWavData(dir / "8.wav"), sixteen = readWavData(dir / "16.wav");
    ASSERT_TRUE(eight.valid && sixteen.valid);
    EXPECT_EQ(eight.bits, 8);
    EXPECT_EQ(sixteen.bits, 16);
    // The whole song, to its freeze: a tick is 1000 samples at 44100 Hz, and
    // modrender mixes whole buffers of 2048 samples, the one that plays the
    // freeze's tick (its first sample) being the last.
    const song_walk::Walk walk = song_walk::walkModule(song_walk::loadBuiltin());
    ASSERT_TRUE(walk.frozen);
    constexpr long long TICK_SAMPLES = 1000, BUFFER_SAMPLES = 2048;
    const long long freezeSample = walk.lengthTicks * TICK_SAMPLES;
    const long long wholeSong = (freezeSample / BUFFER_SAMPLES + 1) * BUFFER_SAMPLES;
    ASSERT_EQ(eight.samples.size(), size_t(wholeSong)) << "the freeze's tick is " << walk.lengthTicks;
    ASSERT_EQ(sixteen.samples.size(), 2 * eight.samples.size());
    size_t wrong = 0;
    const std::string where = mismatches(eight, sixteen, wrong);
    EXPECT_EQ(wrong, 0u) << where;

    // Nothing at either limit, and the finer bits are really there (a 16-bit
    // file that were the 8-bit one shifted up would pass the relation).
    const std::vector<int16_t> fine = wavSamples16(sixteen);
    size_t clipped = 0, lowBitsSet = 0;
    for (int16_t v : fine) {
        clipped += v == 32767 || v == -32768;
        lowBitsSet += (v & 0xFF) != 0;
    }
    EXPECT_EQ(clipped, 0u);
    EXPECT_GT(lowBitsSet, fine.size() / 2);
}

TEST(SoundScale, CaptureSixteenBitIsTheShowsBytesWithFinerBits)
{
    TempFolder dir;
    for (const char* bits : {"8", "16"}) {
        CommandResult r = runCommand(std::string("'") + CAPTURE_PATH + "' -q --from 1 --to 1.2 --fps 25 --bits " +
                                         bits + " --pictures -o '" + (dir / bits) + "'",
                                     true);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    const WavData eight = readWavData(dir / "8/audio.wav"), sixteen = readWavData(dir / "16/audio.wav");
    ASSERT_TRUE(eight.valid && sixteen.valid);
    EXPECT_EQ(sixteen.bits, 16);
    // Frames 25 to 29 at 25 a second: samples 44100 to 52920.
    ASSERT_EQ(eight.samples.size(), 8820u);
    ASSERT_EQ(sixteen.samples.size(), 2 * 8820u);
    size_t wrong = 0;
    const std::string where = mismatches(eight, sixteen, wrong);
    EXPECT_EQ(wrong, 0u) << where;
    // The range is not silence.
    size_t loud = 0;
    for (char b : eight.samples)
        loud += uint8_t(b) < 120 || uint8_t(b) > 136;
    EXPECT_GT(loud, 100u);
}

}  // namespace

// The mixer: period to step, gains, conversions, loops, restarts, and the
// block-split voice loop against a sample-by-sample reference.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "sound/mixer.h"

namespace {

const VoiceControl& vc = MIXER_VOICE_CONTROL;

struct MixerTest : ::testing::Test {
    void SetUp() override
    {
        installVoiceControl(nullptr);
        initMixer(44100);
        vc.setAmplification(64);
        vc.setChannelCount(1);
        vc.selectChannel(0);
    }
};

// A ramp sample: byte i holds i (so the output reveals the position read).
std::vector<int8_t> rampSample(int length)
{
    std::vector<int8_t> d(size_t(length) + 1);
    for (int i = 0; i <= length; ++i)
        d[size_t(i)] = int8_t(i);
    return d;
}

// Steps one byte per output sample: the 32.32 step 1.0.
void stepOneByte()
{
    mixer.control[mixer.selected].step = 1;
    mixer.control[mixer.selected].stepFraction = 0;
    mixer.control[mixer.selected].periodFlag = 1;
}

// Renders count 16-bit samples and returns the byte each one read (gain G = 129
// at volume 64 and amplification 64, so value / 129 is the byte).
std::vector<int> positionsRead(int count)
{
    std::vector<int16_t> out(static_cast<size_t>(count));
    mixBlock(reinterpret_cast<uint8_t*>(out.data()), count, 1);
    std::vector<int> bytes;
    for (int16_t v : out)
        bytes.push_back(v / 129);
    return bytes;
}

TEST_F(MixerTest, PeriodToStepWorkedExamples)
{
    struct Case {
        int32_t period;
        uint32_t step, fraction;
    } cases[] = {
        {428, 0, 807083520u}, {856, 0, 403541760u}, {113, 0, 3056918784u}, {27, 2, 4203837440u},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        vc.setPeriod(c.period);
        EXPECT_EQ(mixer.control[0].step, c.step) << c.period;
        EXPECT_EQ(mixer.control[0].stepFraction, c.fraction) << c.period;
        EXPECT_EQ(mixer.control[0].periodFlag, 1u);
        EXPECT_EQ(mixer.control[0].stepFraction & 0xFF, 0u);
    }
}

TEST_F(MixerTest, GainAndAmplificationLimit)
{
    EXPECT_EQ(voiceGain(64, 64), 129);
    EXPECT_EQ(voiceGain(255, 64), 516);
    EXPECT_EQ(voiceGain(0, 64), 0);
    vc.setAmplification(300);
    EXPECT_EQ(mixer.amplification, 252);
    vc.setAmplification(100);
    EXPECT_EQ(mixer.amplification, 100);
}

TEST_F(MixerTest, ConvertsAccumulatorsTo8And16Bit)
{
    // One voice holding a constant byte b at gain G gives accumulator b * G.
    // The tools' fine 16-bit output is the sum shifted right by 1: its high
    // byte is always the 8-bit output's signed value.
    struct Case {
        int8_t byte;
        int volume, amplification;
        int expected8;
        int expected16;
        int expectedFine;
    } cases[] = {
        {0, 64, 64, 128, 0, 0},
        {127, 255, 252, 255, 32767, 32767},   // 127 * 2040 = 259080: all saturate
        {-128, 255, 252, 0, -32768, -32768},
        {-128, 253, 64, 0, -32768, -32768},    // gain 512: exactly -65536, the lowest byte 0
        {-127, 253, 64, 1, -32768, -32512},    // -65024 >> 9 = -127
        {127, 255, 64, 255, 32767, 32766},     // gain 516: 65532, just below 65535, gives 255
        {100, 64, 64, 128 + (100 * 129 >> 9), 12900, 6450},
        {-100, 64, 64, 128 + (-12900 >> 9), -12900, -6450},
        {-1, 64, 64, 127, -129, -65},          // shifts round down: -129 >> 1 = -65, -129 >> 9 = -1
    };
    for (const Case& c : cases) {
        std::vector<int8_t> data(65, c.byte);
        vc.uploadSample(1, data.data(), 64, 0, 64, 1);
        vc.setSample(1);
        vc.setVolume(c.volume);
        vc.setAmplification(c.amplification);
        vc.setPeriod(0);
        vc.startAt(0);
        uint8_t out8[4];
        mixBlock(out8, 4, MIX_8_BIT);
        EXPECT_EQ(out8[3], c.expected8) << int(c.byte);
        int16_t out16[4];
        mixBlock(reinterpret_cast<uint8_t*>(out16), 4, MIX_16_BIT);
        EXPECT_EQ(out16[3], c.expected16) << int(c.byte);
        int16_t fine[4];
        mixBlock(reinterpret_cast<uint8_t*>(fine), 4, MIX_16_BIT_FINE);
        EXPECT_EQ(fine[3], c.expectedFine) << int(c.byte);
        EXPECT_EQ((fine[3] >> 8) + 128, out8[3]) << int(c.byte);
    }
}

TEST_F(MixerTest, SilentChannelsGiveTheMidpoint)
{
    vc.setChannelCount(32);
    uint8_t out[100];
    std::memset(out, 0, sizeof out);
    mixBlock(out, 100, 0);
    for (uint8_t b : out)
        ASSERT_EQ(b, 128);
}

TEST_F(MixerTest, LoopPlaysRepeatStartPlusOneToRepeatEnd)
{
    std::vector<int8_t> data = rampSample(120);
    vc.uploadSample(1, data.data(), 120, 0, 100, 1);
    vc.setSample(1);
    vc.setVolume(64);
    stepOneByte();
    vc.startAt(0);
    std::vector<int> read = positionsRead(300);
    // The advance comes before the read: byte 1 first, up to 100, then 1 again.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(read[size_t(i)], 1 + i % 100) << i;
}

TEST_F(MixerTest, OneShotStopsAtItsEndUntilRestarted)
{
    std::vector<int8_t> data = rampSample(50);
    vc.uploadSample(2, data.data(), 50, 0, 0, 0);
    vc.setSample(2);
    vc.setVolume(64);
    stepOneByte();
    vc.startAt(0);
    std::vector<int> read = positionsRead(60);
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(read[size_t(i)], i + 1);
    for (int i = 49; i < 60; ++i)
        EXPECT_EQ(read[size_t(i)], 0) << i;
    EXPECT_EQ(mixer.voices[0].stopped, 1u);
    // A new sample alone does not wake it; a restart does.
    vc.setSample(2);
    EXPECT_EQ(positionsRead(5), std::vector<int>(5, 0));
    vc.startAt(10);
    EXPECT_EQ(positionsRead(3), (std::vector<int>{11, 12, 13}));
}

TEST_F(MixerTest, StartAtRules)
{
    std::vector<int8_t> data = rampSample(120);
    vc.uploadSample(1, data.data(), 120, 20, 60, 1);
    vc.setSample(1);
    vc.setVolume(64);
    stepOneByte();
    vc.startAt(0);
    positionsRead(10);
    // At or past the length: nothing changes.
    vc.startAt(120);
    EXPECT_EQ(mixer.control[0].restartFlag, 0u);
    EXPECT_EQ(mixer.control[0].loop, 0u);  // past the repeat end turns the loop off...
    EXPECT_EQ(positionsRead(2), (std::vector<int>{11, 12}));
    // ...and between the repeat end and the length it restarts there, playing to the end.
    vc.setSample(1);
    vc.startAt(100);
    std::vector<int> read = positionsRead(25);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(read[size_t(i)], 101 + i);
    EXPECT_EQ(read[19], 0);  // stopped at the end instead of looping
    // setSample brings the loop back.
    vc.setSample(1);
    vc.startAt(50);
    read = positionsRead(12);
    EXPECT_EQ(read[9], 60);
    EXPECT_EQ(read[10], 21);
}

TEST_F(MixerTest, ZeroPeriodHoldsThePositionAndKeepsSounding)
{
    std::vector<int8_t> data = rampSample(100);
    vc.uploadSample(1, data.data(), 100, 0, 0, 0);
    vc.setSample(1);
    vc.setVolume(64);
    stepOneByte();
    vc.startAt(40);
    positionsRead(5);
    vc.setPeriod(0);
    EXPECT_EQ(positionsRead(4), (std::vector<int>{45, 45, 45, 45}));
    vc.setPeriod(-20);  // below 0: held as well, never run backwards
    EXPECT_EQ(positionsRead(2), (std::vector<int>{45, 45}));
}

TEST_F(MixerTest, SilentVoicesAreNotAdvanced)
{
    std::vector<int8_t> data = rampSample(100);
    vc.uploadSample(1, data.data(), 100, 0, 0, 0);
    vc.setSample(1);
    stepOneByte();
    vc.startAt(0);
    vc.setVolume(0);
    positionsRead(30);
    EXPECT_EQ(mixer.voices[0].position, 0u);
    vc.setVolume(64);
    EXPECT_EQ(positionsRead(1), std::vector<int>{1});
}

TEST_F(MixerTest, ControlChangesReachVoicesOnlyAtTheHandOver)
{
    std::vector<int8_t> data = rampSample(100);
    vc.uploadSample(1, data.data(), 100, 0, 0, 0);
    vc.setSample(1);
    vc.setVolume(64);
    stepOneByte();
    vc.startAt(0);
    positionsRead(10);
    vc.setVolume(32);
    EXPECT_EQ(mixer.voices[0].volume, 64);
    // Without a restart the voice keeps its position; without a period its step.
    mixer.control[0].position = 90;
    positionsRead(1);
    EXPECT_EQ(mixer.voices[0].volume, 32);
    EXPECT_EQ(mixer.voices[0].position, 11u);
    EXPECT_EQ(mixer.voices[0].step, 1u);
    EXPECT_EQ(mixer.voices[0].pan, 127);
}

TEST_F(MixerTest, InitMixerClearsRecordsAndSamples)
{
    std::vector<int8_t> data = rampSample(100);
    vc.uploadSample(3, data.data(), 100, 10, 50, 1);
    vc.setSample(3);
    vc.setPan(200);
    initMixer(22050);
    EXPECT_EQ(mixer.outputRate, 22050);
    EXPECT_EQ(mixer.samples[3].data, nullptr);
    EXPECT_EQ(mixer.samples[3].loop, 0u);
    EXPECT_EQ(mixer.control[0].pan, 127);
    EXPECT_EQ(mixer.control[0].data, nullptr);
    EXPECT_EQ(mixer.control[0].length, 0u);
    EXPECT_EQ(mixer.voices[0].restartFlag, 1u);
    EXPECT_EQ(mixer.voices[0].periodFlag, 1u);
}

// The voice loop as plainly written: advance, loop or stop test, read.
void referenceRender(MixerVoice& v, int32_t* acc, int count, int32_t gain)
{
    for (int i = 0; i < count; ++i) {
        uint32_t old = v.positionFraction;
        v.position += v.step;
        v.positionFraction += v.stepFraction;
        if (v.positionFraction < old)
            v.position += 1;
        if (v.loop) {
            if (v.position > v.repeatEnd)
                v.position = v.repeatStart + 1;
        } else if (v.position >= v.length) {
            v.stopped = 1;
            return;
        }
        acc[i] += v.data[v.position] * gain;
    }
}

TEST_F(MixerTest, BlockSplitLoopMatchesSampleBySampleReference)
{
    std::mt19937 random(12345);
    std::vector<int8_t> data(4097);
    for (int8_t& b : data)
        b = int8_t(random());
    for (int trial = 0; trial < 400; ++trial) {
        uint32_t length = 2 * (1 + random() % 2048);
        uint32_t repeatStart = 2 * (random() % (length / 2));
        uint32_t repeatEnd = repeatStart + 2 * (2 + random() % ((length - repeatStart) / 2 + 1));
        if (repeatEnd > length)
            repeatEnd = length;
        uint32_t loop = repeatEnd - repeatStart > 2 ? random() % 2 : 0;
        int32_t period = int32_t(27 + random() % 3400);
        if (trial % 7 == 0)
            period = int32_t(1 + random() % 26);  // very fast steps
        int volume = int(1 + random() % 255);
        vc.uploadSample(1, data.data(), length, repeatStart, repeatEnd, loop);
        vc.setSample(1);
        vc.setVolume(volume);
        vc.setPeriod(period);
        vc.startAt(uint32_t(random() % length));
        mixBlock(nullptr, 0, 0);  // hand over
        MixerVoice reference = mixer.voices[0];
        for (int block = 0; block < 4; ++block) {
            int count = int(1 + random() % 1000);
            std::vector<int16_t> out(static_cast<size_t>(count));
            mixBlock(reinterpret_cast<uint8_t*>(out.data()), count, 1);
            std::vector<int32_t> acc(size_t(count), 0);
            if (!reference.stopped)
                referenceRender(reference, acc.data(), count, voiceGain(volume, 64));
            for (int i = 0; i < count; ++i) {
                int32_t expected = acc[size_t(i)] < -32768 ? -32768 : acc[size_t(i)] > 32767 ? 32767 : acc[size_t(i)];
                ASSERT_EQ(out[size_t(i)], expected) << "trial " << trial << " block " << block << " i " << i;
            }
            ASSERT_EQ(mixer.voices[0].stopped, reference.stopped) << trial;
            if (!reference.stopped) {
                ASSERT_EQ(mixer.voices[0].position, reference.position) << trial;
                ASSERT_EQ(mixer.voices[0].positionFraction, reference.positionFraction) << trial;
            }
        }
    }
}

TEST_F(MixerTest, LongBlocksAreRenderedInPasses)
{
    std::vector<int8_t> data(65, 50);  // the loop end reads one byte past the sample
    vc.uploadSample(1, data.data(), 64, 0, 64, 1);
    vc.setSample(1);
    vc.setVolume(64);
    vc.setPeriod(428);
    vc.startAt(0);
    std::vector<uint8_t> out(MIXER_ACCUMULATORS * 2 + 7, 0);
    mixBlock(out.data(), int(out.size()), 0);
    for (uint8_t b : out)
        ASSERT_EQ(b, 128 + (50 * 129 >> 9));
}

}  // namespace

// The sound devices over SDL (dummy audio driver): selection, the clock
// driving the replay from the audio thread or the timer, and stopping.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "module_builder.h"
#include "sound/device_menu.h"
#include "sound/mixer.h"
#include "sound/player.h"
#include "sound/sound_device.h"

namespace {

// TearDown puts the device answer back to "1" and shuts SDL down, so a test that changes the
// answer or opens audio leaves nothing behind for the next.
struct SoundDeviceTest : ::testing::Test {
    ModuleBuilder builder{4};
    std::vector<uint8_t> image;

    void TearDown() override
    {
        std::strcpy(SOUND_DEVICE_ANSWER, "1");
        SDL_Quit();
    }
    void loadSong()
    {
        builder.toneSample(1).cell(0, 0, 0, {24, 1, 0xF, 1}).orders({0, 0, 0, 0});
        image = builder.build();
        ASSERT_EQ(loadAndStartModule(image.data(), builder.imageSize()), 1);
    }
    // Waits (up to 10 s) until the position, read unsigned, reaches at least target.
    static bool waitForPosition(uint32_t target)
    {
        for (int i = 0; i < 1000; ++i) {
            uint32_t p = playerPosition();
            // Before the song starts the position reads uint32_t(-37), which is larger than any
            // target when read unsigned; the upper bound keeps that from counting as reached.
            if (p >= target && p < 0x80000000u)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    static void expectStopped()
    {
        // If the position stays the same for 150 ms, nothing is still advancing the replay.
        uint32_t before = playerPosition();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(playerPosition(), before);
    }
};

TEST_F(SoundDeviceTest, SdlAudioPlaysWithTheBuiltInAnswer)
{
    ASSERT_EQ(selectSoundDevice(), 1) << SDL_GetError();
    EXPECT_EQ(soundMode, SOUND_8BIT);
    EXPECT_STREQ(activeDeviceName, "SDL audio");
    EXPECT_EQ(mixer.amplification, 64);
    EXPECT_EQ(mixer.outputRate, 44100);
    EXPECT_EQ(activeVoiceControl, &MIXER_VOICE_CONTROL);
    loadSong();
    EXPECT_EQ(playerPosition(), uint32_t(-37));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(playerPosition(), uint32_t(-37)) << "the stream starts paused";
    // Only starting the clock advances the replay, as the check above shows.
    startMusicClock(44);
    EXPECT_TRUE(waitForPosition(20));  // speed 1: a row per tick
    stopMusic();
    expectStopped();
}

TEST_F(SoundDeviceTest, SilentDeviceTicksFromTheTimerAndLeavesTheMixerAlone)
{
    std::strcpy(SOUND_DEVICE_ANSWER, "0");
    // An unusual rate that the silent device must leave untouched, showing it never calls
    // initMixer.
    mixer.outputRate = 12345;
    ASSERT_EQ(selectSoundDevice(), 1);
    EXPECT_EQ(soundMode, SOUND_SILENT);
    EXPECT_STREQ(activeDeviceName, "Super Kiv NoSound Device 2.0c");
    EXPECT_EQ(mixer.outputRate, 12345);  // nothing to prepare: no initMixer
    loadSong();
    startMusicClock(44);
    EXPECT_TRUE(waitForPosition(10));
    stopMusic();
    expectStopped();
    EXPECT_EQ(mixer.outputRate, 12345);
    // Puts the mixer back at 44100 for the tests that follow.
    initMixer(44100);
}

TEST_F(SoundDeviceTest, UnknownAnswerFails)
{
    std::strcpy(SOUND_DEVICE_ANSWER, "9");
    // An answer that matches no device makes selection return 0.
    EXPECT_EQ(selectSoundDevice(), 0);
}

}  // namespace

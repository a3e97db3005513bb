// The sound output in a web browser, device selection and the music clock
// (what the desktop shares, the silent device among it, in
// device_selection.cpp). The audio device mixes on the page's thread, ahead
// of time, into the page's AudioContext (sound_device_web.js schedules the
// buffers); the silent device ticks the player from a browser timer. Either way every tick's
// replay state is recorded by the sample its sound starts at, so that the
// show's clocks (shell/show_clock_web.cpp) follow the sound as it is heard.

#include "sound/sound_device.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "sound/device_menu.h"
#include "sound/device_selection.h"
#include "sound/mixer.h"
#include "sound/music_feed.h"
#include "sound/player.h"
#include "sound/silent_pacer.h"
#include "sound/sound_output_web.h"
#include "sound/voice_control.h"

extern "C" {
// sound_device_web.js
int soundOutputOpen(int rate, int samples, int bytesPerSample);
void soundOutputStart(void (*fill)(), uint8_t* buffer, double queueSeconds);
void soundOutputStop();
double soundOutputHeardSample(double performanceMs);
}

namespace {

// Seconds of sound scheduled ahead of the output: a stall of the page up to
// this long, less the feeding timer's period, leaves no gap (the start-up's
// set-up of the pictures, after the first row, is one). The picture follows
// the sound as heard, so the depth costs no sync.
constexpr double QUEUE_SECONDS = 1.0;

MusicFeed feed;
SilentPacer pacer;
ReplayHistory history;
int64_t samplesMixed = 0;  // the song's samples mixed so far
uint8_t buffer[BUFFER_SAMPLES * 2];
long silentTimer = 0;
double clockStartMs = 0;  // the silent device's song time 0

void nothing() {}

void prepareWebAudio()
{
    initMixer(OUTPUT_RATE);
}

void closeWebAudio()
{
    soundOutputStop();
}

// The name is the desktop's: the same device, on another platform.
const SoundDevice WEB_AUDIO_DEVICE = {
    "SDL audio", prepareWebAudio, nothing, nothing, closeWebAudio, nothing,
};

// The feed's steps with every tick recorded at its first sample.
void tickAndRecord()
{
    playerTick();
    updateInstrumentTicks();
    recordReplayMoment(history, samplesMixed);
}

void mixAndCount(uint8_t* out, int count, int format)
{
    mixBlock(out, count, format);
    samplesMixed += count;
}

const MusicSteps RECORDED_STEPS = {tickAndRecord, mixAndCount};

// Called by the output whenever it wants the next buffer.
void fillNextBuffer()
{
    audioCallback(nullptr, buffer, soundMode == SOUND_16BIT ? 2 * BUFFER_SAMPLES : BUFFER_SAMPLES);
}

double silentSongSample(double performanceMs)
{
    return (performanceMs - clockStartMs) * (OUTPUT_RATE / 1000.0);
}

void onSilentTimer(void*)
{
    silentTick(0);
}

}  // namespace

int selectSoundDevice()
{
    int mode = chooseSoundMode(SOUND_DEVICE_ANSWER, stdin, stdout);
    if (mode < 0)
        return 0;
    feed = MusicFeed{};
    if (mode == SOUND_SILENT) {
        activateSoundDevice(SILENT_DEVICE, mode);
    } else {
        if (!soundOutputOpen(OUTPUT_RATE, BUFFER_SAMPLES, mode == SOUND_8BIT ? 1 : 2)) {
            soundError = "SDL audio error";
            return 0;
        }
        activateSoundDevice(WEB_AUDIO_DEVICE, mode);
    }
    return 1;
}

void startMusicClock(int ticksPerSecond)
{
    uint32_t period = uint32_t(1000 / (ticksPerSecond > 0 ? ticksPerSecond : 1));
    resetReplayHistory(history);
    samplesMixed = 0;
    clockStartMs = emscripten_get_now();
    if (soundMode == SOUND_SILENT) {
        startPacer(pacer, uint32_t(clockStartMs), period);
        silentTimer = emscripten_set_interval(onSilentTimer, double(period), nullptr);
    } else {
        soundOutputStart(fillNextBuffer, buffer, QUEUE_SECONDS);
    }
    // The page's thread mixes and ticks only while the program hands control
    // back, so the start-up's wait for the first row is here: until it is heard.
    while (beforeFirstRow(replayMomentAt(history, heardSampleAt(emscripten_get_now())).position))
        emscripten_sleep(4);
}

void stopMusic()
{
    if (soundMode == SOUND_SILENT) {
        if (silentTimer != 0)
            emscripten_clear_interval(silentTimer);
        silentTimer = 0;
    } else if (activeSoundDevice) {
        activeSoundDevice->halt();
        activeSoundDevice->close();  // every scheduled buffer stops at once
    }
}

void audioCallback(void*, uint8_t* stream, int length)
{
    if (soundMode == SOUND_16BIT)
        feedMusic(feed, stream, length / 2, 1, RECORDED_STEPS);
    else
        feedMusic(feed, stream, length, 0, RECORDED_STEPS);
}

uint32_t silentTick(uint32_t)
{
    uint32_t next = 0;
    const double now = emscripten_get_now();
    for (int n = pacerTicksDue(pacer, uint32_t(now), &next); n > 0; --n) {
        playerTick();
        updateInstrumentTicks();
    }
    recordReplayMoment(history, int64_t(silentSongSample(now)));
    return next;
}

int64_t heardSampleAt(double performanceMs)
{
    if (soundMode == SOUND_SILENT)
        return int64_t(silentSongSample(performanceMs));
    const double sample = soundOutputHeardSample(performanceMs);
    return sample < 0 ? int64_t(sample) - 1 : int64_t(sample);
}

const ReplayHistory& musicHistory()
{
    return history;
}

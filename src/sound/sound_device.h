#pragma once
// The sound devices: SDL audio, whose callback mixes and ticks the player (one
// tick per 1000 output samples), and the silent device, whose timer ticks the
// player and mixes nothing. Implemented over SDL in sound_device_sdl.cpp for
// the desktop, over the page's Web Audio in sound_device_web.cpp for a browser.

#include <cstdint>

struct SoundDevice {
    const char* name;
    void (*prepare)();  // after opening: readies the mixer
    void (*start)();    // after the amplification is set
    void (*spare)();    // never called
    void (*close)();    // last in stopMusic
    void (*halt)();     // first in stopMusic
};

// 0 silent, 1 SDL 8-bit, 2 SDL 16-bit (SoundMode in device_menu.h).
extern int soundMode;
extern const char* activeDeviceName;
extern const char* soundError;  // "SDL audio error" after a failed open

// Chooses and opens the device from SOUND_DEVICE_ANSWER, readies the mixer and
// installs its VoiceControl. 1 when a device is ready, 0 on failure.
int selectSoundDevice();

// Starts the ticks: the audio stream (modes 1 and 2) or a timer of
// 1000 / ticksPerSecond ms (mode 0).
void startMusicClock(int ticksPerSecond);

// Stops the ticks: cancels the timer, or halts and closes the audio device.
void stopMusic();

// The SDL audio callback and the silent device's timer callback.
void audioCallback(void* userData, uint8_t* stream, int length);
uint32_t silentTick(uint32_t interval);

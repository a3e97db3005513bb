// The desktop's sound output over SDL 1.2, device selection and the music
// clock (a browser's are in sound_device_web.cpp; what both share, the silent
// device among it, in device_selection.cpp).

#include "sound/sound_device.h"

#include <SDL.h>

#include "sound/device_menu.h"
#include "sound/device_selection.h"
#include "sound/mixer.h"
#include "sound/music_feed.h"
#include "sound/player.h"
#include "sound/silent_pacer.h"
#include "sound/voice_control.h"

namespace {

MusicFeed feed;
SilentPacer pacer;

void nothing() {}

void prepareSdlAudio()
{
    initMixer(OUTPUT_RATE);
}

void closeSdlAudio()
{
    SDL_CloseAudio();
}

const SoundDevice SDL_AUDIO_DEVICE = {
    "SDL audio", prepareSdlAudio, nothing, nothing, closeSdlAudio, nothing,
};

bool openSdlAudio(int mode)
{
    SDL_AudioSpec desired = {};
    desired.freq = OUTPUT_RATE;
    desired.format = mode == SOUND_8BIT ? AUDIO_U8 : AUDIO_S16SYS;
    desired.channels = 1;
    desired.samples = BUFFER_SAMPLES;
    desired.callback = audioCallback;
    desired.userdata = nullptr;
    // No obtained spec: SDL converts, so the callback always sees this format.
    return SDL_OpenAudio(&desired, nullptr) == 0;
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
        if (!openSdlAudio(mode)) {
            soundError = "SDL audio error";
            return 0;
        }
        activateSoundDevice(SDL_AUDIO_DEVICE, mode);
    }
    return 1;
}

void startMusicClock(int ticksPerSecond)
{
    uint32_t period = uint32_t(1000 / (ticksPerSecond > 0 ? ticksPerSecond : 1));
    if (soundMode == SOUND_SILENT) {
        SDL_Init(SDL_INIT_TIMER);
        startPacer(pacer, SDL_GetTicks(), period);
        SDL_SetTimer(period, silentTick);
    } else {
        // SDL 1.2 unpauses through a plain flag, which orders nothing: what the
        // main thread has set up (mixer, module, player) reaches the audio
        // thread through its lock, which the thread takes around every callback.
        // Taken here once, never in the callback or during the show.
        SDL_LockAudio();
        SDL_UnlockAudio();
        SDL_PauseAudio(0);
    }
}

void stopMusic()
{
    if (soundMode == SOUND_SILENT) {
        SDL_SetTimer(0, nullptr);
    } else if (activeSoundDevice) {
        activeSoundDevice->halt();
        activeSoundDevice->close();
    }
}

void audioCallback(void*, uint8_t* stream, int length)
{
    if (soundMode == SOUND_16BIT)
        feedMusic(feed, stream, length / 2, 1);
    else
        feedMusic(feed, stream, length, 0);
}

uint32_t silentTick(uint32_t)
{
    uint32_t next = 0;
    for (int n = pacerTicksDue(pacer, SDL_GetTicks(), &next); n > 0; --n) {
        playerTick();
        updateInstrumentTicks();
    }
    return next;
}

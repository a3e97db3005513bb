// Stand-ins for the platform calls, all in this one object: linking it
// replaces the clock, the music readings, the display and the sound device
// together.

#include "offline_show.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "embedded_assets.h"
#include "fx/blur.h"
#include "shell/frame_inputs.h"
#include "shell/platform_seam.h"
#include "shell/startup.h"
#include "shell/timeline.h"
#include "sound/mixer.h"
#include "sound/module.h"
#include "sound/music_feed.h"
#include "sound/voice_control.h"

OfflineShow::OfflineShow() : advanceMusic(playSongTicks)
{
    std::fill(std::begin(instrumentTicks), std::end(instrumentTicks), INSTRUMENT_TICKS_UNSET);
}

OfflineShow offline;

namespace {

// The built-in module as it was at start, before anything decoded it in place.
const std::vector<uint8_t> pristineModule(reinterpret_cast<const uint8_t*>(BuiltinModule),
                                          reinterpret_cast<const uint8_t*>(BuiltinModule) +
                                              BuiltinModuleSize());
std::vector<uint8_t> songImage;

void report(const char* name)
{
    if (offline.onCall)
        offline.onCall(name);
}

// The record's next reading when replaying one and it is of this kind.
bool replayed(char kind, int* value)
{
    const FrameInputs* r = offline.replay;
    if (!r)
        return false;
    if (offline.replayNext < r->readingCount && r->readingKind[offline.replayNext] == kind) {
        *value = r->reading[offline.replayNext++];
    } else {
        offline.replayMismatch = true;
        *value = 0;
    }
    return true;
}

void bringMusicUp()
{
    if (offline.musicRunning)
        offline.advanceMusic(offline.micros - offline.musicStartMicros);
}

}  // namespace

void resetOffline()
{
    offline = OfflineShow();
}

int64_t frameMicros(long frame, int framesPerSecond)
{
    return (int64_t(frame) * 1000000 + framesPerSecond - 1) / framesPerSecond;
}

long songTicksDue(int64_t songMicros)
{
    if (songMicros < 0)
        return 0;
    // Tick k plays at sample 1000 k: k <= songMicros x 44100 / (1000 x 1e6).
    return long(songMicros * OUTPUT_RATE / (int64_t(TICK_SAMPLES) * 1000000) + 1);
}

void playSongTicks(int64_t songMicros)
{
    for (long due = songTicksDue(songMicros); offline.songTicks < due; ++offline.songTicks) {
        playerTick();
        updateInstrumentTicks();
    }
}

void loadSongCopy()
{
    songImage.assign(pristineModule.size() + MODULE_IMAGE_PADDING + 63, 0);
    std::memcpy(songImage.data(), pristineModule.data(), pristineModule.size());
    resetPlayerTables();
    installVoiceControl(nullptr);
    initMixer(OUTPUT_RATE);
    MIXER_VOICE_CONTROL.setAmplification(64);
    loadAndStartModule(songImage.data(), pristineModule.size());
    offline.songTicks = 0;
}

void prepareOfflineShow()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    buildDivisionTable();
    if (prepareShowPictures() != 0)
        std::exit(1);  // the embedded 3D scenes are part of the build: this cannot happen
    prepareForPanorama();
}

void playTimelineOffline(TimelineState& state, int framesPerSecond)
{
    prepareOfflineShow();
    offline.micros = 0;
    offline.frameClockBase = 0;
    offline.framesPresented = 0;
    offline.framesPerSecond = framesPerSecond;
    offline.clockStarted = false;
    offline.quit = false;
    loadSongCopy();
    offline.musicRunning = true;
    offline.musicStartMicros = 0;
    tickClock();
    runTimeline(state);
}

// The platform calls.

int tickClock()
{
    if (int ticks; replayed('c', &ticks))
        return ticks;
    const long seconds = long(offline.micros / 1000000);
    const long microseconds = long(offline.micros % 1000000);
    if (!offline.clockStarted) {
        report("tickClock");
        offline.clockStarted = true;
        offline.clockOrigin = seconds;
        return 0;
    }
    return ticksSinceOrigin(offline.clockOrigin, seconds, microseconds);
}

unsigned musicPosition()
{
    if (int position; replayed('p', &position))
        return unsigned(position);
    if (offline.fixedMusic)
        return offline.position;
    bringMusicUp();
    return playerPosition();
}

// The offline frame loop sees the music pass a scene's end at the first frame
// after it, as a perfect run on the desktop does: a fresh reading.
int tickWhenMusicPassed(unsigned)
{
    return tickClock();
}

int instrumentAge(int instrument)
{
    if (int counter; replayed(instrument == SYNC_INSTRUMENT ? 'y' : '?', &counter))
        return counter;
    if (offline.fixedMusic)
        return offline.instrumentTicks[instrument];
    bringMusicUp();
    return instrumentTicks[instrument].load(std::memory_order_relaxed);
}

void presentFrame(const uint32_t* frame)
{
    if (offline.onPresent)
        offline.onPresent(frame);
    ++offline.framesPresented;
    if (offline.framesPerSecond > 0)
        offline.micros = offline.frameClockBase + frameMicros(offline.framesPresented, offline.framesPerSecond);
}

int quitRequested()
{
    return offline.quit ? 1 : 0;
}

int openDisplay(bool windowed)
{
    report("openDisplay");
    offline.windowed = windowed;
    return offline.displayWorks ? 0 : 1;
}

void closeDisplay()
{
    report("closeDisplay");
}

const char* displayError()
{
    return "the offline display was told to fail";
}

int selectSoundDevice()
{
    report("selectSoundDevice");
    if (!offline.soundDeviceWorks)
        return 0;
    installVoiceControl(nullptr);
    initMixer(OUTPUT_RATE);
    MIXER_VOICE_CONTROL.setAmplification(64);
    return 1;
}

void startMusicClock(int)
{
    report("startMusicClock");
    offline.musicRunning = true;
    offline.musicStartMicros = offline.micros;
    offline.songTicks = 0;
}

void stopMusic()
{
    report("stopMusic");
    offline.musicRunning = false;
}

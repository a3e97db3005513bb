#pragma once
// The show without SDL: this library defines every platform call of start-up
// and the timeline (see shell/platform_seam.h) over the state below, so that
// the real start-up (runShow) and the real scene loops (runTimeline) run
// offline, frame-exact and repeatable.
//
// The clock is virtual: it stands still while a frame is drawn and moves on
// only when the frame is presented, to frame n at n / framesPerSecond seconds.
// The music follows the clock: by default the real replay engine plays every
// replay tick whose sample time (1000 samples per tick at 44100 Hz, as the
// audio callback plays them) has been reached, on each musicPosition or
// instrumentAge reading. A capture that wants the sound too replaces
// advanceMusic with its own (mixing through feedMusic up to the same time).

#include <cstdint>

#include "sound/player.h"

struct FrameInputs;

struct OfflineShow {
    // Clock: microseconds of wall-clock time. The first tickClock call fixes the
    // origin at the whole second it falls in and returns 0.
    int64_t micros = 0;
    // After each presented frame: micros = frameClockBase +
    // frameMicros(framesPresented, framesPerSecond). 0 frames per second: the
    // clock stands still until the caller moves it.
    int framesPerSecond = 0;
    int64_t frameClockBase = 0;
    long framesPresented = 0;

    // Music. With fixedMusic the readings are position and instrumentTicks[]
    // as set here; otherwise they come from the replay engine, advanced first.
    bool fixedMusic = false;
    unsigned position = 0;
    int instrumentTicks[INSTRUMENT_COUNTERS];
    // Replaying a recorded frame (shell/frame_inputs.h): while set, every
    // clock, MusicPosition and beat-counter reading is the record's next one
    // instead; replayMismatch is set when a reading of another kind, or one
    // more than the record holds, is asked for.
    const FrameInputs* replay = nullptr;
    int replayNext = 0;
    bool replayMismatch = false;
    // Brings the music up to songMicros of song time (clock time since
    // startMusicClock). The default plays replay ticks only, without mixing.
    void (*advanceMusic)(int64_t songMicros);
    long songTicks = 0;  // replay ticks the default has played

    // Presentation: every presented buffer goes to onPresent (if set) before
    // the clock moves on; quitRequested returns 1 once quit is set.
    void (*onPresent)(const uint32_t* frame) = nullptr;
    bool quit = false;

    // Start-up stand-ins: whether the sound device and the display open, what
    // the display was asked for, and a report of each start-up call by name
    // ("selectSoundDevice", "openDisplay", "startMusicClock", "tickClock" for
    // the first reading only, "stopMusic", "closeDisplay").
    bool soundDeviceWorks = true;
    bool displayWorks = true;
    bool windowed = false;
    void (*onCall)(const char* name) = nullptr;

    // Kept by the stand-ins.
    bool clockStarted = false;
    long clockOrigin = 0;  // whole seconds
    bool musicRunning = false;
    int64_t musicStartMicros = 0;

    OfflineShow();
};

extern OfflineShow offline;

// Back to the defaults: clock unset at 0, music stopped, no hooks.
void resetOffline();

// The clock time of frame n at framesPerSecond: n / framesPerSecond seconds in
// whole microseconds, rounded up. Rounded up, every reading of the frame lands
// on the same side of each replay tick's sample time and each half tick of the
// TickClock as the exact time does (for whole rates up to 240 the nearest such
// moment that is not the frame's own time lies microseconds away); rounded
// down, a frame whose time is exactly a tick's (frame 200 at 60 per second:
// sample 147000) would miss that tick.
int64_t frameMicros(long frame, int framesPerSecond);

// The default advanceMusic: replay ticks up to songMicros.
void playSongTicks(int64_t songMicros);

// Replay ticks (counted from the first, which plays at song time 0) whose
// sample time has been reached at songMicros; 0 before the song starts.
long songTicksDue(int64_t songMicros);

// Loads a fresh copy of the built-in module into the replay engine (the
// engine's tables reset), so the song can start again any number of times.
// The copy is taken from the module as it was when the program started;
// runShow decodes the built-in module itself, in place.
void loadSongCopy();

// Once per process: the division table, the start-up's pictures, font and 3D
// scenes (prepareShowPictures), and the panorama tables and zoom size.
void prepareOfflineShow();

// Plays the real timeline offline at framesPerSecond from the song's first
// row: prepares the show, sets the clock to 0 (unset), loads the song copy,
// starts the music, makes the start-up's first tickClock reading and runs
// runTimeline(state). Hooks and fixedMusic are the caller's (fixedMusic is
// normally false here).
struct TimelineState;
void playTimelineOffline(TimelineState& state, int framesPerSecond);

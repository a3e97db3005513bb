#pragma once
// What a frame of the timeline was drawn from: its scene and scene time, the
// timeline's state as the frame found it, and every reading of the clock and
// the music the scene took while drawing, in order. The timeline keeps the
// record of the frame it draws (the last presented one between frames); the
// browser's page hands it to its tests, and tools/framerender draws the same
// frame again from it (--inputs), serving the recorded readings in turn.
//
// A scene reads the clock, the music and the beat counter only through the
// three functions below, which note each reading in the record.

#include <cstddef>

#include "shell/show_text.h"
#include "shell/timeline_state.h"

struct FrameInputs {
    static constexpr int MAX_READINGS = 8;  // the most a scene takes is 3
    int scene = 0;
    int d = 0;
    int start[SCENE_COUNT + 1] = {};  // the timeline's time bases
    int fadeStart = -1;               // its latches before the frame
    int blurStart = -1;
    char title[TITLE_TEXT_SIZE] = {};  // the title's letters before the frame
    int readingCount = 0;
    char readingKind[MAX_READINGS] = {};  // 'p' MusicPosition, 'c' tickClock, 'y' beat counter
    int reading[MAX_READINGS] = {};       // (a MusicPosition is stored as its unsigned bits)
    bool overflow = false;                // more readings than fit: the record cannot replay
};

// The record of the frame being drawn, or of the last one presented.
const FrameInputs& currentFrameInputs();

// Starts the record of the frame about to be drawn at state.scene, state.d.
void beginFrameInputs(const TimelineState& state);

// The scene's readings, each noted in the record: musicPosition(),
// tickClock() and the raw beat counter instrumentAge(instrument) (the scenes
// read SYNC_INSTRUMENT's, through syncReading()).
unsigned readMusicPosition();
int readTickClock();
int readBeatCounter(int instrument);

// The record as one line of text (no newline), for instance
//   "scene 3 d 412 start 0 1 1520 7441 0 0 0 0 0 fade 893 blur -1 title 5175656e66696c20e476 read p805 c8115"
// Returns false if it does not fit into `size` bytes.
bool formatFrameInputs(const FrameInputs& inputs, char* text, size_t size);
// Reads such a line back; false for anything else.
bool parseFrameInputs(const char* text, FrameInputs& inputs);

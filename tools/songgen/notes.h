// Note names and the period table of the tracker format.
#pragma once

#include <string>

constexpr int NOTE_COUNT = 84;
constexpr double AMIGA_CLOCK = 3546836.0;
// Lowest and highest note the compiler writes: C-1 (period 856) to B-3 (113),
// the range every player of the format accepts.
constexpr int FIRST_WRITTEN_NOTE = 24;
constexpr int LAST_WRITTEN_NOTE = 59;

extern const int PERIODS[NOTE_COUNT];

// Tracker note "C-2", "C#2" -> index 0..83 (C-1 = 24, C-2 = 36, C-3 = 48); -1 if not a note.
int parseTrackerNote(const std::string& text);
std::string trackerNoteName(int index);
// Musical pitch "C4", "F#3", "Bb2" -> Hz (A4 = 440); 0 if not a pitch.
double parsePitch(const std::string& text);
// Playback rate of a sample played at that note index.
inline double noteRate(int index) { return AMIGA_CLOCK / PERIODS[index]; }

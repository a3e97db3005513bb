// The song notation: samples, phrases (one channel's rows), patterns (phrases
// placed on channels) and the order list, compiled into pattern cells.
//
//   title ceremony
//   restart 13
//   sample 1 kick kick vol=64 f0=160          slot, id, recipe, parameters
//   phrase beat sample=kick [release=A08]      rows, one token each (release: effect
//                                              put on the empty row before each note):
//     x . . .  x . . .                         . empty, x the sample's home note,
//     C-2 D#2@bass/C20 ./A04 _8                C-2 a note, @id other sample,
//                                              /XYY effect (hex), _N N empty rows
//   pattern verse speed=6
//     0: beat*4                                channel: phrases (@id sample, +N/-N transpose,
//     4: bassline+5 bassline%40                %V volume on plain notes, *R repeat)
//     9: _3 lead%20 cut                        "cut": may run past row 63 (echoes)
//     at 63 D00                                a command on a row (any free channel)
//   order intro verse verse ...
#pragma once

#include "sample_recipes.h"

#include <array>
#include <string>
#include <vector>

constexpr int CHANNELS = 10;
constexpr int ROWS = 64;
constexpr int SAMPLE_SLOTS = 31;

struct Cell {
    int note = -1;      // note index, -1 for none
    int sample = 0;     // 0 = none
    int fx = 0;         // command 0..15
    int param = 0;      // 0..255
    bool hasFx = false;
};

using PatternRows = std::array<std::array<Cell, CHANNELS>, ROWS>;

struct CompiledPattern {
    std::string name;
    PatternRows rows{};
};

struct Song {
    std::string title;
    int restart = 0;
    std::vector<SampleSpec> samples;          // by slot, any order
    std::vector<CompiledPattern> patterns;    // numbered in order of first play
    std::vector<int> orders;                  // pattern numbers
    std::vector<std::string> warnings;
};

// Parses and compiles the song text. On failure returns false with
// "line N: message" in error.
bool compileSong(const std::string& text, Song& song, std::string& error);

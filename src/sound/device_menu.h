#pragma once
// The sound-device answer: built in as "1" (8-bit SDL audio); only an answer
// starting with '2' shows the menu and reads a new answer from the console.

#include <cstdio>

constexpr int DEVICE_ANSWER_SIZE = 100;

enum SoundMode { SOUND_SILENT = 0, SOUND_8BIT = 1, SOUND_16BIT = 2 };

// The answer buffer, "1" at start; the menu overwrites it.
extern char SOUND_DEVICE_ANSWER[DEVICE_ANSWER_SIZE];

// When answer starts with '2': writes the menu to out and reads one word of at
// most 99 characters from in into answer. Returns the sound mode the answer
// names, or -1 for any other answer.
int chooseSoundMode(char* answer, FILE* in, FILE* out);

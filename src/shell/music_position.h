#pragma once
// MusicPosition: where the music is, order position x 100 + row, compared as
// an unsigned number. Before the first row it is -37 (4,294,967,259).

// Reads the replay engine's position without a lock (from any thread).
unsigned musicPosition();

// The replay engine's instrumentTicks entry of an instrument (0..31): replay
// ticks since a played cell last named it, 999999 until then, -1 on the tick
// of a strike. Read without a lock.
int instrumentAge(int instrument);

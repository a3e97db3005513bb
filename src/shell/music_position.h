#pragma once
// MusicPosition: where the music is, order position x 100 + row, compared as
// an unsigned number. Before the first row it is -37 (4,294,967,259).

// Reads the replay engine's position without a lock (from any thread).
unsigned musicPosition();

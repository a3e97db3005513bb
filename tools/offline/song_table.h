#pragma once
// The built-in song as the timeline reads it: the MusicPosition and the beat
// counter (instrument 6) after every replay tick, played once through a copy
// of the module.

#include <cstdint>
#include <vector>

struct SongTable {
    std::vector<uint32_t> position;  // after tick k (k = 0 plays at song time 0)
    std::vector<int> beat;           // instrumentTicks[6] after tick k
    long freezeTick = -1;            // the first tick on which the song stands frozen
};

// Built on first use (it replays the whole song without mixing: well under a
// second) and kept. Leaves the replay engine where the song ended.
const SongTable& songTable();

// The readings at songMicros of song time: those after the last tick played by
// then; before the first tick, the engine's values before the first row.
uint32_t songPositionAt(int64_t songMicros);
int songBeatAt(int64_t songMicros);

// Song time (microseconds) of the first tick whose position passes `last`
// (the start of the following scene), or -1 if the song never passes it.
int64_t songMicrosPast(uint32_t last);

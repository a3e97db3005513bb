/*
 * Replays the built-in song once, tick by tick without mixing, and keeps the MusicPosition and
 * beat reading after each tick. Lookups map song time to the last tick played through
 * songTicksDue, the same rule the offline clock's music follows.
 */
#include "song_table.h"

#include <algorithm>

#include "offline_show.h"
#include "shell/timeline.h"
#include "sound/music_feed.h"
#include "sound/player.h"

namespace {

SongTable build()
{
    SongTable table;
    loadSongCopy();
    // Play until the song freezes, then two seconds more of standing still.
    long extra = -1;
    // Ends 88 ticks after the freeze (two seconds at 44100 Hz and 1000 samples per tick), or after
    // an hour of ticks if the song never freezes.
    for (long k = 0; extra != 0 && k < 60L * 60 * OUTPUT_RATE / TICK_SAMPLES; ++k) {
        playerTick();
        updateInstrumentTicks();
        table.position.push_back(playerPosition());
        table.beat.push_back(instrumentTicks[SYNC_INSTRUMENT].load(std::memory_order_relaxed));
        if (extra > 0)
            --extra;
        if (player.speed == 0 && table.freezeTick < 0) {
            table.freezeTick = k;
            extra = 2 * OUTPUT_RATE / TICK_SAMPLES;
        }
    }
    return table;
}

long tickAt(int64_t songMicros)
{
    return songTicksDue(songMicros) - 1;  // -1 before the first tick
}

}  // namespace

const SongTable& songTable()
{
    static const SongTable table = build();
    return table;
}

uint32_t songPositionAt(int64_t songMicros)
{
    const SongTable& t = songTable();
    long k = tickAt(songMicros);
    if (k < 0)
        return uint32_t(-37);
    // Times past the last recorded tick read the last entry.
    return t.position[size_t(std::min<long>(k, long(t.position.size()) - 1))];
}

int songBeatAt(int64_t songMicros)
{
    const SongTable& t = songTable();
    long k = tickAt(songMicros);
    if (k < 0)
        return INSTRUMENT_TICKS_UNSET;
    return t.beat[size_t(std::min<long>(k, long(t.beat.size()) - 1))];
}

int64_t songMicrosPast(uint32_t last)
{
    const SongTable& t = songTable();
    // Rounded up so that songTicksDue counts tick k as played: k = 1 gives 22676 microseconds.
    for (size_t k = 0; k < t.position.size(); ++k)
        if (t.position[k] > last)
            // The first instant at which tick k has played.
            return (int64_t(k) * TICK_SAMPLES * 1000000 + OUTPUT_RATE - 1) / OUTPUT_RATE;
    return -1;
}

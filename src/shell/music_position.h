#pragma once
// MusicPosition: where the music is, order position x 100 + row, compared as
// an unsigned number. Before the first row it is -37 (4,294,967,259).

// Reads the replay engine's position without a lock (from any thread).
unsigned musicPosition();

// The replay engine's instrumentTicks entry of an instrument (0..31): replay
// ticks since a played cell last named it, 999999 until then, -1 on the tick
// of a strike. Read without a lock.
int instrumentAge(int instrument);

// The TickClock reading at which the music passed lastPosition (reached a
// MusicPosition beyond it): where a scene's time base starts when the music
// ends the scene before it. On the desktop the frame loop sees the music pass
// within a frame and this is a fresh reading; in a browser, where a stalled
// page may see it late, it is the reading of the moment the music passing it
// was heard.
int tickWhenMusicPassed(unsigned lastPosition);

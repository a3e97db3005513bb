#pragma once
// TickClock: wall-clock time in 1/70-second ticks, rounded half up, counted
// from the whole second of the first reading.

// A source of wall-clock time: whole seconds and microseconds.
using ClockSource = void (*)(long* seconds, long* microseconds);

// Ticks since the origin; the first call fixes the origin and returns 0.
int tickClock();

// Replaces the time source (nullptr restores gettimeofday) and unsets the
// origin, so the next reading is a first reading again. For tests and for
// tools that play the show on a clock of their own.
void setClockSource(ClockSource source);

// The tick count for a reading of (seconds, microseconds) against an origin in
// whole seconds: trunc(((seconds - origin) * 1e6 + microseconds) * 7.000000000000001e-05 + 0.5).
int ticksSinceOrigin(long origin, long seconds, long microseconds);

#pragma once
// The show's clocks in a web browser (show_clock_web.cpp): the TickClock, the
// MusicPosition and the instrument counters follow the sound as it is heard.

// Fixes the moment every reading refers to until the next call: the sample
// heard at performanceMs (a performance.now() time), which the display makes
// the middle of the next frame's time on screen. Before the first call the
// readings follow the sound heard at the moment of reading.
void showMomentAt(double performanceMs);

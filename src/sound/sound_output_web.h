#pragma once
// What the browser's sound device (sound_device_web.cpp) tells the show's
// clocks: the music is mixed ahead of what is heard, and the replay state of
// every tick is kept by the sample its sound starts at.

#include <cstdint>

#include "sound/replay_history.h"

// The song's sample (0 = the first tick's first sample) reaching the listener
// at a moment of the page's clock (performance.now(), milliseconds): from the
// output's clock and its reported latency; negative before the sound begins;
// held still while the output has nothing to play. Without sound (the silent
// device) the song's time since the music clock started.
int64_t heardSampleAt(double performanceMs);

// The replay states by sample, since the music clock started.
const ReplayHistory& musicHistory();

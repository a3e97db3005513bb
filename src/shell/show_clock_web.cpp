// The show's clocks in a web browser. The music is mixed well ahead of what is
// heard (sound/sound_device_web.cpp), so the engine's own state runs ahead of
// the sound; these readings take the replay state recorded for the sample
// being heard, and the TickClock counts the song's samples as they are heard,
// so the picture's motion stays with the music after any stall of the page.
// Every reading of one frame refers to the same moment: the middle of the
// frame's time on screen, fixed by the display before the frame is drawn.

#include "shell/show_clock_web.h"

#include <emscripten.h>

#include "shell/music_position.h"
#include "shell/tick_clock.h"
#include "sound/music_feed.h"
#include "sound/sound_output_web.h"

namespace {

bool momentFixed = false;
int64_t momentSample = INT64_MIN;  // the sample the readings refer to; it never goes back
long clockOrigin = -1;             // whole seconds of song time; -1 until the first reading

int64_t readingSample()
{
    if (!momentFixed) {
        const int64_t heard = heardSampleAt(emscripten_get_now());
        if (heard > momentSample)
            momentSample = heard;
    }
    return momentSample;
}

const ReplayMoment& heardMoment()
{
    return replayMomentAt(musicHistory(), readingSample());
}

// The TickClock at a sample of the song: its time as seconds and microseconds.
int ticksAtSample(int64_t sample)
{
    const int64_t micros = sample > 0 ? sample * 1000000 / OUTPUT_RATE : 0;
    const long seconds = long(micros / 1000000);
    const long microseconds = long(micros % 1000000);
    if (clockOrigin == -1) {
        clockOrigin = seconds;
        return 0;
    }
    return ticksSinceOrigin(clockOrigin, seconds, microseconds);
}

}  // namespace

void showMomentAt(double performanceMs)
{
    const int64_t heard = heardSampleAt(performanceMs);
    if (heard > momentSample)
        momentSample = heard;
    momentFixed = true;
}

int tickClock()
{
    return ticksAtSample(readingSample());
}

unsigned musicPosition()
{
    return heardMoment().position;
}

int instrumentAge(int instrument)
{
    return heardMoment().instrumentTicks[instrument];
}

int tickWhenMusicPassed(unsigned lastPosition)
{
    const int64_t sample = samplePastPosition(musicHistory(), lastPosition);
    if (sample < 0 || sample > readingSample() || clockOrigin == -1)
        return tickClock();
    return ticksAtSample(sample);
}

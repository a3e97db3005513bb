#include "sound/music_feed.h"

#include "sound/mixer.h"
#include "sound/player.h"

namespace {

void engineTick()
{
    playerTick();
    updateInstrumentTicks();
}

}  // namespace

const MusicSteps ENGINE_STEPS = {engineTick, mixBlock};

void feedMusic(MusicFeed& feed, uint8_t* stream, int samples, int format, const MusicSteps& steps)
{
    const int bytesPerSample = mixBytesPerSample(format);
    int done = 0;
    if (feed.pending > 0) {
        // The last tick's remainder; a buffer shorter than it takes what fits.
        done = feed.pending < samples ? feed.pending : samples;
        steps.mix(stream, done, format);
        feed.pending -= done;
        if (feed.pending > 0)
            return;
    }
    while (done + TICK_SAMPLES <= samples) {
        steps.tick();
        steps.mix(stream + done * bytesPerSample, TICK_SAMPLES, format);
        done += TICK_SAMPLES;
    }
    // The next tick starts here; whatever of it does not fit waits for the next buffer
    // (on an exact fit it mixes nothing now and all of its samples next time).
    steps.tick();
    steps.mix(stream + done * bytesPerSample, samples - done, format);
    feed.pending = done + TICK_SAMPLES - samples;
}

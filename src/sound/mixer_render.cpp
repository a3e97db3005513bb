// The mixer's render side: hand-over of the control records, the voice loop
// and the conversion to 8-bit or 16-bit output.

#include <cstring>

#include "sound/mixer.h"

namespace {

int32_t accumulators[MIXER_ACCUMULATORS];

// Takes the control records over into the rendered voices. A voice keeps its
// own position unless a restart is waiting, and its own step unless a new
// period is waiting.
void handOver()
{
    for (int c = 0; c < mixer.channelCount; ++c) {
        MixerVoice& control = mixer.control[c];
        MixerVoice& voice = mixer.voices[c];
        uint32_t position = voice.position;
        uint32_t positionFraction = voice.positionFraction;
        uint32_t step = voice.step;
        uint32_t stepFraction = voice.stepFraction;
        uint32_t stopped = voice.stopped;
        if (control.restartFlag) {
            position = control.position;
            positionFraction = control.positionFraction;
            stopped = 0;
            control.restartFlag = 0;
        }
        if (control.periodFlag) {
            step = control.step;
            stepFraction = control.stepFraction;
            control.periodFlag = 0;
        }
        voice = control;
        voice.position = position;
        voice.positionFraction = positionFraction;
        voice.step = step;
        voice.stepFraction = stepFraction;
        voice.stopped = stopped;
    }
}

// Adds count samples of one voice into acc. The position is 32.32 fixed point
// (whole bytes in the high word). The block is cut where the next advance
// would pass the loop end (looping) or the sample end (one-shot), so the inner
// loop runs without a test per sample.
void renderVoice(MixerVoice& v, int32_t* acc, int count, int32_t gain)
{
    const int8_t* data = v.data;
    const uint64_t step = (uint64_t(v.step) << 32) | v.stepFraction;
    uint64_t position = (uint64_t(v.position) << 32) | v.positionFraction;
    // The first position that needs the test: past the repeat end, or at the length.
    const uint64_t limit = v.loop ? (uint64_t(v.repeatEnd) + 1) << 32 : uint64_t(v.length) << 32;
    int i = 0;
    while (i < count) {
        int run = count - i;
        if (position >= limit) {
            run = 0;
        } else if (step != 0) {
            uint64_t room = (limit - 1 - position) / step;  // advances that stay below the limit
            if (room < uint64_t(run))
                run = int(room);
        }
        int32_t* out = acc + i;
        for (int j = 0; j < run; ++j) {
            position += step;
            out[j] += data[position >> 32] * gain;
        }
        i += run;
        if (i == count)
            break;
        position += step;  // this advance reaches the limit
        if (!v.loop) {
            v.stopped = 1;
            break;
        }
        position = (uint64_t(v.repeatStart + 1) << 32) | (position & 0xFFFFFFFFu);
        acc[i++] += data[position >> 32] * gain;
    }
    v.position = uint32_t(position >> 32);
    v.positionFraction = uint32_t(position);
}

void renderPass(uint8_t* out, int count, int format)
{
    std::memset(accumulators, 0, sizeof(int32_t) * size_t(count));
    for (int c = 0; c < mixer.channelCount; ++c) {
        MixerVoice& v = mixer.voices[c];
        if (v.length == 0 || v.volume == 0 || v.stopped)
            continue;
        renderVoice(v, accumulators, count, voiceGain(v.volume, mixer.amplification));
    }
    if (format == MIX_8_BIT) {
        for (int i = 0; i < count; ++i) {
            int32_t a = accumulators[i] >> 9;
            a = a < -128 ? -128 : a > 127 ? 127 : a;
            out[i] = uint8_t(a + 128);
        }
        return;
    }
    // The fine output keeps the eight bits below the 8-bit output's: the sum
    // shifted by 1 instead of 9, so its high byte (shifted by 9, limited as
    // the 8-bit output is) is that output's signed value exactly.
    const int shift = format == MIX_16_BIT_FINE ? 1 : 0;
    int16_t* samples = reinterpret_cast<int16_t*>(out);
    for (int i = 0; i < count; ++i) {
        int32_t a = accumulators[i] >> shift;
        a = a < -32768 ? -32768 : a > 32767 ? 32767 : a;
        int16_t s = int16_t(a);
        std::memcpy(samples + i, &s, sizeof s);  // the stream need not be aligned
    }
}

}  // namespace

void mixBlock(uint8_t* out, int count, int format)
{
    handOver();
    while (count > 0) {
        int pass = count < MIXER_ACCUMULATORS ? count : MIXER_ACCUMULATORS;
        renderPass(out, pass, format);
        out += mixBytesPerSample(format) * pass;
        count -= pass;
    }
}

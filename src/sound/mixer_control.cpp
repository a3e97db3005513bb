// The mixer's control side: initialisation and the nine VoiceControl
// operations, which only write the selected channel's control record.

#include <cmath>
#include <cstring>

#include "sound/mixer.h"

MixerState mixer = {
    44100,  // output rate until initMixer
    63,     // amplification until the device sets it
    4,      // channel count until a module is loaded
    0, {}, {}, {}};

namespace {

MixerVoice& selectedControl()
{
    return mixer.control[mixer.selected];
}

int uploadSample(int sample, const int8_t* data, uint32_t length, uint32_t repeatStart,
                 uint32_t repeatEnd, uint32_t loop)
{
    if (sample < 0 || sample >= MIXER_SAMPLES)
        return 0;
    mixer.samples[sample] = {data, length, repeatStart, repeatEnd, loop};
    return 1;
}

void setPeriod(int32_t period)
{
    MixerVoice& v = selectedControl();
    periodToStep(period, mixer.outputRate, &v.step, &v.stepFraction);
    v.periodFlag = 1;
}

void setVolume(int32_t volume)
{
    selectedControl().volume = volume;
}

void setChannelCount(int count)
{
    mixer.channelCount = count < 0 ? 0 : count > MIXER_CHANNELS ? MIXER_CHANNELS : count;
}

void setSample(int sample)
{
    if (sample < 0 || sample >= MIXER_SAMPLES)
        return;
    const MixerSample& s = mixer.samples[sample];
    MixerVoice& v = selectedControl();
    v.data = s.data;
    v.length = s.length;
    v.repeatStart = s.repeatStart;
    v.repeatEnd = s.repeatEnd;
    v.loop = s.loop;
    v.sample = uint32_t(sample);
}

void selectChannel(int channel)
{
    mixer.selected = channel & (MIXER_CHANNELS - 1);
}

void setAmplification(int32_t amplification)
{
    mixer.amplification = amplification > MAX_AMPLIFICATION ? MAX_AMPLIFICATION : amplification;
}

void startAt(uint32_t offset)
{
    MixerVoice& v = selectedControl();
    if (offset > v.repeatEnd)
        v.loop = 0;  // started past the loop: plays to the end until the next setSample
    if (offset < v.length) {
        v.position = offset;
        v.positionFraction = 0;
        v.restartFlag = 1;
    }
}

void setPan(int pan)
{
    selectedControl().pan = pan;
}

void clearVoice(MixerVoice& v)
{
    v = MixerVoice{};
    v.pan = 127;
    v.periodFlag = 1;
    v.restartFlag = 1;
}

}  // namespace

const VoiceControl MIXER_VOICE_CONTROL = {
    uploadSample, setPeriod, setVolume, setChannelCount, setSample,
    selectChannel, setAmplification, startAt, setPan,
};

const VoiceControl* activeVoiceControl = &MIXER_VOICE_CONTROL;

void installVoiceControl(const VoiceControl* table)
{
    activeVoiceControl = table ? table : &MIXER_VOICE_CONTROL;
}

void initMixer(int32_t rate)
{
    mixer.outputRate = rate;
    mixer.selected = 0;
    // Lengths are cleared too: a record keeping a length with no data would be
    // read from a null address on the next setVolume.
    for (int c = 0; c < MIXER_CHANNELS; ++c) {
        clearVoice(mixer.control[c]);
        clearVoice(mixer.voices[c]);
    }
    for (MixerSample& s : mixer.samples)
        s = MixerSample{};
}

void periodToStep(int32_t period, int32_t rate, uint32_t* step, uint32_t* stepFraction)
{
    // A period below 0 (vibrato under the highest notes) is taken as 0: the
    // voice holds its position instead of running backwards through memory.
    if (period <= 0 || rate <= 0) {
        *step = 0;
        *stepFraction = 0;
        return;
    }
    double whole;
    double s = double(AMIGA_CLOCK) / (double(period) * double(rate));
    double fraction = std::modf(s, &whole);
    *step = uint32_t((AMIGA_CLOCK / period) / rate);
    *stepFraction = uint32_t(fraction * 16777216.0) << 8;  // 24 bits of fraction
}

int32_t voiceGain(int32_t volume, int32_t amplification)
{
    return ((volume * amplification * 255) >> 7) / 63;
}

/*
 * Records each VoiceControl call the loader and player make into the global logs: every op except
 * select appends a VoiceCall tagged with the channel last passed to select, while select only
 * changes that channel. Uploads also keep their arguments in voiceUploads and report success.
 * RecordVoices clears both logs, installs the recorder and removes it on destruction, so a test
 * holds one across its body, and callsFor then filters the log by op and channel in call order.
 */
#include "voice_recorder.h"

std::vector<VoiceCall> voiceCalls;
std::vector<Upload> voiceUploads;

namespace {

// Reset to 0 by RecordVoices, so calls made before any select are logged against channel 0.
int selected = 0;

int upload(int sample, const int8_t* data, uint32_t length, uint32_t repeatStart, uint32_t repeatEnd,
           uint32_t loop)
{
    voiceUploads.push_back({sample, data, length, repeatStart, repeatEnd, loop});
    voiceCalls.push_back({"upload", sample, length});
    return 1;
}
void period(int32_t p) { voiceCalls.push_back({"period", selected, p}); }
void volume(int32_t v) { voiceCalls.push_back({"volume", selected, v}); }
// Channel count and amplification are not per channel, so they are logged under channel 0 whatever
// is selected.
void channels(int n) { voiceCalls.push_back({"channels", 0, n}); }
void sampleOp(int s) { voiceCalls.push_back({"sample", selected, s}); }
void select(int c) { selected = c; }
void amplification(int32_t a) { voiceCalls.push_back({"amplification", 0, a}); }
void start(uint32_t o) { voiceCalls.push_back({"start", selected, o}); }
void pan(int p) { voiceCalls.push_back({"pan", selected, p}); }

}  // namespace

const VoiceControl RECORDING_VOICE_CONTROL = {upload, period, volume, channels, sampleOp,
                                              select, amplification, start, pan};

std::vector<int64_t> callsFor(const std::string& op, int channel)
{
    std::vector<int64_t> values;
    for (const VoiceCall& c : voiceCalls)
        if (c.op == op && c.channel == channel)
            values.push_back(c.value);
    return values;
}

RecordVoices::RecordVoices()
{
    voiceCalls.clear();
    voiceUploads.clear();
    selected = 0;
    installVoiceControl(&RECORDING_VOICE_CONTROL);
}

RecordVoices::~RecordVoices()
{
    installVoiceControl(nullptr);
}

#pragma once
// A VoiceControl that records every call the loader and the player make, so a
// test can see what reached the mixer, channel by channel.

#include <cstdint>
#include <string>
#include <vector>

#include "sound/voice_control.h"

struct VoiceCall {
    std::string op;  // "period", "volume", "sample", "start", "pan", "upload", "channels"
    int channel;     // selected channel (upload: the sample number)
    int64_t value;
    bool operator==(const VoiceCall&) const = default;
};

struct Upload {
    int sample;
    const int8_t* data;
    uint32_t length, repeatStart, repeatEnd, loop;
};

extern std::vector<VoiceCall> voiceCalls;
extern std::vector<Upload> voiceUploads;
extern const VoiceControl RECORDING_VOICE_CONTROL;

// Calls of one kind for one channel, in order.
std::vector<int64_t> callsFor(const std::string& op, int channel);

// Installs the recorder (and clears it) for the life of the object.
struct RecordVoices {
    RecordVoices();
    ~RecordVoices();
};

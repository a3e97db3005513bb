#pragma once
// The loaded module: sample headers, order list, channel count and the
// addresses of the decoded patterns inside the module image, which is decoded
// in place and must stay in memory, writable, for the whole run.

#include <cstddef>
#include <cstdint>

constexpr int MODULE_SAMPLES = 32;        // sample numbers 1 to 31; entry 0 stays empty
constexpr int ORDER_LIST_LENGTH = 128;
constexpr int PATTERN_ROWS = 64;
constexpr int MODULE_MAX_CHANNELS = 32;
constexpr size_t MODULE_HEADER_SIZE = 1084;  // up to and including the signature
// The image must be followed by this many readable bytes: a loop that ends at
// the last sample's end reads one byte past it.
constexpr size_t MODULE_IMAGE_PADDING = 1;

struct ModuleSample {
    uint32_t length;        // bytes
    uint8_t finetune;       // 0 to 15, the PERIOD_TABLE row
    uint32_t volume;        // 0 to 64
    uint32_t repeatStart;   // bytes
    uint32_t repeatLength;  // bytes
};

// One decoded pattern cell, rewritten in place over the raw 4 bytes.
struct PatternCell {
    uint8_t instrument;  // 0: none
    uint8_t note;        // 0 to 83, or NO_NOTE
    uint8_t command;     // 0 to 15
    uint8_t parameter;
};
static_assert(sizeof(PatternCell) == 4);

struct ModuleSignature {
    char text[5];
    int channels;  // 0 ends the table
};

extern const ModuleSignature MODULE_SIGNATURES[];

struct LoadedModule {
    int channelCount;
    uint8_t songLength;  // limited to the order list's 128 entries
    uint32_t restartPosition;
    uint8_t orderList[ORDER_LIST_LENGTH];
    uint8_t highestPattern;
    PatternCell* patternStart[256];
    ModuleSample samples[MODULE_SAMPLES];
};

extern LoadedModule loadedModule;

// The text of the last load failure ("" until one happens).
extern const char* moduleError;

// Reads the module image of size bytes in place: sample headers, order list,
// channel count from the signature; decodes every pattern cell and registers
// the samples and the channel count through the installed VoiceControl.
// Returns 1 on success, 0 (with moduleError set) for an unknown signature or an
// image too short for what its header implies.
int pt_takemod(uint8_t* image, size_t size);

// The note index for an Amiga period: the first entry of the finetune-0 row
// that the period reaches, or NO_NOTE.
uint8_t noteForPeriod(unsigned period);

// The instrument sounds: each recipe synthesizes one 8-bit sample from a few
// named parameters given in the song text (sample lines).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SampleSpec {
    int slot = 0;                                 // 1..31
    std::string name;                             // written into the header
    std::string recipe;                           // kick, snare, pad, ...
    std::map<std::string, std::string> params;    // key=value pairs
    int line = 0;                                 // in the song text
};

struct SampleData {
    std::string name;
    std::vector<int8_t> pcm;      // even length; starts at 0; one-shots end at 0
    int volume = 64;              // default volume 0..64
    uint32_t loopStart = 0;       // bytes, even
    uint32_t loopLength = 0;      // bytes, even; 0 = one-shot
    int homeNote = 36;            // note index at which the sample plays at its own rate
};

// Synthesizes spec into out. Returns false and sets error on an unknown recipe
// or a bad parameter.
bool synthesizeSample(const SampleSpec& spec, SampleData& out, std::string& error);

// Note index at which the sample plays at its own rate ("home=" or the
// recipe's default); -1 for an unknown recipe or a bad note.
int sampleHomeNote(const SampleSpec& spec);

// Names of all recipes, for messages.
std::vector<std::string> recipeNames();

// Writes a compiled song and its samples as a tracker module: 31 sample
// headers, order list, the "10CH" signature, patterns and 8-bit sample data.
#pragma once

#include "sample_recipes.h"
#include "song_text.h"

#include <cstdint>
#include <vector>

// samples has 32 entries indexed by slot (entry 0 and unused slots empty).
std::vector<uint8_t> writeModule(const Song& song, const std::vector<SampleData>& samples);

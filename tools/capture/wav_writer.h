#pragma once
// A mono 44100 Hz PCM WAV file written as the samples come: 8-bit unsigned
// (as the show plays) or 16-bit signed. The header's sizes are filled in when
// the file is finished. Every write is checked; the first failure is kept as a
// message naming the file and the system's reason.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct WavWriter {
    FILE* file = nullptr;
    std::string path;
    int bits = 8;
    uint64_t dataBytes = 0;
    bool streamed = false;  // a pipe or a device: the header cannot be revisited
    std::string error;  // empty until something failed
};

// Creates (or truncates) the file and writes a header for an empty file; into a
// pipe or a device, one with the largest sizes, as streamed WAV files have.
bool openWav(WavWriter& wav, const std::string& path, int bits);
// Appends sample bytes (count bytes: samples x bits / 8).
bool appendWav(WavWriter& wav, const void* bytes, size_t count);
// Writes the final sizes, flushes and closes; false if anything failed on the way.
bool finishWav(WavWriter& wav);
// Closes without finishing (the caller removes the file).
void closeWav(WavWriter& wav);

// The 44-byte header of a file with dataBytes bytes of samples.
void wavHeader(uint8_t header[44], int bits, uint32_t dataBytes);

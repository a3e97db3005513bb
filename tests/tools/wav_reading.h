#pragma once
// Reads the WAV files the sound tools write (PCM, 44-byte header): the format
// and the data chunk's bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "capture_test_support.h"

struct WavData {
    bool valid = false;
    int bits = 0;
    int rate = 0;
    int channels = 0;
    std::string samples;  // the data chunk
};

inline WavData readWavData(const std::string& path)
{
    WavData w;
    const std::string b = readFile(path);
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0)
        return w;
    auto u16 = [&](size_t i) { return uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8; };
    auto u32 = [&](size_t i) { return u16(i) | u16(i + 2) << 16; };
    w.channels = int(u16(22));
    w.rate = int(u32(24));
    w.bits = int(u16(34));
    w.samples = b.substr(44, u32(40));
    w.valid = w.samples.size() == u32(40);
    return w;
}

// 16-bit little-endian samples as numbers.
inline std::vector<int16_t> wavSamples16(const WavData& w)
{
    std::vector<int16_t> v(w.samples.size() / 2);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(uint16_t(uint8_t(w.samples[2 * i]) | uint8_t(w.samples[2 * i + 1]) << 8));
    return v;
}

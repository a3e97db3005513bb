// modrender: plays a module file through the show's engine the way the audio
// callback does (2048-sample buffers, one replay tick per 1000 samples,
// 44100 Hz mono) and writes the result as a WAV file, 8-bit or 16-bit. It
// stops when the song freezes (speed 0) or after the given time, and can print
// the MusicPosition against time.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound/mixer.h"
#include "sound/module.h"
#include "sound/music_feed.h"
#include "sound/player.h"

namespace {

void usage()
{
    std::fputs(
        "usage: modrender [-o out.wav] [-b 8|16] [-t seconds] [-p] module.mod\n"
        "  -o FILE   write the audio as WAV (44100 Hz mono)\n"
        "  -b BITS   8 (unsigned, as the show plays it; default) or 16 (signed)\n"
        "  -t SECS   stop after this much audio (default 600); the song's freeze\n"
        "            (speed 0) stops it earlier\n"
        "  -p        print 'seconds position order row' on standard output\n"
        "            whenever the MusicPosition changes\n",
        stderr);
}

bool readFile(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void put16(FILE* f, uint32_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put32(FILE* f, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void writeWavHeader(FILE* f, uint32_t dataBytes, int bits)
{
    uint32_t bytesPerSample = uint32_t(bits / 8);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, OUTPUT_RATE);
    put32(f, OUTPUT_RATE * bytesPerSample);
    put16(f, bytesPerSample);
    put16(f, uint32_t(bits));
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
}

// Printing the position after every tick.
long long ticksPlayed = 0;
uint32_t lastPosition = 0;
bool printPositions = false;

void tickAndReport()
{
    ENGINE_STEPS.tick();
    ++ticksPlayed;
    uint32_t position = playerPosition();
    if (printPositions && (ticksPlayed == 1 || position != lastPosition)) {
        double seconds = double(ticksPlayed - 1) * TICK_SAMPLES / OUTPUT_RATE;
        std::printf("%9.4f %10u %4d %3d\n", seconds, position, player.order.load(), player.row.load());
    }
    lastPosition = position;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* output = nullptr;
    const char* input = nullptr;
    int bits = 8;
    double seconds = 600;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "-b" && i + 1 < argc) {
            bits = std::atoi(argv[++i]);
        } else if (a == "-t" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "-p") {
            printPositions = true;
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (a[0] != '-' && !input) {
            input = argv[i];
        } else {
            usage();
            return 2;
        }
    }
    if (!input || (bits != 8 && bits != 16) || !(seconds > 0)) {
        usage();
        return 2;
    }

    std::vector<uint8_t> image;
    if (!readFile(input, image)) {
        std::fprintf(stderr, "modrender: cannot read %s: %s\n", input, std::strerror(errno));
        return 1;
    }
    size_t imageSize = image.size();
    image.resize(imageSize + MODULE_IMAGE_PADDING + 63, 0);

    // The same set-up as the SDL device: mixer at 44100 Hz, amplification 64.
    installVoiceControl(nullptr);
    initMixer(OUTPUT_RATE);
    MIXER_VOICE_CONTROL.setAmplification(64);
    if (!loadAndStartModule(image.data(), imageSize)) {
        std::fprintf(stderr, "modrender: %s: %s\n", input, moduleError);
        return 1;
    }

    FILE* wav = nullptr;
    if (output) {
        wav = std::fopen(output, "wb");
        if (!wav) {
            std::fprintf(stderr, "modrender: cannot write %s: %s\n", output, std::strerror(errno));
            return 1;
        }
        writeWavHeader(wav, 0, bits);
    }

    const int sixteenBit = bits == 16 ? 1 : 0;
    const MusicSteps steps = {tickAndReport, ENGINE_STEPS.mix};
    const long long limit = (long long)(seconds * OUTPUT_RATE);
    std::vector<uint8_t> buffer(BUFFER_SAMPLES * 2);
    MusicFeed feed;
    long long samples = 0;
    bool frozen = false;
    while (samples < limit && !frozen) {
        feedMusic(feed, buffer.data(), BUFFER_SAMPLES, sixteenBit, steps);
        frozen = player.speed == 0;
        long long keep = limit - samples < BUFFER_SAMPLES ? limit - samples : BUFFER_SAMPLES;
        if (wav)
            std::fwrite(buffer.data(), size_t(keep) * (sixteenBit ? 2 : 1), 1, wav);
        samples += keep;
    }

    if (wav) {
        uint32_t dataBytes = uint32_t(samples * (sixteenBit ? 2 : 1));
        std::fseek(wav, 0, SEEK_SET);
        writeWavHeader(wav, dataBytes, bits);
        if (std::fclose(wav) != 0) {
            std::fprintf(stderr, "modrender: error writing %s\n", output);
            return 1;
        }
    }
    std::fprintf(stderr, "modrender: %.2f s of audio, %lld ticks%s\n", double(samples) / OUTPUT_RATE,
                 ticksPlayed, frozen ? ", stopped where the song freezes" : "");
    return 0;
}

// modrender: plays a module file through the show's engine the way the audio
// callback does (2048-sample buffers, one replay tick per 1000 samples,
// 44100 Hz mono) and writes the result as a WAV file: 8-bit as the show plays
// it, or 16-bit, the same sound with eight finer bits. It stops where the song
// ends (a row played again in the pass, after the given number of passes),
// where it freezes (speed 0), or after the given time, and says which; it can
// print the MusicPosition against time.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "song_end.h"
#include "sound/mixer.h"
#include "sound/module.h"
#include "sound/music_feed.h"
#include "sound/player.h"
#include "wav_writer.h"

namespace {

constexpr int EXIT_FAILED = 1, EXIT_USAGE = 2, EXIT_INTERRUPTED = 130;

void usage(FILE* to)
{
    std::fputs(
        "usage: modrender [-o out.wav] [-b 8|16] [-t seconds] [--loops N] [-p] module.mod\n"
        "  -o FILE     write the audio as WAV (44100 Hz mono)\n"
        "  -b BITS     8 (unsigned, as the show plays it; default) or 16 (signed: the\n"
        "              same sound with eight finer bits; high byte + 128 = the 8-bit byte)\n"
        "  --loops N   play the song N times (default 1): a pass ends where playing\n"
        "              reaches a row it has already played in that pass\n"
        "  -t SECS     stop after this much audio at the latest (default 600); the\n"
        "              song's freeze (speed 0) also stops it\n"
        "  -p          print 'seconds position order row' on standard output\n"
        "              whenever the MusicPosition changes\n",
        to);
}

int badArguments(const std::string& message)
{
    std::fprintf(stderr, "modrender: %s\n", message.c_str());
    usage(stderr);
    return EXIT_USAGE;
}

volatile std::sig_atomic_t interrupted = 0;

void onSignal(int)
{
    interrupted = 1;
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
    const int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    errno = error;
    return error == 0;
}

// The replay ticks, watched for the song's end and, with -p, reported.
struct Run {
    long long ticksPlayed = 0;
    uint32_t lastPosition = 0;
    bool printPositions = false;
    SongEndWatch end;
    long long endSample = -1;  // where the song ended, once it has
};

Run run;

void tickAndWatch()
{
    beforeTick(run.end);
    ENGINE_STEPS.tick();
    ++run.ticksPlayed;
    if (songEndAfterTick(run.end))
        run.endSample = (run.ticksPlayed - 1) * TICK_SAMPLES;
    const uint32_t position = playerPosition();
    if (run.printPositions && run.endSample < 0 && (run.ticksPlayed == 1 || position != run.lastPosition)) {
        const double seconds = double(run.ticksPlayed - 1) * TICK_SAMPLES / OUTPUT_RATE;
        std::printf("%9.4f %10u %4d %3d\n", seconds, position, player.order.load(), player.row.load());
    }
    run.lastPosition = position;
}

bool parseWhole(const char* text, long low, long high, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || errno || v < low || v > high)
        return false;
    value = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* output = nullptr;
    const char* input = nullptr;
    int bits = 8;
    int loops = 1;
    double seconds = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "-o" && hasValue) {
            output = argv[++i];
        } else if (a == "-b" && hasValue) {
            if (!parseWhole(argv[++i], 8, 16, bits) || (bits != 8 && bits != 16))
                return badArguments("-b takes 8 or 16");
        } else if (a == "-t" && hasValue) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!*argv[i] || *end || !(seconds > 0) || seconds > 86400)
                return badArguments("-t takes a number of seconds above 0 (at most 86400)");
        } else if (a == "--loops" && hasValue) {
            if (!parseWhole(argv[++i], 1, 1000000, loops))
                return badArguments("--loops takes a whole number of passes, 1 or more");
        } else if (a == "-p") {
            run.printPositions = true;
        } else if (a == "-h" || a == "--help") {
            usage(stdout);
            return 0;
        } else if (!a.empty() && a[0] != '-' && !input) {
            input = argv[i];
        } else {
            return badArguments("unknown or incomplete argument '" + a + "'");
        }
    }
    if (!input)
        return badArguments("no module named");

    std::vector<uint8_t> image;
    if (!readFile(input, image)) {
        std::fprintf(stderr, "modrender: cannot read %s: %s\n", input, std::strerror(errno));
        return EXIT_FAILED;
    }
    const size_t imageSize = image.size();
    image.resize(imageSize + MODULE_IMAGE_PADDING + 63, 0);

    // The same set-up as the SDL device: mixer at 44100 Hz, amplification 64.
    installVoiceControl(nullptr);
    initMixer(OUTPUT_RATE);
    MIXER_VOICE_CONTROL.setAmplification(64);
    if (!loadAndStartModule(image.data(), imageSize)) {
        std::fprintf(stderr, "modrender: %s is not a module it can play: %s\n", input, moduleError);
        return EXIT_FAILED;
    }
    startSongEndWatch(run.end, loops);

    // A file is written under a partial name and takes its own only when
    // complete, so a failed or interrupted render leaves nothing behind (and an
    // older file of that name as it was). Anything else that exists under the
    // name (/dev/null, a pipe, a terminal) is written directly: renaming over
    // it would replace the device with a file.
    const std::string finalPath = output ? output : "";
    struct stat existing;
    const bool exists = output && stat(output, &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        std::fprintf(stderr, "modrender: cannot write %s: it is a folder\n", output);
        return EXIT_FAILED;
    }
    const bool direct = exists && !S_ISREG(existing.st_mode);
    const std::string partialPath = direct ? finalPath : finalPath + ".partial";
    WavWriter wav;
    std::signal(SIGXFSZ, SIG_IGN);  // a file size limit is a write error like a full disk
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    if (output && !openWav(wav, partialPath, bits)) {
        const int error = errno;
        closeWav(wav);
        if (!direct)
            std::remove(partialPath.c_str());
        std::fprintf(stderr, "modrender: cannot write %s: %s\n", finalPath.c_str(), std::strerror(error));
        return EXIT_FAILED;
    }

    const int format = bits == 16 ? MIX_16_BIT_FINE : MIX_8_BIT;
    const int bytesPerSample = mixBytesPerSample(format);
    const MusicSteps steps = {tickAndWatch, ENGINE_STEPS.mix};
    const long long limit = (long long)(seconds * OUTPUT_RATE);
    std::vector<uint8_t> buffer(size_t(BUFFER_SAMPLES) * size_t(bytesPerSample));
    MusicFeed feed;
    long long samples = 0;
    bool frozen = false, failed = false;
    while (samples < limit && !frozen && run.endSample < 0 && !interrupted && !failed) {
        feedMusic(feed, buffer.data(), BUFFER_SAMPLES, format, steps);
        frozen = player.speed == 0;
        long long stop = run.endSample >= 0 && run.endSample < limit ? run.endSample : limit;
        const long long keep = stop - samples < BUFFER_SAMPLES ? stop - samples : BUFFER_SAMPLES;
        if (output && keep > 0 && !appendWav(wav, buffer.data(), size_t(keep) * size_t(bytesPerSample)))
            failed = true;
        samples += keep;
    }
    if (output && !failed && !interrupted) {
        failed = !finishWav(wav);
        if (!failed && !direct && std::rename(partialPath.c_str(), finalPath.c_str()) != 0) {
            wav.error = "cannot rename " + partialPath + " to " + finalPath + ": " + std::strerror(errno);
            failed = true;
        }
    }
    if (output && (failed || interrupted)) {
        closeWav(wav);
        if (!direct)
            std::remove(partialPath.c_str());
        if (interrupted) {
            std::fprintf(stderr, "modrender: interrupted; %s was not written\n", finalPath.c_str());
            return EXIT_INTERRUPTED;
        }
        std::fprintf(stderr, "modrender: %s\nmodrender: %s was not written\n", wav.error.c_str(), finalPath.c_str());
        return EXIT_FAILED;
    }
    if (interrupted) {
        std::fprintf(stderr, "modrender: interrupted\n");
        return EXIT_INTERRUPTED;
    }

    // Why it stopped. The song's end is checked first: a pass can end on the
    // very tick the time limit falls on.
    char why[160];
    if (run.endSample >= 0 && run.endSample <= limit) {
        std::snprintf(why, sizeof why, "the song ends%s: order %d row %d comes round again",
                      loops == 1 ? "" : (" after " + std::to_string(loops) + " passes").c_str(), run.end.endOrder,
                      run.end.endRow);
    } else if (frozen && samples < limit) {
        std::snprintf(why, sizeof why, "the song freezes (speed 0) at order %d row %d", run.end.lastOrder,
                      run.end.lastRow);
    } else {
        std::snprintf(why, sizeof why, "the time limit of %g s, before the song's end", seconds);
    }
    // The ticks whose first sample lies in the audio.
    const long long ticks = (samples + TICK_SAMPLES - 1) / TICK_SAMPLES;
    std::fprintf(stderr, "modrender: %.2f s of audio (%lld samples, %lld ticks); stopped: %s\n",
                 double(samples) / OUTPUT_RATE, samples, ticks, why);
    return 0;
}

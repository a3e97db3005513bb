// capture: records the show, frame-exactly and with its sound, as a perfect
// real-time run at a chosen frame rate would present it: an MP4 (or MOV, MKV)
// through ffmpeg, or PNG frames and a WAV file. See the README.
//
//   capture -o show.mp4                         the whole show at 60 frames a second
//   capture --from @1000 --to @1500 -o beach.mp4  by MusicPosition
//   capture --from 10 --to 12.5 --pictures -o frames   PNG frames and audio.wav

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capture_output.h"
#include "capture_range.h"
#include "capture_show.h"
#include "ffmpeg_pipe.h"
#include "progress_bar.h"
#include "shell/timeline.h"
#include "sound/music_feed.h"

namespace {

// EXIT_USAGE is what badArguments returns for a bad command line. EXIT_INTERRUPTED is 130, the
// shell's usual status for a run stopped by SIGINT (128 + 2). It is used for any interrupt the
// capture reports, whichever signal set the flag.
constexpr int EXIT_FAILED = 1, EXIT_USAGE = 2, EXIT_INTERRUPTED = 130;

void usage(FILE* to)
{
    std::fputs(
        "usage: capture [options] -o OUTPUT\n"
        "  -o, --output NAME  NAME.mp4, NAME.mov or NAME.mkv: a video made by ffmpeg\n"
        "                     (H.264 640x480 as presented; AAC sound in MP4, PCM in MOV\n"
        "                     and MKV); with --pictures, or when ffmpeg is missing, a\n"
        "                     folder of PNG frames (frame_000000.png ...) and audio.wav\n"
        "  --from POINT       where to start (default: the show's first frame)\n"
        "  --to POINT         where to stop, not included (default: the show's end)\n"
        "                     POINT: seconds into the show (12.5, 12.5s, 1:02.5) or a\n"
        "                     MusicPosition, order x 100 + row (@317)\n"
        "  --fps N            frames per second, 1 to 240 (default 60)\n"
        "  --bits 8|16        the sound as the show plays it, 8-bit (default), or 16-bit:\n"
        "                     the same sound with eight finer bits below\n"
        "  --pictures         PNG frames and a WAV file even when ffmpeg is there\n"
        "  --quality N        x264's constant rate factor, 0 (lossless) to 51 (default 18)\n"
        "  --preset NAME      x264's preset, ultrafast to veryslow (default medium)\n"
        "  --yuv420           4:2:0 colour, which every player takes, instead of 4:4:4\n"
        "                     (4:2:0 shares colour between a line and the dark line below)\n"
        "  --ffmpeg PROGRAM   the ffmpeg to run (default: ffmpeg on PATH)\n"
        "  --overwrite        replace an existing output of that name\n"
        "  -q, --quiet        no progress bar\n"
        "  -h, --help         this text\n",
        to);
}

// Set only by onSignal and handed to captureShow by address, which checks it while making frames.
// sig_atomic_t and volatile let the handler write it and the main flow see the change.
volatile std::sig_atomic_t interrupted = 0;

void onSignal(int)
{
    interrupted = 1;
}

// Takes the whole text as a base-10 whole number. Empty text, trailing characters or a value
// outside low..high all fail. For example, "60fps" fails because end stops at 'f', and "0" fails
// for --fps. On failure value is left as it was, so the default holds.
bool parseNumber(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    value = int(v);
    return true;
}

int badArguments(const std::string& message)
{
    std::fprintf(stderr, "capture: %s\n", message.c_str());
    std::fputs("(capture --help lists the options)\n", stderr);
    return EXIT_USAGE;
}

// The names --preset accepts, compared exactly with strcmp.
const char* PRESETS[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                         "medium",    "slow",      "slower",   "veryslow", "placebo"};

}  // namespace

int main(int argc, char** argv)
{
    OutputRequest request;
    RangePoint from, to;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the option's argument and moves i past it, so the loop does not read it again as
        // an option. Returns false when the option is the last word on the line.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        std::string error;
        if (a == "-h" || a == "--help") {
            usage(stdout);
            return 0;
        } else if (a == "-o" || a == "--output") {
            if (!value(v))
                return badArguments(a + " needs a name");
            request.path = v;
        } else if (a == "--from" || a == "--to") {
            if (!value(v))
                return badArguments(a + " needs a time or a MusicPosition");
            if (!parseRangePoint(v, a == "--from" ? from : to, error))
                return badArguments(a + ": " + error);
        } else if (a == "--fps") {
            if (!value(v) || !parseNumber(v, 1, 240, request.encoder.framesPerSecond))
                return badArguments("--fps takes a whole number of frames per second from 1 to 240");
        } else if (a == "--bits") {
            // parseNumber only bounds the value to 8..16; the second test turns away 9 to 15.
            if (!value(v) || !parseNumber(v, 8, 16, request.encoder.audioBits) ||
                (request.encoder.audioBits != 8 && request.encoder.audioBits != 16))
                return badArguments("--bits takes 8 or 16");
        } else if (a == "--quality") {
            if (!value(v) || !parseNumber(v, 0, 51, request.encoder.quality))
                return badArguments("--quality takes a number from 0 (lossless) to 51");
        } else if (a == "--preset") {
            if (!value(v))
                return badArguments("--preset needs a name");
            bool known = false;
            for (const char* p : PRESETS)
                known = known || std::strcmp(p, v) == 0;
            if (!known)
                return badArguments(std::string("--preset: unknown preset '") + v +
                                    "' (ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow)");
            request.encoder.preset = v;
        } else if (a == "--yuv420") {
            request.encoder.yuv420 = true;
        } else if (a == "--pictures") {
            request.pictures = true;
        } else if (a == "--ffmpeg") {
            if (!value(v) || !*v)
                return badArguments("--ffmpeg needs a program");
            request.ffmpeg = v;
        } else if (a == "--overwrite") {
            request.overwrite = true;
        } else if (a == "-q" || a == "--quiet") {
            quiet = true;
        } else {
            return badArguments("unknown argument '" + a + "'");
        }
    }
    if (request.path.empty())
        return badArguments("no output: name one with -o, such as -o show.mp4");

    // What to write, decided before the show is played.
    OutputPlan plan;
    std::string error;
    // With --pictures, ffmpeg is not looked up at all. An empty path from findProgram is what
    // makes planOutput write PNG frames instead of a .mp4/.mov/.mkv video.
    const std::string ffmpeg = request.pictures ? std::string() : findProgram(request.ffmpeg);
    if (!planOutput(request, ffmpeg, plan, error))
        return badArguments(error);
    if (!plan.note.empty())
        std::fprintf(stderr, "capture: %s\n", plan.note.c_str());

    CaptureJob job;
    job.framesPerSecond = request.encoder.framesPerSecond;
    job.audioBits = request.encoder.audioBits;
    // The MusicPosition of every frame at this rate. resolveRange turns @positions and seconds
    // into frame indices. The range is checked here, before any output is opened, so a bad --from
    // or --to leaves nothing on disk.
    const std::vector<uint32_t> positions = showFramePositions(job.framesPerSecond);
    if (!resolveRange(from, to, job.framesPerSecond, positions, job.range, error))
        return badArguments(error);

    // With SIGPIPE ignored, an ffmpeg that quits makes pipe writes fail with an error rather than
    // killing capture. That way the partial output can still be removed. The other three signals
    // only set the flag, for the same reason.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);

    CaptureOutput out;
    if (!openCaptureOutput(out, plan, request.encoder)) {
        std::fprintf(stderr, "capture: %s\n", out.error.c_str());
        return EXIT_FAILED;
    }
    ProgressBar progress;
    progress.enabled = !quiet;
    CaptureReport report;
    // An interrupt counts while frames are being made; once they all are, the
    // output is completed (a file that got its name is whole).
    bool ok = captureShow(job, out, progress, &interrupted, report);
    // Finishing renames the partial output to its final name, so it happens only after every frame
    // and sample went through.
    if (ok)
        ok = finishCaptureOutput(out);
    if (!ok) {
        // finishCaptureOutput abandons the output itself and clears open when it fails. Abandoning
        // here is therefore left for failures inside captureShow, where the output is still open.
        if (out.open)
            abandonCaptureOutput(out);
        if (report.interrupted) {
            std::fprintf(stderr, "capture: interrupted; %s was not written\n", plan.finalPath.c_str());
            return EXIT_INTERRUPTED;
        }
        // A capture error is preferred. Otherwise the first error the output recorded is shown.
        std::fprintf(stderr, "capture: %s\ncapture: %s was not written\n",
                     (report.error.empty() ? out.error : report.error).c_str(), plan.finalPath.c_str());
        return EXIT_FAILED;
    }

    // range.end is one past the last frame, since --to is not included. That is why the last
    // MusicPosition comes from end - 1. For example, frames 25 to 29 at 25 a second give 5 frames,
    // 0.200 s from 1.000 s.
    const double seconds = double(job.range.count()) / job.framesPerSecond;
    std::printf("%s: %ld frames at %d per second (%.3f s from %.3f s), %lld sound samples; "
                "scenes %s to %s, MusicPosition %u to %u\n",
                plan.finalPath.c_str(), report.framesWritten, job.framesPerSecond, seconds,
                double(job.range.first) / job.framesPerSecond, static_cast<long long>(report.samplesWritten),
                SCENE_NAMES[report.firstScene], SCENE_NAMES[report.lastScene],
                positions[size_t(job.range.first)], positions[size_t(job.range.end - 1)]);
    return 0;
}

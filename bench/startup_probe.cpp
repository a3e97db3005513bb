// The program's start-up, timed step by step: runShow itself, with the real SDL
// display and sound device (whichever drivers the environment names), told
// through its hooks as each step ends and as the first frame of the opening
// scene has been presented, where the probe ends the show as a quit does.
// The wait for the music's first row is timed apart, so that it can be left
// out. bench_show runs this program and reads its one line of figures (the
// show's closing line follows it):
//
//   launch 1.20 sound 0.40 module 0.10 display 2.00 division 0.10 music 0.30
//   wait 40.00 pictures 8.00 frame 0.60 peak_kib 30000
//
// (milliseconds; launch is from the parent's timestamp, given as the first
// argument in CLOCK_MONOTONIC nanoseconds, to the first line of main, so it
// holds the loading of the program and its libraries; frame is from the end
// of the pictures to the first frame presented.)

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "shell/startup.h"

namespace {

int64_t nowNanos()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The figures in the order printed: launch, then one per start-up step (in
// StartupStep's order), then the first frame.
constexpr int FIGURE_COUNT = 9;
const char* const FIGURE_NAMES[FIGURE_COUNT] = {"launch", "sound",  "module",   "display", "division",
                                                "music",  "wait",   "pictures", "frame"};
double figures[FIGURE_COUNT] = {};
int64_t mark = 0;
bool printed = false;

void timeStep(int figure)
{
    const int64_t t = nowNanos();
    figures[figure] = double(t - mark) / 1e6;
    mark = t;
}

void stepDone(StartupStep step)
{
    timeStep(1 + int(step));
}

bool firstFramePresented()
{
    timeStep(FIGURE_COUNT - 1);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    for (int i = 0; i < FIGURE_COUNT; ++i)
        std::printf("%s %.3f ", FIGURE_NAMES[i], figures[i]);
    std::printf("peak_kib %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
    printed = true;
    return false;  // the show ends here
}

}  // namespace

int main(int argc, char** argv)
{
    mark = nowNanos();
    const int64_t launched = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : mark;
    figures[0] = double(mark - launched) / 1e6;
    static_assert(1 + int(StartupStep::Pictures) == FIGURE_COUNT - 2, "one figure per start-up step");

    StartupHooks hooks;
    hooks.stepDone = stepDone;
    hooks.framePresented = firstFramePresented;
    // Only the program's name counts (a name ending in w opens a window).
    char* programArguments[] = {argv[0], nullptr};
    const int status = runShow(1, programArguments, hooks);
    if (!printed) {
        std::fprintf(stderr, "startup_probe: the show ended before its first frame (status %d)\n", status);
        return status != 0 ? status : 4;
    }
    return status;
}

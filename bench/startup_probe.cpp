// The program's start-up, timed step by step: the steps of runShow in their
// order with the real SDL display and sound device (whichever drivers the
// environment names), up to the first presented frame of the opening scene.
// The wait for the music's first row is timed apart, so that it can be left
// out. bench_show runs this program and reads its one line of figures:
//
//   launch 1.20 sound 0.40 module 0.10 display 2.00 division 0.10 music 0.30
//   wait 40.00 pictures 8.00 frame 0.60 peak_kib 30000
//
// (milliseconds; launch is from the parent's timestamp, given as the first
// argument in CLOCK_MONOTONIC nanoseconds, to the first line of main, so it
// holds the loading of the program and its libraries.)

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "embedded_assets.h"
#include "fx/blur.h"
#include "shell/platform_seam.h"
#include "shell/show_text.h"
#include "shell/startup.h"
#include "shell/timeline.h"
#include "shell/window_kind.h"
#include "sound/module.h"

namespace {

int64_t nowNanos()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv)
{
    const int64_t entered = nowNanos();
    const int64_t launched = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : entered;
    double ms[10] = {};
    int64_t mark = entered;
    auto step = [&](int index) {
        const int64_t t = nowNanos();
        ms[index] = double(t - mark) / 1e6;
        mark = t;
    };
    ms[0] = double(entered - launched) / 1e6;

    char titleText[TITLE_TEXT_SIZE];
    std::memcpy(titleText, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
    if (!selectSoundDevice()) {
        std::fputs(MUSIC_DEVICE_FAILURE, stderr);
        return 1;
    }
    step(1);
    if (!loadAndStartModule(reinterpret_cast<uint8_t*>(BuiltinModule), BuiltinModuleSize()))
        return 3;
    step(2);
    if (openDisplay(windowedFromPath(argv[0])) != 0) {
        std::fprintf(stderr, "startup_probe: no display: %s\n", displayError());
        return 2;
    }
    step(3);
    buildDivisionTable();
    step(4);
    startMusicClock(44);
    step(5);
    unsigned position;
    do {
        position = musicPosition();
        position = musicPosition();
    } while (position > 500);
    step(6);
    if (prepareShowPictures() != 0)
        return 4;
    step(7);
    // The first tickClock reading, then the first frame as the opening scene's
    // loop draws and presents it.
    tickClock();
    TimelineState state;
    state.title = titleText;
    state.start[1] = tickClock();
    if (musicPosition() <= SCENE_LAST_POSITION[1])
        presentFrame(drawOpeningFrame(state, tickClock() - state.start[1]));
    step(8);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("launch %.3f sound %.3f module %.3f display %.3f division %.3f music %.3f wait %.3f "
                "pictures %.3f frame %.3f peak_kib %ld\n",
                ms[0], ms[1], ms[2], ms[3], ms[4], ms[5], ms[6], ms[7], ms[8], usage.ru_maxrss);
    stopMusic();
    closeDisplay();
    return 0;
}

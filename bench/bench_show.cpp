// Speed of the show itself, through the offline stand-ins (no SDL, no
// presentation cost): frames per second of each scene, composed by the frame
// renderer over a spread of scene times, and the whole show played by the real
// timeline at 60 frames per second from the first row to the music's freeze,
// as a fraction of its play time (below 1: faster than the show plays).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame_render.h"
#include "offline_show.h"
#include "shell/show_text.h"
#include "shell/timeline.h"

namespace {

const ShowSchedule& plan60()
{
    static const ShowSchedule plan = planShow(60);
    return plan;
}

// One scene's frames, 64 scene times spread evenly over it, in turn.
void sceneFrames(benchmark::State& state)
{
    const int scene = int(state.range(0));
    const ShowSchedule& plan = plan60();
    std::vector<FrameRequest> spread;
    const int first = plan.firstFrame[scene], count = plan.frameCount(scene);
    for (int i = 0; i < 64; ++i)
        spread.push_back({scene, plan.frames[size_t(first + int64_t(count - 1) * i / 63)].d});
    renderShowFrame(plan, spread[0]);  // prepares the show
    size_t next = 0;
    for (auto _ : state) {
        RenderedFrame frame = renderShowFrame(plan, spread[next]);
        benchmark::DoNotOptimize(frame.pixels);
        next = (next + 1) % spread.size();
    }
    state.SetLabel(SCENE_NAMES[scene]);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(sceneFrames)->DenseRange(1, SCENE_COUNT)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole show at 60 frames per second: the real scene loops, every frame composed.
void wholeShow(benchmark::State& state)
{
    prepareOfflineShow();
    for (auto _ : state) {
        char title[TITLE_TEXT_SIZE];
        std::memcpy(title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
        TimelineState timeline;
        timeline.title = title;
        resetOffline();
        auto begin = std::chrono::steady_clock::now();
        playTimelineOffline(timeline, 60);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double played = double(offline.micros) / 1e6;
        state.counters["frames"] = double(offline.framesPresented);
        state.counters["play_s"] = played;
        state.counters["fraction_of_play_time"] = seconds / played;
    }
}
BENCHMARK(wholeShow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

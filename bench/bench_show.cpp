// Speed of the show itself, in one run:
//  - frames per second of each scene, composed through the offline stand-ins
//    (no SDL, no presentation) by the frame renderer over a spread of scene times,
//    and the same frames' drawing alone (their state worked out beforehand),
//    back to back and paced one per 1/60 s as the show draws them;
//  - the whole show played by the real timeline at 60 frames per second from
//    the first row to the music's freeze, as a fraction of its play time;
//  - the music engine's real-time factor: the whole song through the audio
//    callback's logic (2048-sample buffers, a replay tick per 1000 samples);
//  - start-up from the program's launch to its first presented frame, less the
//    wait for the music's first row (startup_probe: runShow itself on SDL,
//    timed through its hooks);
//  - peak memory of the program playing the whole show (SDL's dummy video and
//    the disk audio driver, which plays the music some 40 times faster), and of
//    the start-up probe at its first frame;
//  - presentFrame's pixel doubling against one copy of the 640 x 480 surface;
//  - full screen: the scaling by a whole factor onto 1920 x 1080 and
//    1024 x 768 surfaces, with one copy of the picture's rectangle beside it,
//    and the whole show with the 1920 x 1080 scaling as a share of one core.
// After the runs a summary checks the goals: every scene at 600 frames per
// second or more, the whole show in at most 10 % of its play time, start-up
// under 50 ms, pixel doubling within 3 x the surface copy. Times are CPU times
// (the machine is shared); the exit status is 1 when a goal is missed.
// The blends against memcpy are in bench_fx, the engine against xmp in bench_music.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "frame_render.h"
#include "offline_show.h"
#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"
#include "shell/show_text.h"
#include "shell/timeline.h"
#include "sound/music_feed.h"
#include "sound/player.h"

namespace {

double cpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int64_t monotonicNanos()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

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

// The same frames' drawing alone: each frame's state worked out from the
// schedule beforehand, so that a frame is the scene's drawing from the
// timeline's state and the clock's and music's readings, as the browser's
// drawing figure counts it (bench/bench_web.mjs compares the two).
void sceneDrawing(benchmark::State& state)
{
    const int scene = int(state.range(0));
    const ShowSchedule& plan = plan60();
    std::vector<PreparedFrame> spread;
    const int first = plan.firstFrame[scene], count = plan.frameCount(scene);
    for (int i = 0; i < 64; ++i)
        spread.push_back(prepareShowFrame(plan, {scene, plan.frames[size_t(first + int64_t(count - 1) * i / 63)].d}));
    drawPreparedFrame(spread[0]);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawPreparedFrame(spread[next]));
        next = (next + 1) % spread.size();
    }
    state.SetLabel(SCENE_NAMES[scene]);
}
BENCHMARK(sceneDrawing)->DenseRange(1, SCENE_COUNT)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same drawing paced as the show paces it: one frame every 1/60 s, the
// processor idle in between, each frame's wall-clock time (median in the
// counter median_ms). Drawn back to back the frames find the pictures, tables
// and the code itself in the caches; one per display refresh, as the show and
// the browser's page draw them, they do not: on this machine that takes a
// frame 1.5 to 2 times as long (bench/bench_web.mjs compares the browser's
// drawing with this figure, the like for like).
void sceneDrawingPaced(benchmark::State& state)
{
    const int scene = int(state.range(0));
    const ShowSchedule& plan = plan60();
    constexpr int FRAMES = 90;
    std::vector<PreparedFrame> spread;
    const int first = plan.firstFrame[scene], count = plan.frameCount(scene);
    for (int i = 0; i < FRAMES; ++i)
        spread.push_back(
            prepareShowFrame(plan, {scene, plan.frames[size_t(first + int64_t(count - 1) * i / (FRAMES - 1))].d}));
    drawPreparedFrame(spread[0]);
    std::vector<double> seconds;
    auto due = std::chrono::steady_clock::now();
    size_t next = 0;
    for (auto _ : state) {
        due += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(due);
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(drawPreparedFrame(spread[next]));
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(s);
        seconds.push_back(s);
        next = (next + 1) % spread.size();
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds.empty() ? 0.0 : 1000 * seconds[seconds.size() / 2];
    state.SetLabel(SCENE_NAMES[scene]);
}
BENCHMARK(sceneDrawingPaced)->DenseRange(1, SCENE_COUNT)->Iterations(90)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole show at 60 frames per second: the real scene loops, every frame composed.
void wholeShow(benchmark::State& state)
{
    prepareOfflineShow();
    for (auto _ : state) {
        char title[TITLE_TEXT_SIZE];
        std::memcpy(title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
        TimelineState timeline;
        timeline.title = title;
        if (overlayPictureTurned())
            turnOverlayPicture();  // as at start (a frame render may have turned it)
        resetOffline();
        auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = cpuSeconds();
        playTimelineOffline(timeline, 60);
        const double cpu = cpuSeconds() - cpuBegin;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double played = double(offline.micros) / 1e6;
        state.counters["frames"] = double(offline.framesPresented);
        state.counters["play_s"] = played;
        state.counters["fraction_of_play_time"] = seconds / played;
        state.counters["cpu_fraction_of_play_time"] = cpu / played;
    }
}
BENCHMARK(wholeShow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The music engine: the whole song, as the audio callback makes it (8-bit).
void musicEngine(benchmark::State& state)
{
    std::vector<uint8_t> buffer(BUFFER_SAMPLES);
    double audio = 0, cpu = 0;
    for (auto _ : state) {
        loadSongCopy();
        const double begin = cpuSeconds();
        MusicFeed feed;
        long samples = 0;
        do {
            feedMusic(feed, buffer.data(), BUFFER_SAMPLES, 0);
            samples += BUFFER_SAMPLES;
        } while (player.speed != 0 && samples < 3600L * OUTPUT_RATE);
        cpu += cpuSeconds() - begin;
        audio += double(samples) / OUTPUT_RATE;
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["song_s"] = audio / double(state.iterations());
    state.counters["realtime_factor"] = audio / cpu;
}
BENCHMARK(musicEngine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// presentFrame's doubling loop (without the flip) and one plain copy of the surface.
std::vector<uint32_t>& surface()
{
    static std::vector<uint32_t> s(size_t(4 * FRAME_PIXELS), 0);
    return s;
}

void pixelDoubling(benchmark::State& state)
{
    for (int i = 0; i < FRAME_PIXELS; ++i)
        FrameBuffer[i] = uint32_t(i * 2654435761u) >> 8;
    for (auto _ : state) {
        doublePixels(FrameBuffer, reinterpret_cast<uint8_t*>(surface().data()), 2 * FRAME_WIDTH * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(pixelDoubling);

void surfaceCopy(benchmark::State& state)
{
    static std::vector<uint32_t> source(size_t(4 * FRAME_PIXELS), 0x123456);
    for (auto _ : state) {
        std::memcpy(surface().data(), source.data(), source.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(surfaceCopy);

// Full screen: presentFrame's scaling by the largest whole factor onto a
// screen-sized surface (4 at 1920 x 1080, 3 at 1024 x 768), and one plain copy
// of the picture's rectangle, about what SDL then does to hand it on.
void fullScreenSurface(benchmark::State& state, bool copyOnly)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const ScaledPicture picture = placeScaledPicture(width, height);
    std::vector<uint32_t> screen(size_t(width) * size_t(height), 0);
    std::vector<uint32_t> copy(screen.size(), 0);
    for (int i = 0; i < FRAME_PIXELS; ++i)
        FrameBuffer[i] = uint32_t(i * 2654435761u) >> 8;
    uint32_t* topLeft = screen.data() + size_t(picture.top) * size_t(width) + size_t(picture.left);
    for (auto _ : state) {
        if (copyOnly) {
            for (int y = picture.top; y < picture.top + picture.height; ++y)
                std::memcpy(copy.data() + size_t(y) * size_t(width) + size_t(picture.left),
                            screen.data() + size_t(y) * size_t(width) + size_t(picture.left), size_t(picture.width) * 4);
        } else {
            scalePixels(FrameBuffer, reinterpret_cast<uint8_t*>(topLeft), width * 4, picture.factor);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel("factor " + std::to_string(picture.factor));
}
void fullScreenScaling(benchmark::State& state)
{
    fullScreenSurface(state, false);
}
void fullScreenCopy(benchmark::State& state)
{
    fullScreenSurface(state, true);
}
BENCHMARK(fullScreenScaling)->Args({1920, 1080})->Args({1024, 768});
BENCHMARK(fullScreenCopy)->Args({1920, 1080})->Args({1024, 768});

// A child program run with SDL's drivers (dummy unless the environment names
// others); its standard output and its resource use.
struct ChildRun {
    bool ok = false;
    std::string output;
    rusage usage{};
};

ChildRun runChild(const std::vector<std::string>& args, const std::vector<std::string>& environment, bool withLaunchTime)
{
    ChildRun r;
    int out[2];
    if (pipe(out) != 0)
        return r;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        for (const std::string& e : environment)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<std::string> a = args;
        if (withLaunchTime)
            a.push_back(std::to_string(monotonicNanos()));
        std::vector<char*> argv;
        for (std::string& s : a)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    char chunk[4096];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0)
        r.output.append(chunk, size_t(n));
    close(out[0]);
    int status = 0;
    wait4(pid, &status, 0, &r.usage);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

std::vector<std::string> sdlDrivers()
{
    std::vector<std::string> env;
    if (!std::getenv("SDL_VIDEODRIVER"))
        env.push_back("SDL_VIDEODRIVER=dummy");
    if (!std::getenv("SDL_AUDIODRIVER"))
        env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

// The start-up probe, several runs; the median of each step (milliseconds).
void startUp(benchmark::State& state)
{
    const char* names[] = {"launch", "sound", "module", "display", "division", "music", "wait", "pictures", "frame", "peak_kib"};
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state) {
        ChildRun run = runChild({STARTUP_PROBE_PATH}, sdlDrivers(), true);
        if (!run.ok) {
            state.SkipWithError("the start-up probe failed");
            return;
        }
        char word[32];
        double value;
        const char* p = run.output.c_str();
        int used;
        while (std::sscanf(p, "%31s %lf%n", word, &value, &used) == 2) {
            figures[word].push_back(value);
            p += used;
        }
    }
    auto median = [&](const char* name) {
        std::vector<double> v = figures[name];
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double total = 0;
    for (const char* name : names) {
        state.counters[name] = median(name);
        if (std::strcmp(name, "wait") != 0 && std::strcmp(name, "peak_kib") != 0)
            total += median(name);
    }
    state.counters["startup_ms"] = total;  // less the wait
}
BENCHMARK(startUp)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program playing the whole show to the music's freeze: its peak memory.
void wholeProgram(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIODELAY=1",
                                        "SDL_DISKAUDIOFILE=/dev/null"};
        ChildRun run = runChild({SHOW_PROGRAM_PATH}, env, false);
        if (!run.ok) {
            state.SkipWithError("the program failed");
            return;
        }
        state.counters["peak_kib"] = double(run.usage.ru_maxrss);
    }
}
BENCHMARK(wholeProgram)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Keeps the counters and the CPU time per iteration of every run.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const std::string name = run.benchmark_name();
            cpuNanos[name] = run.cpu_accumulated_time * 1e9 / double(run.iterations);
            for (const auto& [key, counter] : run.counters)
                counters[name][key] = counter.value;
            order.push_back(name);
        }
    }
    std::map<std::string, double> cpuNanos;
    std::map<std::string, std::map<std::string, double>> counters;
    std::vector<std::string> order;
};

const std::string* findRun(const SummaryReporter& r, const std::string& prefix)
{
    for (const std::string& name : r.order)
        if (name.rfind(prefix, 0) == 0)
            return &name;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool ok = true;
    auto goal = [&](const char* what, double value, const char* unit, bool pass, const char* target) {
        ok = ok && pass;
        std::printf("%-34s %10.2f %-10s (goal %s) %s\n", what, value, unit, target, pass ? "ok" : "MISSED");
    };
    std::printf("\n");
    for (int scene = 1; scene <= SCENE_COUNT; ++scene) {
        const std::string* name = findRun(reporter, "sceneFrames/" + std::to_string(scene) + "/");
        if (!name)
            continue;
        const double fps = 1e9 / reporter.cpuNanos[*name];
        const std::string what = "scene " + std::to_string(scene) + " " + SCENE_NAMES[scene];
        goal(what.c_str(), fps, "frames/s", fps >= 600, ">= 600");
    }
    if (const std::string* name = findRun(reporter, "wholeShow")) {
        auto& c = reporter.counters[*name];
        goal("whole show at 60/s, CPU", 100 * c["cpu_fraction_of_play_time"], "% of play", c["cpu_fraction_of_play_time"] <= 0.10, "<= 10 %");
        std::printf("%-34s %10.2f %-10s (%g frames, %.1f s of show)\n", "  wall clock", 100 * c["fraction_of_play_time"],
                    "% of play", c["frames"], c["play_s"]);
    }
    if (const std::string* name = findRun(reporter, "musicEngine")) {
        auto& c = reporter.counters[*name];
        std::printf("%-34s %10.0f %-10s (%.1f s of song)\n", "music engine", c["realtime_factor"], "x realtime", c["song_s"]);
    }
    if (const std::string* name = findRun(reporter, "startUp")) {
        auto& c = reporter.counters[*name];
        goal("start-up less the wait", c["startup_ms"], "ms", c["startup_ms"] < 50, "< 50 ms");
        std::printf("  launch %.1f, sound %.1f, module %.1f, display %.1f, division table %.1f, music clock %.1f,\n"
                    "  pictures, font and 3D scenes %.1f, first frame %.1f; the wait for the first row %.1f ms\n",
                    c["launch"], c["sound"], c["module"], c["display"], c["division"], c["music"], c["pictures"],
                    c["frame"], c["wait"]);
        std::printf("%-34s %10.1f %-10s\n", "peak memory at the first frame", c["peak_kib"] / 1024, "MiB");
    }
    if (const std::string* name = findRun(reporter, "wholeProgram"))
        std::printf("%-34s %10.1f %-10s\n", "peak memory, the whole show", reporter.counters[*name]["peak_kib"] / 1024, "MiB");
    const std::string* doubling = findRun(reporter, "pixelDoubling");
    const std::string* copy = findRun(reporter, "surfaceCopy");
    if (doubling && copy) {
        const double ratio = reporter.cpuNanos[*doubling] / reporter.cpuNanos[*copy];
        goal("pixel doubling / surface copy", ratio, "x", ratio <= 3, "<= 3");
        std::printf("  %.1f us against %.1f us\n", reporter.cpuNanos[*doubling] / 1000, reporter.cpuNanos[*copy] / 1000);
    }
    // Full screen at 1920 x 1080, 60 frames a second: the scaling, and the
    // whole show with it, as shares of one core.
    const std::string* scaling = findRun(reporter, "fullScreenScaling/1920/1080");
    const std::string* rectangle = findRun(reporter, "fullScreenCopy/1920/1080");
    const std::string* show = findRun(reporter, "wholeShow");
    if (scaling && rectangle && doubling) {
        const double scaleShare = 60 * reporter.cpuNanos[*scaling] * 1e-9;
        std::printf("%-34s %10.2f %-10s (%.1f us a frame, %.1f x the window's doubling;\n"
                    "  one copy of the 1280 x 960 picture %.1f us)\n",
                    "full screen 1920x1080 scaling", 100 * scaleShare, "% of core", reporter.cpuNanos[*scaling] / 1000,
                    reporter.cpuNanos[*scaling] / reporter.cpuNanos[*doubling], reporter.cpuNanos[*rectangle] / 1000);
        if (show) {
            // The offline show composes its frames and presents none of them.
            const double whole = reporter.counters[*show]["cpu_fraction_of_play_time"] + scaleShare;
            goal("whole show + full-screen scaling", 100 * whole, "% of core", whole <= 0.10, "<= 10 %");
        }
    }
    return ok ? 0 : 1;
}

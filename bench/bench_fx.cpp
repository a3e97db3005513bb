// Speed of the 2D effects on whole 320 x 240 buffers, and of the 2D part of a
// frame of each scene. After the runs a summary gives every operation in
// nanoseconds per pixel and as a ratio to a memcpy of the same buffer timed in
// the same run, and checks the goals: crossfade and addWeighted (on the path the
// show takes) within 4 x memcpy, blurRows at size 300 within 15 % of size 1, and
// every scene's 2D frame at 600 frames per second or more. The exit status
// is 1 when a goal is missed. The pictures are seeded random stand-ins of the
// right sizes: the cost of every effect depends on sizes only, not on content.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fx/bands.h"
#include "fx/blend.h"
#include "fx/blur.h"
#include "fx/font.h"
#include "fx/glyph_table.h"
#include "fx/panorama.h"
#include "fx/sprites.h"
#include "fx/zoom.h"

namespace {

constexpr int W = 320, H = 240, PIXELS = W * H;

std::vector<uint32_t> randomPixels(size_t count, uint32_t seed, uint32_t mask = 0x00FFFFFF)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(count);
    for (uint32_t& p : v)
        p = rng() & mask;
    return v;
}

struct Pictures {
    std::vector<uint32_t> frame = randomPixels(PIXELS, 1), work = randomPixels(PIXELS, 2),
                          spare = randomPixels(PIXELS, 3), black = std::vector<uint32_t>(PIXELS, 0),
                          introA = randomPixels(PIXELS, 4), introB = randomPixels(PIXELS, 5),
                          inverted = randomPixels(PIXELS, 6), overlay = randomPixels(PIXELS, 7),
                          bandA = randomPixels(PIXELS, 8), bandB = randomPixels(PIXELS, 9),
                          finalPicture = randomPixels(PIXELS, 10), sprite = randomPixels(32 * 32, 11, 0x7F7F7F),
                          panoramaFront = randomPixels(PANORAMA_WIDTH * PANORAMA_HEIGHT, 12),
                          panoramaBack = randomPixels(PANORAMA_WIDTH * PANORAMA_HEIGHT, 13),
                          bandUp = randomPixels(256 * 256, 14), bandDown = randomPixels(256 * 256, 15);
    std::vector<uint32_t> zoom[3] = {randomPixels(256 * 256, 16), randomPixels(256 * 256, 17),
                                     randomPixels(256 * 256, 18)};
    std::vector<uint32_t> fontSheet = randomPixels(FONT_SHEET_WIDTH * FONT_SHEET_HEIGHT, 19, 0xFFFFFFFF);
    const unsigned char* zoomTextures[3];

    Pictures()
    {
        // A third of the front and of the band texels are see-through, as in
        // the built-in pictures.
        std::mt19937 rng(20);
        for (uint32_t& p : panoramaFront)
            if (rng() % 3 == 0)
                p = panoramaFront[0];
        for (auto* texture : {&bandUp, &bandDown})
            for (uint32_t& p : *texture)
                if (rng() % 3 == 0)
                    p = (*texture)[0];
        for (int i = 0; i < 3; ++i)
            zoomTextures[i] = reinterpret_cast<const unsigned char*>(zoom[i].data());
        buildDivisionTable();
        buildPanoramaTables();
        setZoomSize(W, H);
        initFont(W, H, FONT_SHEET_WIDTH, FONT_SHEET_HEIGHT,
                 reinterpret_cast<const unsigned char*>(fontSheet.data()));
    }
};

Pictures& pictures()
{
    // Built on the first call and shared by every benchmark, so the constructor's tables and font
    // set-up run once, before any effect is timed. Each benchmark overwrites buffers that later
    // ones read, which leaves the timings unchanged because cost depends on sizes only.
    static Pictures p;
    return p;
}

// A weight between 1 and 255: x = 0 gives 128 - 127 = 1, and x near 125.7 (pi / 0.025) gives 255.
// The cycle repeats about every 251 steps.
int rise(int x)
{
    return int(128 - 127 * std::cos(0.025 * x));
}

// ---- single operations on a whole buffer ---------------------------------

void Memcpy(benchmark::State& state)
{
    Pictures& p = pictures();
    for (auto _ : state) {
        // Copies PIXELS * 4 = 307,200 bytes, one whole 32-bit buffer. Every ratio in the summary
        // divides by this run's time.
        std::memcpy(p.frame.data(), p.work.data(), PIXELS * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Memcpy);

// The blends on each vector path (argument: 3 = AVX-512, 2 = AVX2, 1 = SSE2,
// 0 = tables only); the scenes use the widest one the processor has.
// (Read before any benchmark chooses a path.)
BlendPath showBlendPath()
{
    // blendPath() reports the path in effect, and the benchmarks change it. The first value is
    // kept in a function static, and main calls this before any run, so later calls still return
    // the processor's widest path.
    static const BlendPath widest = blendPath();
    return widest;
}

bool chooseBlendPath(benchmark::State& state)
{
    const BlendPath widest = showBlendPath();
    const auto path = BlendPath(state.range(0));
    // A path wider than the widest is skipped without trying it. For example, with AVX2 (2) as the
    // widest, Arg(3) is reported as an error and its time is never stored.
    if (int(path) > int(widest) || !setBlendPath(path)) {
        state.SkipWithError("this processor lacks the path");
        return false;
    }
    return true;
}

void Crossfade(benchmark::State& state)
{
    Pictures& p = pictures();
    // The path in effect is saved here and restored after the loop. Otherwise later benchmarks and
    // the scenes would run on whatever narrower path this run chose.
    const BlendPath widest = blendPath();
    if (!chooseBlendPath(state))
        return;
    int w = 0;
    for (auto _ : state) {
        crossfade(p.introA.data(), p.introB.data(), p.frame.data(), PIXELS, w);
        // The weight steps through 0..255 and wraps, so every weight is timed equally often.
        w = (w + 1) & 255;
        benchmark::ClobberMemory();
    }
    setBlendPath(widest);
}
BENCHMARK(Crossfade)->Arg(3)->Arg(2)->Arg(1)->Arg(0);

void AddWeighted(benchmark::State& state)
{
    Pictures& p = pictures();
    const BlendPath widest = blendPath();
    if (!chooseBlendPath(state))
        return;
    int w = 0;
    for (auto _ : state) {
        addWeighted(p.frame.data(), p.overlay.data(), p.frame.data(), PIXELS, 255, w);
        w = (w + 1) & 255;
        benchmark::ClobberMemory();
    }
    setBlendPath(widest);
}
BENCHMARK(AddWeighted)->Arg(3)->Arg(2)->Arg(1)->Arg(0);

void BlurRows(benchmark::State& state)
{
    Pictures& p = pictures();
    const int size = int(state.range(0));
    for (auto _ : state) {
        blurRows(p.introA.data(), p.frame.data(), 0, 0, 0, 0, W, H, W, size);
        benchmark::ClobberMemory();
    }
}
// Sizes 1 and 300 feed the summary's check that the cost hardly grows with blur size.
BENCHMARK(BlurRows)->Arg(1)->Arg(4)->Arg(41)->Arg(300);

void BlurColumns(benchmark::State& state)
{
    Pictures& p = pictures();
    const int size = int(state.range(0));
    for (auto _ : state) {
        blurColumns(p.introA.data(), p.frame.data(), 0, 0, 0, 0, W, H, W, size);
        benchmark::ClobberMemory();
    }
}
// 239 is one less than H, the tallest column blur asked for here.
BENCHMARK(BlurColumns)->Arg(1)->Arg(60)->Arg(239);

void DrawText(benchmark::State& state)  // one caption, not a whole buffer
{
    Pictures& p = pictures();
    for (auto _ : state) {
        drawText(p.frame.data(), 10, 160, "Girl loves a boy and");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawText);

void DrawPanorama(benchmark::State& state)
{
    Pictures& p = pictures();
    int t = 0;
    for (auto _ : state) {
        drawPanorama(p.frame.data(), t++, p.panoramaFront.data(), p.panoramaBack.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawPanorama);

void DrawTextureZoom(benchmark::State& state)
{
    Pictures& p = pictures();
    int t = 0;
    for (auto _ : state) {
        drawTextureZoom(p.frame.data(), t++, 5.0, p.zoomTextures);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawTextureZoom);

void DrawBands(benchmark::State& state)
{
    Pictures& p = pictures();
    int t = 0;
    for (auto _ : state) {
        drawBands(p.frame.data(), t, p.bandA.data(), p.bandUp.data(), p.bandDown.data());
        // Wraps at 1400, the same cycle as the credits scene.
        t = (t + 1) % 1400;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawBands);

void DrawSpriteSwarm(benchmark::State& state)
{
    Pictures& p = pictures();
    int t = 0;
    for (auto _ : state) {
        drawSpriteSwarm(p.frame.data(), t++, p.sprite.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawSpriteSwarm);

// ---- the 2D part of one frame of each scene, in its busiest form ----------

void Scene1Opening(benchmark::State& state)  // late part: three mixes, a blur, captions, fade out
{
    Pictures& p = pictures();
    int d = 1610;
    for (auto _ : state) {
        // Blur size between 1 and 81: 41 - 30 - 10 = 1 and 41 + 30 + 10 = 81.
        const int a = int(41 + 30 * std::sin(0.025 * d) + 10 * std::sin(0.1 * d));
        crossfade(p.inverted.data(), p.introA.data(), p.work.data(), PIXELS,
                  int(128 + 127 * std::cos(0.025 * (d - 1330))));
        // Source and destination are the same buffer, so the second mix blends into the first
        // mix's result in place.
        crossfade(p.work.data(), p.introB.data(), p.work.data(), PIXELS, rise(d - 630));
        blurRows(p.work.data(), p.frame.data(), 0, 0, 0, 0, W, H, W, a);
        drawText(p.frame.data(), 30, 100, "The ceremony is");
        drawText(p.frame.data(), 60, 130, "about ... well");
        drawText(p.frame.data(), 110, 160, "plaah");
        // Fade weight d - 1600, capped at 255. d = 1610 gives 10, and from d = 1855 on it stays
        // 255.
        crossfade(p.frame.data(), p.black.data(), p.frame.data(), PIXELS, std::min(d - 1600, 255));
        drawText(p.frame.data(), 100, 100, "paukuti");
        // Cycles d over 1610..1900, the scene's late part, then starts again.
        d = d < 1900 ? d + 1 : 1610;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene1Opening);

void Scene2Panorama(benchmark::State& state)
{
    Pictures& p = pictures();
    int d = 0;
    for (auto _ : state) {
        drawPanorama(p.work.data(), d++, p.panoramaFront.data(), p.panoramaBack.data());
        blurRows(p.work.data(), p.frame.data(), 0, 0, 0, 0, W, H, W, 4);
        drawText(p.frame.data(), 10, 160, "Girl loves a boy and");
        drawText(p.frame.data(), 20, 190, "a boy loves a girl!");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene2Panorama);

void Scene3Zoom(benchmark::State& state)  // dissolve from the panorama, caption, glow, smear
{
    Pictures& p = pictures();
    int d = 0;
    for (auto _ : state) {
        // The panorama is drawn into frame, blurred into work, and then frame is overwritten by
        // the zoom. The crossfade with weight d then mixes the blurred panorama with the zoom.
        drawPanorama(p.frame.data(), 5000 + d, p.panoramaFront.data(), p.panoramaBack.data());
        blurRows(p.frame.data(), p.work.data(), 0, 0, 0, 0, W, H, W, 4);
        drawTextureZoom(p.frame.data(), 76800 - d, 5.0, p.zoomTextures);
        crossfade(p.work.data(), p.frame.data(), p.frame.data(), PIXELS, d);
        drawText(p.frame.data(), 10, 220, "Family values");
        addWeighted(p.frame.data(), p.overlay.data(), p.frame.data(), PIXELS, 255, rise(d));
        // Blur size 60 - d % 60 runs from 60 (d = 0) down to 1 (d = 59).
        blurColumns(p.frame.data(), p.work.data(), 0, 0, 0, 0, W, H, W, 60 - d % 60);
        d = (d + 1) & 255;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene3Zoom);

void Scene4Beach(benchmark::State& state)  // without the 3D scene
{
    Pictures& p = pictures();
    int d = 0;
    for (auto _ : state) {
        std::fill(p.frame.begin(), p.frame.end(), 0x000000B4u);
        drawSpriteSwarm(p.frame.data(), d, p.sprite.data());
        crossfade(p.frame.data(), p.black.data(), p.frame.data(), PIXELS, 100);
        drawText(p.frame.data(), 100, 40, "Sand between");
        drawText(p.frame.data(), 195, 70, "my toes");
        // The zoom goes into work while frame holds the swarm and captions, and the crossfade
        // weight d then mixes the two.
        drawTextureZoom(p.work.data(), 76800 - 4000 - d, 5.0, p.zoomTextures);
        crossfade(p.work.data(), p.frame.data(), p.frame.data(), PIXELS, d);
        d = (d + 1) & 255;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene4Beach);

void Scene5Credits(benchmark::State& state)
{
    Pictures& p = pictures();
    int d = 0;
    for (auto _ : state) {
        // Weight 128 - 127 cos(d / 300). d = 0 gives 1, and it reaches 255 near d = 942, within
        // the 0..1399 cycle.
        crossfade(p.bandA.data(), p.bandB.data(), p.work.data(), PIXELS,
                  int(128 - 127 * std::cos(d * 0.0033333333333333335)));
        drawBands(p.frame.data(), d, p.work.data(), p.bandUp.data(), p.bandDown.data());
        // The weight is always even, from 0 to 254, repeating every 128 steps.
        crossfade(p.black.data(), p.frame.data(), p.frame.data(), PIXELS, 2 * (d & 127));
        drawText(p.frame.data(), 10, 150, "Music & Add. code");
        drawText(p.frame.data(), 10, 110, "Kep");
        d = (d + 1) % 1400;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene5Credits);

// The layers both finale variants share. Panorama and bands are mixed into spare with weights 80 ±
// 80 sin, each within 0..160, and spare is added onto the zoom in frame. The overlay glow follows
// with weight rise(d). A null title skips the caption.
void scene6Layers(Pictures& p, int d, char* title)
{
    drawPanorama(p.work.data(), d, p.panoramaFront.data(), p.panoramaBack.data());
    drawBands(p.spare.data(), d, p.bandA.data(), p.bandUp.data(), p.bandDown.data());
    drawTextureZoom(p.frame.data(), d, 5.0, p.zoomTextures);
    const double s = std::sin(0.05 * d);
    addWeighted(p.work.data(), p.spare.data(), p.spare.data(), PIXELS, int(80 + 80 * s), int(80 - 80 * s));
    addWeighted(p.spare.data(), p.frame.data(), p.frame.data(), PIXELS, 256, 200);
    addWeighted(p.frame.data(), p.overlay.data(), p.frame.data(), PIXELS, 255, rise(d));
    if (title != nullptr)
        drawText(p.frame.data(), 100, 220, title);
}

void Scene6FinaleDissolve(benchmark::State& state)  // with the bands of scene 5 fading out
{
    Pictures& p = pictures();
    // A writable array, because scene6Layers takes a non-const char pointer.
    char title[] = "Quenfil \xE4v";
    int d = 0;
    for (auto _ : state) {
        scene6Layers(p, d, title);
        drawBands(p.work.data(), 3000 + d, p.bandA.data(), p.bandUp.data(), p.bandDown.data());
        addWeighted(p.work.data(), p.frame.data(), p.frame.data(), PIXELS, 250, d);
        // The dissolve runs over d = 0..209.
        d = (d + 1) % 210;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene6FinaleDissolve);

void Scene6FinaleShake(benchmark::State& state)  // the shaken dissolve to the final picture
{
    Pictures& p = pictures();
    int d = 1681;
    for (auto _ : state) {
        scene6Layers(p, d, nullptr);
        // Weight d - 1680, capped at 255: 1 at the first frame (d = 1681), and 255 from d = 1935
        // on.
        crossfade(p.frame.data(), p.finalPicture.data(), p.work.data(), PIXELS, std::min(d - 1680, 255));
        // shift stays within -10..10.
        const int shift = int(10 * std::sin(0.8904719501335708 * d));
        // The frame is cleared first. The shifted blur writes a strip narrower than W, and the
        // columns outside it must stay 0.
        std::fill(p.frame.begin(), p.frame.end(), 0u);
        // Exactly one offset is nonzero, and the width shrinks by |shift| so the strip stays
        // inside the 320 columns. For example, shift = 7 gives offsets 0 and 7 and width 313.
        blurRows(p.work.data(), p.frame.data(), std::max(-shift, 0), 0, std::max(shift, 0), 0,
                 W - std::abs(shift), H, W, 11);
        d = d < 2100 ? d + 1 : 1681;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene6FinaleShake);

void Scene7Shake(benchmark::State& state)
{
    Pictures& p = pictures();
    int d = 0;
    for (auto _ : state) {
        const int shift = int(40 * std::sin(0.24254183846713556 * d));
        std::fill(p.frame.begin(), p.frame.end(), 0u);
        // The blur size shrinks as d grows, with sin adding a ripple. d = 0 gives 151 / 10 + 1 =
        // 16 after truncation. Near d = 399 it gives at most 301 / 808 + 1, so 1. The numerator is
        // never below 1, so the size is never below 1.
        const int size = int((150 * std::sin(0.14285714285714285 * d) + 151) / (2 * d + 10) + 1);
        blurRows(p.finalPicture.data(), p.frame.data(), std::max(-shift, 0), 0, std::max(shift, 0), 0,
                 W - std::abs(shift), H, W, size);
        d = (d + 1) % 400;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene7Shake);

void Scene8Dissolve(benchmark::State& state)
{
    Pictures& p = pictures();
    int n = 1;
    for (auto _ : state) {
        blurRows(p.finalPicture.data(), p.frame.data(), 0, 0, 0, 0, W, H, W, n);
        // Cycles n over 1..320: n = 320 gives 320 % 320 + 1 = 1.
        n = n % 320 + 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scene8Dissolve);

// ---- summary ---------------------------------------------------------------

// Keeps the fastest CPU time per iteration of every benchmark (in nanoseconds):
// on a shared machine the wall time also counts the other processes.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // The console output is printed first, and then each timed run is recorded. Aggregates, runs
    // with errors and runs without iterations are left out, so a skipped blend path never appears
    // in the summary.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            // Accumulated CPU seconds times 1e9, divided by iterations, gives nanoseconds per
            // iteration.
            const double ns = run.cpu_accumulated_time * 1e9 / double(run.iterations);
            const std::string name = run.benchmark_name();
            auto it = times.find(name);
            // With repetitions the same name arrives several times, and only the fastest is kept.
            if (it == times.end() || ns < it->second)
                times[name] = ns;
            // Names are appended on every run, repeats included. main removes duplicates while
            // keeping the run order for the table.
            order.push_back(name);
        }
    }

    // Fastest nanoseconds per iteration, keyed by the benchmark's full name, such as
    // "BlurRows/300".
    std::map<std::string, double> times;
    std::vector<std::string> order;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Any flag the library did not consume ends the program with status 2 before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // Records the widest path before any benchmark can switch to a narrower one.
    showBlendPath();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& t = reporter.times;
    if (t.count("Memcpy") == 0)
        return 0;  // a filtered run: no baseline, no summary
    const double copy = t["Memcpy"];
    std::printf("\n%-24s %12s %10s %12s\n", "operation", "us/frame", "ns/pixel", "x memcpy");
    std::vector<std::string> seen;
    for (const std::string& name : reporter.order) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        // For example, 30,000 ns per iteration prints 30.0 us/frame and 30,000 / 76,800 = 0.391
        // ns/pixel.
        std::printf("%-24s %12.1f %10.3f %12.2f\n", name.c_str(), t[name] / 1000, t[name] / PIXELS,
                    t[name] / copy);
    }

    bool ok = true;
    std::printf("\n");
    // The blends on the path the show takes (the widest one) against memcpy.
    for (const char* blend : {"Crossfade", "AddWeighted"}) {
        // Builds the registered name from the widest path's number, such as "Crossfade/2" on an
        // AVX2 machine, so only the path the show uses is checked against the goal.
        const std::string name = std::string(blend) + "/" + std::to_string(int(showBlendPath()));
        // Absent when filtered out or skipped. The goal then counts as neither met nor missed.
        if (t.count(name) == 0)
            continue;
        const double ratio = t[name] / copy;
        const bool pass = ratio <= 4.0;
        ok = ok && pass;
        std::printf("%s / memcpy: %.2f (goal <= 4) %s\n", name.c_str(), ratio, pass ? "ok" : "MISSED");
    }
    if (t.count("BlurRows/1") && t.count("BlurRows/300")) {
        // Both sizes blur the same 320 x 240 buffer, so the ratio of times is the ratio of costs.
        // For example, 1.10 passes and 1.20 misses.
        const double ratio = t["BlurRows/300"] / t["BlurRows/1"];
        const bool pass = ratio <= 1.15;
        ok = ok && pass;
        std::printf("blurRows size 300 / size 1: %.3f (goal <= 1.15) %s\n", ratio, pass ? "ok" : "MISSED");
    }
    for (const std::string& name : seen) {
        // A prefix test: rfind at position 0 only matches names that start with "Scene".
        if (name.rfind("Scene", 0) != 0)
            continue;
        const double fps = 1e9 / t[name];
        // 600 frames per second means at most 1e9 / 600, about 1,666,667 ns per frame.
        const bool pass = fps >= 600;
        ok = ok && pass;
        std::printf("%-24s %8.0f frames/s (goal >= 600) %s\n", name.c_str(), fps, pass ? "ok" : "MISSED");
    }
    // A single missed goal among the blends, the blur or the scenes makes the status 1.
    return ok ? 0 : 1;
}

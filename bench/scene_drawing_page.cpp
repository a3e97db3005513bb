// The scenes' drawing back to back in a web browser: the counterpart of
// bench_show's sceneDrawing, built for WebAssembly with the page's options
// (cmake/WebBuild.cmake, target web_bench) and run in Chromium by
// bench/bench_web.mjs. The same 64 frames of each scene, their state worked
// out from the schedule beforehand, drawn through the offline stand-ins one
// after another; per scene the fastest of five rounds of four passes, as the
// mean time per frame. One line per scene on the console:
//   scene-drawing <scene> <microseconds per frame>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frame_render.h"

namespace {

double microsNow()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main()
{
    const ShowSchedule plan = planShow(60);
    for (int scene = 1; scene <= SCENE_COUNT; ++scene) {
        std::vector<PreparedFrame> frames;
        const int first = plan.firstFrame[scene], count = plan.frameCount(scene);
        for (int i = 0; i < 64; ++i)
            frames.push_back(prepareShowFrame(plan, {scene, plan.frames[size_t(first + int64_t(count - 1) * i / 63)].d}));
        for (int pass = 0; pass < 3; ++pass)  // the engine compiles the hot code in its optimising tier
            for (const PreparedFrame& f : frames)
                drawPreparedFrame(f);
        double best = 1e30;
        for (int round = 0; round < 5; ++round) {
            const double begin = microsNow();
            for (int pass = 0; pass < 4; ++pass)
                for (const PreparedFrame& f : frames)
                    drawPreparedFrame(f);
            best = std::min(best, (microsNow() - begin) / double(4 * frames.size()));
        }
        std::printf("scene-drawing %d %.2f\n", scene, best);
    }
    return 0;
}

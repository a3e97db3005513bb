// The program's side of the web page (browser builds only).

#include "shell/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "shell/frame_inputs.h"
#include "shell/music_position.h"

// clang-format off
EM_JS(void, prepareCanvasSurfaceJs, (), {
    SDL.defaults.discardOnLock = true;
    SDL.defaults.opaqueFrontBuffer = false;
});

EM_JS(void, frameComposedJs, (), {
    const stats = Module["showStats"];
    if (stats)
        stats.composedAt = performance.now();
});

EM_ASYNC_JS(void, waitForDisplayRefreshJs, (unsigned position), {
    const stats = Module["showStats"];
    if (stats) {
        const now = performance.now();
        // [MusicPosition, the frame's work, of which drawing] in milliseconds
        if (stats.lastRefresh !== undefined)
            stats.frameWork.push([position, now - stats.lastRefresh, stats.composedAt - stats.lastRefresh]);
        else
            stats.firstFrameAt = now;
        stats.frames++;
    }
    await new Promise(resolve => requestAnimationFrame(resolve));
    while (stats && stats.hold) {  // the page's tests hold the picture still
        stats.held = true;
        await new Promise(resolve => setTimeout(resolve, 5));
    }
    if (stats) {
        stats.held = false;
        stats.lastRefresh = performance.now();
    }
});

EM_JS(void, countAudioCallbackJs, (), {
    const stats = Module["showStats"];
    if (stats)
        stats.audioCallbacks++;
});

EM_JS(void, reportShowEndJs, (int status), {
    if (Module["onShowEnd"])
        Module["onShowEnd"](status);
});
// clang-format on

void prepareCanvasSurface()
{
    prepareCanvasSurfaceJs();
}

void frameComposed()
{
    frameComposedJs();
}

void waitForDisplayRefresh()
{
    waitForDisplayRefreshJs(musicPosition());
}

void yieldToBrowser(int milliseconds)
{
    emscripten_sleep(unsigned(milliseconds));
}

void countAudioCallback()
{
    countAudioCallbackJs();
}

void reportShowEnd(int status)
{
    reportShowEndJs(status);
}

// For the page and its tests: where the music is now.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned showMusicPosition()
{
    return musicPosition();
}

// For the page's tests: what the last presented frame was drawn from, as a
// line framerender --inputs draws again ("" if it cannot be written). Between
// frames, when the page's code runs, the canvas shows that very frame.
extern "C" EMSCRIPTEN_KEEPALIVE const char* showFrameInputs()
{
    static char text[512];
    if (!formatFrameInputs(currentFrameInputs(), text, sizeof text))
        text[0] = 0;
    return text;
}

namespace {

long timerId = 0;
uint32_t timerPeriod = 0;
uint32_t (*timerCallback)(uint32_t) = nullptr;

void onBrowserTimer(void*)
{
    if (timerCallback)
        timerCallback(timerPeriod);
}

}  // namespace

void startBrowserTimer(uint32_t period, uint32_t (*callback)(uint32_t))
{
    stopBrowserTimer();
    timerPeriod = period;
    timerCallback = callback;
    timerId = emscripten_set_interval(onBrowserTimer, double(period), nullptr);
}

void stopBrowserTimer()
{
    if (timerId != 0)
        emscripten_clear_interval(timerId);
    timerId = 0;
    timerCallback = nullptr;
}

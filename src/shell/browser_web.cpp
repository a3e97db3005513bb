// The program's side of the web page (browser builds only).

#include "shell/browser.h"

#include <emscripten.h>

#include "shell/frame_inputs.h"
#include "shell/music_position.h"
#include "shell/show_clock_web.h"

// clang-format off
EM_JS(void, prepareCanvasSurfaceJs, (), {
    SDL.defaults.discardOnLock = true;
    SDL.defaults.opaqueFrontBuffer = false;
});

EM_JS(void, frameDrawingBeginsJs, (), {
    const stats = Module["showStats"];
    if (stats)
        stats.drawingFrom = performance.now();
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
        // [MusicPosition, the frame's work, of which drawing, and the time
        // from the refresh to the composed frame] in milliseconds.
        // The drawing runs from the frame loop's check after the previous
        // frame (frameDrawingBegins) to the composed frame: the way back from
        // the refresh (ASYNCIFY's rewinding, the clocks fixed for the frame,
        // the queued events) is work, not drawing.
        if (stats.lastRefresh !== undefined) {
            const from = stats.drawingFrom > stats.lastRefresh ? stats.drawingFrom : stats.lastRefresh;
            stats.frameWork.push([position, now - stats.lastRefresh, stats.composedAt - from,
                                  stats.composedAt - stats.lastRefresh]);
        } else {
            stats.firstFrameAt = now;
        }
        stats.frames++;
    }
    const refresh = await new Promise(resolve => requestAnimationFrame(resolve));
    // The display's refresh interval: the steady gap between two refreshes
    // (a longer one is a stall, not the display's rate).
    const previous = Module["lastRefreshTime"];
    const step = previous === undefined ? 0 : refresh - previous;
    let interval = Module["refreshInterval"] || 1000 / 60;
    if (step >= 1000 / 250 && step <= 1000 / 24)
        interval += (step - interval) / 8;
    Module["lastRefreshTime"] = refresh;
    Module["refreshInterval"] = interval;
    // The frame composed now, inside the refresh's callbacks, reaches the
    // screen with the next refresh; after a held picture, with the refresh
    // after this moment.
    Module["frameBase"] = refresh;
    if (stats && stats.hold) {
        while (stats.hold) {  // the page's tests hold the picture still
            stats.held = true;
            await new Promise(resolve => setTimeout(resolve, 5));
        }
        Module["frameBase"] = performance.now();
    }
    if (stats) {
        stats.held = false;
        stats.lastRefresh = performance.now();
    }
});

// The middle of the next frame's time on the screen, where it stays for one
// refresh interval.
EM_JS(double, nextFrameMomentJs, (), {
    const interval = Module["refreshInterval"] || 1000 / 60;
    const base = Module["frameBase"];
    return (base === undefined ? performance.now() : base) + 1.5 * interval;
});

// clang-format on

void prepareCanvasSurface()
{
    prepareCanvasSurfaceJs();
}

void frameDrawingBegins()
{
    frameDrawingBeginsJs();
}

void frameComposed()
{
    frameComposedJs();
}

void waitForDisplayRefresh()
{
    waitForDisplayRefreshJs(musicPosition());
    showMomentAt(nextFrameMomentJs());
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

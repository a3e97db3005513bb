// The display in a web browser, over emscripten's SDL 1.2 (browser builds use
// this file instead of display_sdl.cpp). Its screen is the page's canvas: RGBA
// bytes in memory, shown when the surface is unlocked. Presenting a frame
// hands control to the browser until its next display refresh.

#include "shell/display.h"

#include <SDL.h>

#include "shell/browser.h"
#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"
#include "shell/stop_input_sdl.h"

namespace {

struct Display {
    SDL_Surface* screen = nullptr;
    int width = 0;  // logical frame size
    int height = 0;
};

Display display;

}  // namespace

int openDisplay(bool windowed)
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
    display.width = FRAME_WIDTH;
    display.height = FRAME_HEIGHT;
    // Full screen is the page's to ask for (its button and the F key): a
    // browser grants it only in answer to the viewer.
    (void)windowed;
    display.screen = SDL_SetVideoMode(2 * display.width, 2 * display.height, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (!display.screen)
        return 1;
    SDL_ShowCursor(0);
    prepareCanvasSurface();
    // The odd rows are never written again: opaque black from the start.
    if (SDL_LockSurface(display.screen) < 0)
        return 1;
    for (int y = 0; y < display.screen->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(display.screen->pixels) + y * display.screen->pitch);
        for (int x = 0; x < display.screen->w; ++x)
            row[x] = 0xff000000;  // the bytes 0, 0, 0, 255
    }
    SDL_UnlockSurface(display.screen);
    return 0;
}

void presentFrame(const uint32_t* frame)
{
    frameComposed();
    SDL_Surface* screen = display.screen;
    if (SDL_LockSurface(screen) == 0) {
        doublePixelsRgba(frame, static_cast<uint8_t*>(screen->pixels), screen->pitch);
        SDL_UnlockSurface(screen);  // puts the pixels on the canvas
    }
    waitForDisplayRefresh();
}

// As on the desktop, Escape or the left mouse button held at the check ends
// the show. A page has no quit event (closing it ends everything); the events
// are drained here, which also brings the key and button states up to date.
int quitRequested()
{
    takeQueuedEvents();
    const int stop = stopKeyOrButtonHeld() ? 1 : 0;
    frameDrawingBegins();
    return stop;
}

const Uint8* heldKeys() { return SDL_GetKeyboardState(nullptr); }  // where emscripten's SDL keeps them

void closeDisplay()
{
    SDL_Quit();
    display.screen = nullptr;
}

const char* displayError()
{
    return SDL_GetError();
}

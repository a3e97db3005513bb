#include "shell/display.h"

#include <SDL.h>

#include <cstdlib>

#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"
#include "shell/quit_after.h"
#include "shell/stop_input_sdl.h"

namespace {

struct Display {
    SDL_Surface* screen = nullptr;
    int width = 0;   // logical frame size
    int height = 0;
    int64_t quitAt = -1;  // SDL ticks of the quit a test asked for (CEREMONY_QUIT_AFTER), or -1
    bool quitSeen = false;  // a quit event has been taken from the queue
};

Display display;

// SDL 1.2 queues at most 128 events and drops what comes after, a quit event
// as readily as any other. Escape and the left button are read as held-down
// state, which SDL keeps up to date whether it queues their events or not, so
// every kind of event but the quit is switched off, and quitRequested takes
// out whatever is queued all the same: the queue cannot fill. Classic SDL
// empties the whole queue whenever a kind is switched, so a quit already
// waiting is taken first.
void ignoreUnusedEvents()
{
    if (takeQueuedEvents())
        display.quitSeen = true;
    for (int type = 0; type < SDL_NUMEVENTS; ++type) {
        if (type != SDL_QUIT)
            SDL_EventState(Uint8(type), SDL_IGNORE);
    }
}

}  // namespace

int openDisplay(bool windowed)
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
    display.quitSeen = false;
    ignoreUnusedEvents();  // before the window exists, so that none of its events are queued
    display.width = FRAME_WIDTH;
    display.height = FRAME_HEIGHT;
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (!windowed)
        flags |= SDL_FULLSCREEN;
    display.screen = SDL_SetVideoMode(2 * display.width, 2 * display.height, 32, flags);
    if (!display.screen)
        return 1;
    SDL_ShowCursor(0);
    const int64_t delay = quitAfterMilliseconds(std::getenv(QUIT_AFTER_VARIABLE));
    display.quitAt = delay < 0 ? -1 : int64_t(SDL_GetTicks()) + delay;
    return 0;
}

void presentFrame(const uint32_t* frame)
{
    SDL_Surface* screen = display.screen;
    if (SDL_LockSurface(screen) < 0)
        return;
    doublePixels(frame, static_cast<uint8_t*>(screen->pixels), screen->pitch);
    SDL_UnlockSurface(screen);
    SDL_Flip(screen);
}

int quitRequested()
{
    if (display.quitAt >= 0 && int64_t(SDL_GetTicks()) >= display.quitAt) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);  // then taken below like any quit event
        display.quitAt = -1;
    }
    SDL_PumpEvents();  // brings in the system's events and the key and button state read below
    SDL_PumpEvents();
    if (takeQueuedEvents())
        display.quitSeen = true;  // and stays seen: the event is gone from the queue
    if (display.quitSeen)
        return 1;
    return stopKeyOrButtonHeld() ? 1 : 0;
}

void closeDisplay()
{
    SDL_Quit();
    display.screen = nullptr;
}

const char* displayError()
{
    return SDL_GetError();
}

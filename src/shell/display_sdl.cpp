#include "shell/display.h"

#include <SDL.h>

#include <cstdlib>

#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"
#include "shell/quit_after.h"

namespace {

struct Display {
    SDL_Surface* screen = nullptr;
    int width = 0;   // logical frame size
    int height = 0;
    int64_t quitAt = -1;  // SDL ticks of the quit a test asked for (CEREMONY_QUIT_AFTER), or -1
};

Display display;

}  // namespace

int openDisplay(bool windowed)
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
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
    SDL_PumpEvents();
    SDL_PumpEvents();
    if (display.quitAt >= 0 && int64_t(SDL_GetTicks()) >= display.quitAt) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);  // then seen below like any quit event
        display.quitAt = -1;
    }
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUITMASK) != 0)
        return 1;  // a quit event is waiting, or the queue could not be inspected
    if (SDL_GetKeyState(nullptr)[SDLK_ESCAPE])
        return 1;
    if (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(1))
        return 1;
    return 0;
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

#pragma once
// What ends the show, read from SDL's input on the desktop and in a browser
// alike: a quit event, or Escape or the left mouse button held down at the
// check. Held-down state is what SDL keeps up to date as it takes the
// system's events in, whether it queues them or not.

#include <SDL.h>

// Empties the event queue; true when a quit event was among its events.
inline bool takeQueuedEvents()
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            quit = true;
    }
    return quit;
}

// Escape or the left mouse button down at this moment.
inline bool stopKeyOrButtonHeld()
{
#if defined(__EMSCRIPTEN__)
    const Uint8* keys = SDL_GetKeyboardState(nullptr);  // emscripten's SDL keeps the state here
#else
    const Uint8* keys = SDL_GetKeyState(nullptr);
#endif
    if (keys[SDLK_ESCAPE])
        return true;
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(1)) != 0;
}

#pragma once
// What ends the show, read from SDL's input on the desktop and in a browser
// alike: a quit event, or Escape or the left mouse button held down at the
// check. Held-down state is what SDL keeps up to date as it takes the
// system's events in, whether it queues them or not. The desktop also counts
// a press of either that came and went between two checks, from its event.

#include <SDL.h>

// SDL's table of keys held down, indexed by key symbol. Each display defines
// it: the desktop's SDL 1.2 and a browser's SDL keep it in different places.
const Uint8* heldKeys();

// What one emptying of the event queue found.
struct QueuedStops {
    bool quit = false;   // a quit event
    bool press = false;  // a press of Escape or of the left mouse button
    bool stop() const { return quit || press; }
};

// Empties the event queue and reports the events among them that stop the show.
inline QueuedStops takeQueuedEvents()
{
    QueuedStops found;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            found.quit = true;
        else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            found.press = true;
        else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT)
            found.press = true;
    }
    return found;
}

// Escape or the left mouse button down at this moment.
inline bool stopKeyOrButtonHeld()
{
    if (heldKeys()[SDLK_ESCAPE])
        return true;
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(1)) != 0;
}

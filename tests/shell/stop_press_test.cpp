#include <gtest/gtest.h>

#include <SDL.h>

#include "shell/display.h"

namespace {

struct PressCase {
    const char* what;
    SDL_Event event;
    int stops;
};

SDL_Event keyDown(SDLKey key)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event keyUp(SDLKey key)
{
    SDL_Event e = keyDown(key);
    e.type = e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

SDL_Event button(Uint8 type, Uint8 which)
{
    SDL_Event e = {};
    e.type = type;
    e.button.type = type;
    e.button.button = which;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 320;
    e.button.y = 240;
    return e;
}

SDL_Event motion()
{
    SDL_Event e = {};
    e.type = e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 100;
    return e;
}

// A press of Escape or of the left button that came and went before the
// check ends the show (held-down state no longer shows it: the key and the
// button are up), and the request stays; no other event does anything. Each
// case on a display of its own (the dummy video driver, set by CTest).
TEST(StopPress, EscapeOrTheLeftButtonPressedSinceTheLastCheckStopsAndNothingElse)
{
    const PressCase cases[] = {
        {"Escape down", keyDown(SDLK_ESCAPE), 1},
        {"left button down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), 1},
        {"another key down", keyDown(SDLK_a), 0},
        {"space down", keyDown(SDLK_SPACE), 0},
        {"Escape up", keyUp(SDLK_ESCAPE), 0},
        {"right button down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), 0},
        {"middle button down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), 0},
        {"wheel", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP), 0},
        {"left button up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), 0},
        {"mouse motion", motion(), 0},
    };
    for (const PressCase& c : cases) {
        ASSERT_EQ(openDisplay(true), 0) << displayError();
        EXPECT_EQ(quitRequested(), 0) << c.what << ": before the event";
        SDL_Event event = c.event;
        ASSERT_EQ(SDL_PushEvent(&event), 0) << c.what;
        EXPECT_EQ(quitRequested(), c.stops) << c.what;
        EXPECT_EQ(quitRequested(), c.stops) << c.what << ": at the next check";
        closeDisplay();
    }
}

// A stop press among many other events still counts, and the queue is empty after the check.
TEST(StopPress, CountsAmongOtherEvents)
{
    ASSERT_EQ(openDisplay(true), 0) << displayError();
    for (int i = 0; i < 50; ++i) {
        SDL_Event other = i % 2 == 0 ? keyDown(SDLK_a) : button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
        ASSERT_EQ(SDL_PushEvent(&other), 0);
    }
    EXPECT_EQ(quitRequested(), 0);
    for (int i = 0; i < 50; ++i) {
        SDL_Event other = keyDown(SDLK_b);
        ASSERT_EQ(SDL_PushEvent(&other), 0);
    }
    SDL_Event tap = keyDown(SDLK_ESCAPE);
    ASSERT_EQ(SDL_PushEvent(&tap), 0);
    SDL_Event release = keyUp(SDLK_ESCAPE);
    ASSERT_EQ(SDL_PushEvent(&release), 0);
    EXPECT_EQ(quitRequested(), 1);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_ALLEVENTS), 0);
    closeDisplay();
}

}  // namespace

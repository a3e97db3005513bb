// CEREMONY_QUIT_AFTER: the test-only request that ends a whole-program run
// early through the same quit event a user's quit makes.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "shell/display.h"
#include "shell/quit_after.h"

namespace {

TEST(QuitAfter, ParsesAPositiveNumberOfSecondsOnly)
{
    const struct {
        const char* text;
        int64_t milliseconds;
    } cases[] = {
        {nullptr, -1}, {"", -1},        {"0", -1},      {"-3", -1},    {"abc", -1},
        {"5s", -1},    {"nan", -1},     {"inf", -1},    {"86401", -1}, {"20", 20000},
        {"0.25", 250}, {"1e1", 10000},  {"0.0001", 1},  {"86400", 86400000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quitAfterMilliseconds(c.text), c.milliseconds) << (c.text ? c.text : "(unset)");
}

// Under the dummy video driver (set by CTest): no quit before the time, then a
// quit event that every later check sees, as after a user's quit.
TEST(QuitAfter, DisplayPostsAQuitEventOnceTheTimeHasPassed)
{
    ASSERT_EQ(setenv(QUIT_AFTER_VARIABLE, "0.3", 1), 0);
    ASSERT_EQ(openDisplay(true), 0) << displayError();
    unsetenv(QUIT_AFTER_VARIABLE);
    EXPECT_EQ(quitRequested(), 0);
    SDL_Delay(400);
    EXPECT_EQ(quitRequested(), 1);
    EXPECT_EQ(quitRequested(), 1);
    closeDisplay();

    // Without the variable a display never asks to quit by itself.
    ASSERT_EQ(openDisplay(true), 0) << displayError();
    SDL_Delay(400);
    EXPECT_EQ(quitRequested(), 0);
    closeDisplay();
}

}  // namespace

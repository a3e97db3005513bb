#pragma once
// For runs of the whole program in tests: the environment variable
// CEREMONY_QUIT_AFTER=<seconds> makes the show ask itself to stop that many
// seconds after the display opened, exactly as a user's quit event would, so
// a test can end the program early without any change to the show. Unset,
// empty or anything but a positive number of seconds: no effect.

#include <cstdint>

constexpr const char* QUIT_AFTER_VARIABLE = "CEREMONY_QUIT_AFTER";

// The delay in milliseconds that text asks for, or -1 for none: a decimal
// number of seconds (fractions allowed) above 0 and at most a day.
int64_t quitAfterMilliseconds(const char* text);

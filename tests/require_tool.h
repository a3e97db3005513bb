#pragma once
// Tests that check against an outside program (assimp, ffmpeg, sox, xmp...)
// need it on PATH. Without it a test skips, visibly, naming what is missing,
// so that a developer's own partial run still works; with the environment
// variable SHOW_REQUIRE_ALL_TOOLS set to 1 (test.sh sets it, after its set-up
// has installed every tool) the test fails instead: there a missing tool is a
// broken set-up, not a reason to pass.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

inline bool programOnPath(const std::string& name)
{
    return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

inline bool allToolsRequired()
{
    const char* value = std::getenv("SHOW_REQUIRE_ALL_TOOLS");
    return value && std::strcmp(value, "1") == 0;
}

// Skips the test (fails it under SHOW_REQUIRE_ALL_TOOLS=1) when something the
// test needs is not to be had; `what` says what is missing.
#define SKIP_OR_FAIL_WITHOUT(what)                                                        \
    do {                                                                                 \
        if (allToolsRequired())                                                          \
            GTEST_FAIL() << "missing: " << (what) << " (required: SHOW_REQUIRE_ALL_TOOLS=1)"; \
        else                                                                             \
            GTEST_SKIP() << "missing: " << (what);                                       \
    } while (0)

// In a test body: ends the test as above unless `program` (from the Debian
// package `package`) is on PATH.
#define REQUIRE_TOOL(program, package)                                                     \
    do {                                                                                  \
        if (!programOnPath(program))                                                      \
            SKIP_OR_FAIL_WITHOUT(std::string(program) + " (Debian package " + (package) + ")"); \
    } while (0)

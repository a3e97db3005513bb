#include <gtest/gtest.h>

#include "shell/tick_clock.h"
#include "shell/window_kind.h"

namespace {

long fakeSeconds;
long fakeMicros;

void fakeClock(long* seconds, long* microseconds)
{
    *seconds = fakeSeconds;
    *microseconds = fakeMicros;
}

struct TickClockTest : ::testing::Test {
    void SetUp() override { setClockSource(fakeClock); }
    void TearDown() override { setClockSource(nullptr); }
};

TEST_F(TickClockTest, FirstReadingIsZeroAndOriginIsTheWholeSecond)
{
    fakeSeconds = 1000;
    fakeMicros = 900000;  // late in the origin's second
    EXPECT_EQ(tickClock(), 0);
    // The origin keeps only whole seconds: the same instant read again is already 63 ticks.
    EXPECT_EQ(tickClock(), 63);
    fakeSeconds = 1001;
    fakeMicros = 0;
    EXPECT_EQ(tickClock(), 70);  // one second after the origin second began
    fakeSeconds = 1010;
    EXPECT_EQ(tickClock(), 700);  // the clock never resets
}

TEST(TickClockArithmetic, RoundsHalfUpAtSeventyPerSecond)
{
    struct Case {
        long seconds, micros;
        int ticks;
    };
    // One tick is 14285.714 microseconds; half a tick is 7142.857.
    const Case cases[] = {
        {0, 0, 0},
        {0, 7142, 0},        // 0.49994 ticks
        {0, 7143, 1},        // 0.50001 ticks rounds up
        {0, 14285, 1},
        {1, 0, 70},
        {2, 500000, 175},
        {3600, 0, 252000},   // an hour on
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticksSinceOrigin(100, 100 + c.seconds, c.micros), c.ticks) << c.seconds << "s " << c.micros << "us";
    // A raw value that lies exactly on a half rounds up: 250,000 microseconds are 17.5 ticks.
    EXPECT_EQ(ticksSinceOrigin(0, 0, 250000), 18);
}

TEST(WindowKind, LowercaseWOnlyGivesAWindow)
{
    struct Case {
        const char* path;
        bool windowed;
    };
    const Case cases[] = {
        {"ceremonyw", true},
        {"/usr/local/bin/ceremonyw", true},
        {"w", true},
        {"ceremony", false},
        {"ceremonyW", false},
        {"ceremonyw ", false},
        {"", false},
        {"./a path with spaces/ä and ü/ceremonyw", true},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowedFromPath(c.path), c.windowed) << (c.path ? c.path : "(null)");

    std::string longPath(100000, 'x');
    EXPECT_FALSE(windowedFromPath(longPath.c_str()));
    longPath.back() = 'w';
    EXPECT_TRUE(windowedFromPath(longPath.c_str()));
}

}  // namespace

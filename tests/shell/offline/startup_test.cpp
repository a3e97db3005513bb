// Start-up and shutdown in their order, through the offline stand-ins: what
// has been done by the time each platform call comes, the closing line and
// the exit status. A full start-up decodes the built-in module in place, so it
// runs in a child process of its own.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "embedded_assets.h"
#include "fx/blur.h"
#include "fx/font.h"
#include "offline_show.h"
#include "shell/frame_buffers.h"
#include "shell/music_position.h"
#include "shell/show_text.h"
#include "shell/startup.h"
#include "sound/module.h"
#include "sound/player.h"

namespace {

std::vector<std::string> calls;
std::vector<std::string> problems;
std::vector<uint32_t> spriteAtStart;

void check(bool ok, const std::string& what)
{
    if (!ok)
        problems.push_back(calls.back() + ": " + what);
}

std::string joined(const std::vector<std::string>& names)
{
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : " ") + n;
    return all;
}

// The end of a death test's child: each problem on standard error (where the
// failing test shows it), and exit status 0 only when there was none.
[[noreturn]] void exitWithProblems()
{
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    std::exit(problems.empty() ? 0 : 1);
}

// What a run of the show left: its status, the closing line, the platform
// calls in order and the frames presented.
void checkRun(int status, bool failureExpected, const std::string& out, const std::string& expectedOut,
              const std::vector<std::string>& order, int frames)
{
    if ((status != 0) != failureExpected)
        problems.push_back("exit status " + std::to_string(status));
    if (out != expectedOut)
        problems.push_back("standard output was \"" + out + "\"");
    if (calls != order)
        problems.push_back("calls in the order \"" + joined(calls) + "\", not \"" + joined(order) + "\"");
    if (offline.framesPresented != frames)
        problems.push_back("presented " + std::to_string(offline.framesPresented) + " frames, not " +
                           std::to_string(frames));
}

bool moduleLoadedInPlace()
{
    const uint8_t* first = reinterpret_cast<const uint8_t*>(loadedModule.patternStart[0]);
    const uint8_t* image = reinterpret_cast<const uint8_t*>(BuiltinModule);
    return player.ready && first >= image && first < image + BuiltinModuleSize();
}

bool pictureInverted()
{
    for (int i = 0; i < FRAME_PIXELS; ++i)
        if (InvertedIntroPicture[i] != ~IntroPictureA[i])
            return false;
    return true;
}

bool spriteHalved()
{
    for (size_t i = 0; i < spriteAtStart.size(); ++i)
        if (SpritePicture[i] != ((spriteAtStart[i] >> 1) & 0x7F7F7Fu))
            return false;
    return true;
}

// What each platform call finds done.
void onCall(const char* name)
{
    calls.push_back(name);
    const std::string call = name;
    const bool divisions = DivisionTable[2][255] == 127;
    const bool font = MultiplyTable[255][255] == 255;
    if (call == "selectSoundDevice") {
        check(!player.ready, "the module is already loaded");
        check(!divisions && !font, "tables are already built");
    } else if (call == "openDisplay") {
        check(moduleLoadedInPlace(), "the built-in module is not loaded");
        check(musicPosition() == uint32_t(-37), "the position is not -37 before the first row");
        check(!divisions, "the division table is built before the display opens");
    } else if (call == "startMusicClock") {
        check(divisions, "no division table");
        check(!pictureInverted() && !font, "pictures or font prepared before the music runs");
    } else if (call == "tickClock") {
        check(musicPosition() <= 500, "the first row has not been played");
        check(pictureInverted(), "InvertedIntroPicture is not the negative of IntroPictureA");
        check(spriteHalved(), "SpritePicture is not halved");
        check(font, "the font is not set up");
    }
}

void presented(const uint32_t* frame)
{
    if (calls.back() != "presentFrame")
        calls.push_back("presentFrame");
    if (frame != FrameBuffer)
        problems.push_back("the opening presented another buffer");
    if (offline.framesPresented == 4)  // the fifth frame asks to quit
        offline.quit = true;
}

// The whole program with the offline stand-ins; exit status 0 when all went
// as it should (problems on standard error otherwise).
void runWholeStartUp(const char* programPath, bool expectWindow)
{
    resetOffline();
    offline.onCall = onCall;
    offline.onPresent = presented;
    offline.framesPerSecond = 60;
    spriteAtStart.assign(SpritePicture, SpritePicture + 32 * 32);
    std::string path = programPath;
    char* argv[] = {path.data(), nullptr};

    ::testing::internal::CaptureStdout();
    const int status = runShow(1, argv);
    const std::string out = ::testing::internal::GetCapturedStdout();

    const std::vector<std::string> order = {"selectSoundDevice", "openDisplay", "startMusicClock",
                                            "tickClock", "presentFrame", "stopMusic", "closeDisplay"};
    checkRun(status, false, out, CLOSING_LINE, order, 5);
    if (offline.windowed != expectWindow)
        problems.push_back("wrong window kind");
    exitWithProblems();
}

TEST(StartUpDeathTest, RunsInOrderAndEndsWithTheClosingLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing prepared yet
    EXPECT_EXIT(runWholeStartUp("/usr/games/ceremonyw", true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(runWholeStartUp("ceremonyW", false), ::testing::ExitedWithCode(0), "");
}

// The hooks the start-up probe times runShow with: each step reported as it
// ends, between the platform calls around it, and the hook after the first
// frame ending the show as a quit does.
void runHooked()
{
    resetOffline();
    offline.onCall = [](const char* name) { calls.push_back(name); };
    offline.onPresent = [](const uint32_t*) { calls.push_back("presentFrame"); };
    StartupHooks hooks;
    hooks.stepDone = [](StartupStep step) { calls.push_back("step " + std::to_string(int(step))); };
    hooks.framePresented = [] {
        calls.push_back("framePresented");
        return false;
    };
    char name[] = "ceremonyw";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStdout();
    const int status = runShow(1, argv, hooks);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Steps 0 to 6: SoundDevice, Module, Display, DivisionTable, MusicClock, FirstRow, Pictures.
    const std::vector<std::string> order = {"selectSoundDevice", "step 0", "step 1", "openDisplay", "step 2",
                                            "step 3", "startMusicClock", "step 4", "step 5", "step 6",
                                            "tickClock", "presentFrame", "framePresented", "stopMusic",
                                            "closeDisplay"};
    checkRun(status, false, out, CLOSING_LINE, order, 1);
    exitWithProblems();
}

TEST(StartUpDeathTest, HooksMarkEachStepAndCanEndTheShow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runHooked(), ::testing::ExitedWithCode(0), "");
}

TEST(StartUp, FailedSoundDeviceOpensNoWindow)
{
    resetOffline();
    calls.clear();
    offline.onCall = [](const char* name) { calls.push_back(name); };
    offline.soundDeviceWorks = false;
    char name[] = "ceremonyw";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = runShow(1, argv);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "Music device failure.\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(calls, std::vector<std::string>{"selectSoundDevice"});
    EXPECT_FALSE(offline.clockStarted);
}

// The display does not open: the music is stopped, SDL closed, a message
// printed and a non-zero status returned; the show's clock never starts.
void runWithoutDisplay()
{
    resetOffline();
    offline.displayWorks = false;
    offline.onCall = [](const char* name) { calls.push_back(name); };
    char name[] = "ceremonyw";
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStdout();
    const int status = runShow(1, argv);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::vector<std::string> order = {"selectSoundDevice", "openDisplay", "stopMusic",
                                            "closeDisplay"};
    checkRun(status, true, out, "", order, 0);
    if (offline.clockStarted)
        problems.push_back("the show's clock started");
    exitWithProblems();
}

TEST(StartUpDeathTest, FailedDisplayStopsTheMusicAndSaysSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWithoutDisplay(), ::testing::ExitedWithCode(0), "Cannot open the window display");
}

}  // namespace

// The sound-device answer and its menu.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "sound/device_menu.h"

namespace {

// Holds what a menu run leaves behind: the returned mode, everything written to the output stream,
// and the answer buffer after the call.
struct MenuRun {
    int mode;
    std::string shown;
    std::string answer;
};

// The answer starts as a copy of initial in a buffer of DEVICE_ANSWER_SIZE bytes. Empty typed
// input reads /dev/null instead, giving an immediate end of file.
MenuRun runMenu(const char* initial, const std::string& typed)
{
    char answer[DEVICE_ANSWER_SIZE];
    std::strcpy(answer, initial);
    std::string input = typed;
    FILE* in = input.empty() ? std::fopen("/dev/null", "r") : fmemopen(input.data(), input.size(), "r");
    char* shown = nullptr;
    size_t shownSize = 0;
    FILE* out = open_memstream(&shown, &shownSize);
    int mode = chooseSoundMode(answer, in, out);
    std::fclose(in);
    // Closing the memory stream flushes it. Only then do shown and shownSize hold the full text,
    // which is copied before being freed.
    std::fclose(out);
    MenuRun run{mode, shown, answer};
    std::free(shown);
    return run;
}

TEST(DeviceMenu, BuiltInAnswerIsOneAndShowsNoMenu)
{
    EXPECT_STREQ(SOUND_DEVICE_ANSWER, "1");
    MenuRun run = runMenu(SOUND_DEVICE_ANSWER, "0\n");
    EXPECT_EQ(run.mode, SOUND_8BIT);
    EXPECT_EQ(run.shown, "");
}

// Answer "2" prints the menu every time and the typed word picks the mode. "1 ignored" shows that
// only the first word counts, unknown words give -1, and empty input gives 16-bit.
TEST(DeviceMenu, AnswerTwoShowsTheMenuAndReadsOneWord)
{
    const char* menu = "Select your sound device:\n0 - None\n1 - 8-bit 22kHz\n2 - 16-bit 44kHz\n";
    struct Case {
        std::string typed;
        int mode;
    } cases[] = {{"0\n", SOUND_SILENT}, {"1 ignored\n", SOUND_8BIT}, {"2\n", SOUND_16BIT},
                 {"9\n", -1}, {"x\n", -1}, {"", SOUND_16BIT}};
    for (const Case& c : cases) {
        MenuRun run = runMenu("2", c.typed);
        EXPECT_EQ(run.shown, menu) << c.typed;
        EXPECT_EQ(run.mode, c.mode) << c.typed;
    }
}

// Any answer other than "1" or "2" shows no menu and ignores the typed input. "0" gives silent and
// the rest give -1.
TEST(DeviceMenu, OtherAnswersFailWithoutAMenu)
{
    for (const char* answer : {"0", "9", ""}) {
        MenuRun run = runMenu(answer, "1\n");
        EXPECT_EQ(run.shown, "");
        EXPECT_EQ(run.mode, answer[0] == '0' ? SOUND_SILENT : -1) << answer;
    }
}

// A 500-digit word is cut to 99 characters in the answer. Since it is still all zeros, it reads as
// 0 and gives silent.
TEST(DeviceMenu, ReadsAtMostNinetyNineCharacters)
{
    std::string longWord(500, '0');
    MenuRun run = runMenu("2", longWord + "\n");
    EXPECT_EQ(run.answer.size(), 99u);
    EXPECT_EQ(run.mode, SOUND_SILENT);
}

}  // namespace

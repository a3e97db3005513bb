// modrender plays a module to where the song ends: when playing reaches a row
// it has already played in the pass (back to the restart position, a jump
// backwards), N passes with --loops N, the freeze (speed 0), or -t; it says
// how long the audio is and why it stopped. The ends are checked on modules
// built here, against lengths worked out by hand and against libxmp's own end
// detection. Files it cannot read or play and outputs it cannot write end with
// a message, status 1 and nothing left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xmp.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "capture_test_support.h"
#include "sound/module_builder.h"
#include "wav_reading.h"

namespace {

const std::string MODRENDER = MODRENDER_PATH;

CommandResult modrender(const std::string& arguments)
{
    return runCommand("'" + MODRENDER + "' " + arguments, true);
}

// Four channels at speed 6 (every row 6 ticks of 1000 samples), a note to
// hear, and empty rows unless a case adds commands.
ModuleBuilder song(std::vector<int> orders)
{
    ModuleBuilder b(4);
    b.toneSample(1, 64).cell(0, 0, 0, {24, 1, 0, 0}).orders(std::move(orders));
    return b;
}

void writeModule(const ModuleBuilder& b, const std::string& path)
{
    const std::vector<uint8_t> image = b.build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                std::streamsize(b.imageSize()));
}

// The modules of the end cases.
ModuleBuilder loopToRestart()
{
    return song({0, 1, 2}).restart(1);
}
// Order 0 breaks at row 5 to order 1 row 32; order 2 jumps back at row 16 to
// order 1, whose rows 0 to 31 are new in the pass: the end is order 1 row 32.
ModuleBuilder breakAndJumpBack()
{
    return song({0, 1, 2}).cell(0, 5, 1, {-1, 0, 0xD, 0x32}).cell(2, 16, 1, {-1, 0, 0xB, 0x01});
}
// Rows 8 to 11 three times (E60, E62) and row 20 held three times (EE2).
ModuleBuilder patternLoopAndDelay()
{
    return song({0}).cell(0, 8, 1, {-1, 0, 0xE, 0x60}).cell(0, 11, 1, {-1, 0, 0xE, 0x62})
        .cell(0, 20, 2, {-1, 0, 0xE, 0xE2});
}
ModuleBuilder freezeInOrder1()
{
    return song({0, 1}).cell(1, 10, 1, {-1, 0, 0xF, 0x00});
}

struct Stop {
    long long samples = -1;
    std::string why;
};

Stop readStop(const std::string& output)
{
    Stop s;
    std::smatch m;
    if (std::regex_search(output, m, std::regex(R"(modrender: [0-9.]+ s of audio \(([0-9]+) samples, [0-9]+ ticks\); stopped: (.*))")))
        s = {std::stoll(m[1]), m[2]};
    return s;
}

TEST(ModrenderEnd, StopsWhereTheSongEnds)
{
    TempFolder dir;
    struct Case {
        const char* name;
        ModuleBuilder module;
        std::string options;
        long long samples;
        std::string why;
    };
    const Case cases[] = {
        // 3 orders x 64 rows x 6 ticks = 1152 ticks; then order 1 (the restart position) again.
        {"restart", loopToRestart(), "", 1152000, "the song ends: order 1 row 0 comes round again"},
        // Each further pass plays orders 1 and 2: 768 ticks.
        {"restart", loopToRestart(), "--loops 3", 2688000,
         "the song ends after 3 passes: order 1 row 0 comes round again"},
        // Order 0 rows 0-5, order 1 rows 32-63, order 2 rows 0-16, order 1 rows 0-31: 87 rows.
        {"jump", breakAndJumpBack(), "", 522000, "the song ends: order 1 row 32 comes round again"},
        // The second pass: order 1 rows 32-63, order 2 rows 0-16, order 1 rows 0-31: 81 rows.
        {"jump", breakAndJumpBack(), "--loops 2", 1008000,
         "the song ends after 2 passes: order 1 row 32 comes round again"},
        // 64 rows + 2 x 4 looped rows = 72 rows of 6 ticks, and 12 ticks more for the held row.
        {"loop", patternLoopAndDelay(), "", 444000, "the song ends: order 0 row 0 comes round again"},
        // F00 on the 75th row (tick 444, sample 444000): the 2048-sample buffer that plays it is the last.
        {"freeze", freezeInOrder1(), "", 444416, "the song freezes (speed 0) at order 1 row 10"},
        {"freeze", freezeInOrder1(), "--loops 5", 444416, "the song freezes (speed 0) at order 1 row 10"},
        // -t still caps it.
        {"restart", loopToRestart(), "-t 10", 441000, "the time limit of 10 s, before the song's end"},
        {"restart", loopToRestart(), "--loops 2 -t 20.5", 904050, "the time limit of 20.5 s, before the song's end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.options);
        const std::string module = dir / (std::string(c.name) + ".mod");
        writeModule(c.module, module);
        for (const char* bits : {"8", "16"}) {
            const std::string out = dir / "out.wav";
            CommandResult r = modrender(c.options + " -b " + bits + " -o '" + out + "' '" + module + "'");
            ASSERT_EQ(r.status, 0) << r.output;
            const Stop stop = readStop(r.output);
            EXPECT_EQ(stop.samples, c.samples) << r.output;
            EXPECT_EQ(stop.why, c.why) << r.output;
            const WavData wav = readWavData(out);
            ASSERT_TRUE(wav.valid);
            EXPECT_EQ(wav.samples.size(), size_t(c.samples) * size_t(std::stoi(bits) / 8));
        }
    }
}

// libxmp, told to play like ProTracker, counts the passes while it plays
// (xmp_frame_info's loop_count). At its default 125 beats per minute a tick
// lasts 20 ms; ours last 1000 samples: the tick at which each pass ends must
// agree. (Its separate estimate of a pass's length, total_time, is a scan of
// its own that is not what it plays, and is not compared.)
TEST(ModrenderEnd, AgreesWithLibxmpOnWhereTheSongEnds)
{
    TempFolder dir;
    struct Module {
        const char* name;
        ModuleBuilder module;
    };
    const Module modules[] = {{"restart", loopToRestart()}, {"jump", breakAndJumpBack()}, {"loop", patternLoopAndDelay()}};
    for (const auto& [name, module] : modules) {
        SCOPED_TRACE(name);
        // libxmp: the frame at which each of the first three passes is complete.
        const std::vector<uint8_t> image = module.build();
        xmp_context ctx = xmp_create_context();
        ASSERT_EQ(xmp_load_module_from_memory(ctx, image.data(), long(module.imageSize())), 0);
        ASSERT_EQ(xmp_start_player(ctx, 44100, XMP_FORMAT_MONO), 0);
        xmp_set_player(ctx, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
        xmp_frame_info fi;
        std::vector<long long> passEnds;
        for (long long frame = 0; frame < 100000 && passEnds.size() < 3; ++frame) {
            xmp_play_frame(ctx);
            xmp_get_frame_info(ctx, &fi);
            if (fi.loop_count > int(passEnds.size()))
                passEnds.push_back(frame);
        }
        EXPECT_EQ(fi.bpm, 125);
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        ASSERT_EQ(passEnds.size(), 3u);

        const std::string file = dir / (std::string(name) + ".mod");
        writeModule(module, file);
        for (int loops = 1; loops <= 3; ++loops) {
            CommandResult r = modrender("--loops " + std::to_string(loops) + " '" + file + "'");
            ASSERT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(readStop(r.output).samples, passEnds[size_t(loops - 1)] * 1000) << "passes: " << loops;
        }
    }
}

TEST(ModrenderFailures, SayWhatIsWrongAndLeaveNothing)
{
    TempFolder dir;
    const std::string good = std::string(SHOW_SOURCE_DIR) + "/data/music/ceremony.mod";
    std::ofstream(dir / "text.mod") << "This is a song text, not a module.\n";
    std::ofstream(dir / "zeros.mod") << std::string(3000, '\0');
    // A module whose header asks for two patterns that the file does not hold.
    {
        ModuleBuilder b = song({0, 1});
        std::vector<uint8_t> image = b.build();
        std::ofstream(dir / "short.mod", std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 1084 + 1024);
    }
    mkdir((dir / "folder").c_str(), 0755);
    std::ofstream(dir / "old.wav") << "an older file";
    struct Case {
        std::string command;
        std::string says;
    };
    const Case cases[] = {
        {"-o '" + (dir / "a.wav") + "' '" + (dir / "missing.mod") + "'",
         "cannot read " + (dir / "missing.mod") + ": No such file or directory"},
        {"-o '" + (dir / "a.wav") + "' '" + (dir / "text.mod") + "'",
         "text.mod is not a module it can play: pt_takemod error: module header truncated!"},
        {"-o '" + (dir / "a.wav") + "' '" + (dir / "zeros.mod") + "'",
         "zeros.mod is not a module it can play: pt_takemod error: unknown module type!"},
        {"-o '" + (dir / "a.wav") + "' '" + (dir / "short.mod") + "'",
         "short.mod is not a module it can play: pt_takemod error: pattern data truncated!"},
        {"-o '" + (dir / "no/such/a.wav") + "' '" + good + "'",
         "cannot write " + (dir / "no/such/a.wav") + ": No such file or directory"},
        {"-o '" + (dir / "folder") + "' '" + good + "'", "cannot write " + (dir / "folder") + ": it is a folder"},
        // A file size limit of 100 KB: the write fails part way through, like a full disk.
        {"-o '" + (dir / "old.wav") + "' '" + good + "'", "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CommandResult r = runCommand("ulimit -f 100; '" + MODRENDER + "' " + c.command, true);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_EQ(runCommand("ls -A '" + dir.path + "'").output, "folder\nold.wav\nshort.mod\ntext.mod\nzeros.mod\n");
    EXPECT_EQ(readFile(dir / "old.wav"), "an older file");
    EXPECT_EQ(runCommand("ls -A '" + (dir / "folder") + "'").output, "");
    // The same render without the limit succeeds and replaces the file.
    CommandResult r = modrender("-t 1 -o '" + (dir / "old.wav") + "' '" + good + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readWavData(dir / "old.wav").samples.size(), 44100u);
}

}  // namespace

// An output that is not a file (a pipe here; /dev/null or a terminal alike) is
// written straight through: renaming a finished file over it would replace
// the device. The stream's header carries the largest sizes, as it cannot be
// revisited. The reader and the writer are bounded in time: a modrender that
// fails before it opens the pipe would leave the reader waiting for a writer
// for ever (and a reader gone, the writer waiting for a reader).
TEST(ModrenderOutput, WritesStraightIntoAPipeAndLeavesItThere)
{
    TempFolder dir;
    const std::string good = std::string(SHOW_SOURCE_DIR) + "/data/music/ceremony.mod";
    const std::string pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    CommandResult r = runCommand("(timeout 60 cat '" + pipe + "' > '" + (dir / "read.wav") + "' & reader=$!; " +
                                     "timeout 60 '" + MODRENDER + "' -t 1 -o '" + pipe + "' '" + good +
                                     "'; status=$?; wait $reader; read=$?; "
                                     "[ $read = 0 ] || echo \"the reader ended with status $read\"; "
                                     "[ $status = 0 ] && [ $read = 0 ])",
                                 true);
    EXPECT_EQ(r.status, 0) << r.output;
    struct stat s;
    ASSERT_EQ(stat(pipe.c_str(), &s), 0);
    EXPECT_TRUE(S_ISFIFO(s.st_mode));
    EXPECT_EQ(runCommand("ls -A '" + dir.path + "'").output, "pipe\nread.wav\n");
    const std::string bytes = readFile(dir / "read.wav");
    ASSERT_EQ(bytes.size(), 44u + 44100u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(4, 4), std::string("\xFE\xFF\xFF\xFF", 4));   // RIFF size
    EXPECT_EQ(bytes.substr(40, 4), std::string("\xDA\xFF\xFF\xFF", 4));  // data size
}

// The built-in module, read from its embedded bytes: format, samples, and the
// timing the show's scenes rely on (orders walked with their speed, pattern
// delay, break and freeze commands at 44.1 ticks a second), plus xmp's view of it.

#include "embedded_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "require_tool.h"
#include "song_walk.h"

namespace {

using namespace song_walk;

const int PERIODS[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                         428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                         214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Times of the rows on which a cell names instrument 6 without command 3 or 5
// (the strikes the show counts).
std::vector<double> bigDrumStrikes(const Module& m, const Walk& w)
{
    std::vector<double> times;
    for (const Visit& v : w.rows) {
        if (v.duration == 0) continue;
        for (int ch = 0; ch < CHANNELS; ++ch) {
            Cell c = m.cellAt(v.order, v.row, ch);
            if (c.instrument == 6 && c.command != 3 && c.command != 5) {
                times.push_back(double(v.tick) / TICKS_PER_SECOND);
                break;
            }
        }
    }
    return times;
}

class BuiltinModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = loadBuiltin();
        ASSERT_NE(module.bytes, nullptr) << "BuiltinModule is not embedded";
        walk = walkModule(module);
    }
    Module module;
    Walk walk;
};

TEST_F(BuiltinModule, HasTheTenChannelLayoutAndItsExactSize)
{
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(module.bytes) + 1080, 4), "10CH");
    EXPECT_EQ(module.songLength, 24);
    EXPECT_EQ(module.restart, 13);
    EXPECT_LT(module.size, 400u * 1024u);
    size_t expected = 1084 + size_t(module.highestPattern + 1) * 64 * CHANNELS * 4;
    for (int s = 1; s <= 31; ++s) expected += module.samples[size_t(s)].length;
    EXPECT_EQ(module.size, expected) << "headers, patterns and sample data must fill the file exactly";
}

TEST_F(BuiltinModule, CellsNameRealSamplesAndTablePeriods)
{
    std::array<bool, CHANNELS> sounding{};
    for (int order = 0; order < module.songLength; ++order) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < CHANNELS; ++ch) {
                Cell c = module.cellAt(order, row, ch);
                SCOPED_TRACE("order " + std::to_string(order) + " row " + std::to_string(row) + " channel " +
                             std::to_string(ch));
                ASSERT_LE(c.instrument, 31);
                if (c.instrument) {
                    EXPECT_GT(module.samples[size_t(c.instrument)].length, 0u);
                }
                if (c.period) {
                    EXPECT_NE(std::find(std::begin(PERIODS), std::end(PERIODS), c.period), std::end(PERIODS))
                        << "period " << c.period << " is not a note of the standard table";
                    sounding[size_t(ch)] = true;
                }
            }
        }
    }
    for (int ch = 0; ch < CHANNELS; ++ch) EXPECT_TRUE(sounding[size_t(ch)]) << "channel " << ch << " plays no note";
}

TEST_F(BuiltinModule, SamplesStartAtRestAndLoopWithoutAJump)
{
    int used = 0;
    for (int s = 1; s <= 31; ++s) {
        const SampleHeader& h = module.samples[size_t(s)];
        if (h.length == 0) continue;
        ++used;
        SCOPED_TRACE("sample " + std::to_string(s));
        EXPECT_LE(h.volume, 64);
        EXPECT_EQ(h.data[0], 0) << "a sample starts at rest";
        int peak = 0;
        for (uint32_t i = 0; i < h.length; ++i) peak = std::max(peak, std::abs(int(h.data[i])));
        for (int i = 1; i < 4; ++i) EXPECT_LE(3 * std::abs(h.data[i]), peak) << "and rises from it (byte " << i << ")";
        if (h.repeatLength <= 2) {
            EXPECT_EQ(h.data[h.length - 1], 0) << "a one-shot sample ends at rest";
            // and fades there rather than stopping on a step
            for (uint32_t i = h.length - 8; i < h.length; ++i) EXPECT_LE(std::abs(h.data[i]), 8);
            continue;
        }
        uint32_t start = h.repeatStart, end = h.repeatStart + h.repeatLength;
        ASSERT_LE(end, h.length);
        // The loop wraps from end - 1 to start; players that read up to the
        // byte at end must hear the same byte as at start.
        ASSERT_LT(end, h.length);
        EXPECT_EQ(h.data[end], h.data[start]);
        int largestStep = 0;
        for (uint32_t i = start + 1; i < end; ++i) largestStep = std::max(largestStep, std::abs(h.data[i] - h.data[i - 1]));
        EXPECT_LE(std::abs(h.data[start] - h.data[end - 1]), largestStep) << "the loop seam is a jump";
    }
    EXPECT_GE(used, 16) << "drums, bass, pads, leads, plucks and chords";
}

TEST_F(BuiltinModule, FreezesAtOrder23Row57OnARowWithoutNotes)
{
    ASSERT_TRUE(walk.frozen) << "the song must stop itself with F00";
    const Visit& last = walk.rows.back();
    EXPECT_EQ(last.order * 100 + last.row, 2357);
    for (int ch = 0; ch < CHANNELS; ++ch) {
        Cell c = module.cellAt(23, 57, ch);
        EXPECT_EQ(c.period, 0) << "the frozen row would restart notes on every tick (channel " << ch << ")";
        EXPECT_EQ(c.instrument, 0) << "channel " << ch;
    }
    // every order up to the freeze is played, each from row 0, in sequence
    int expectedOrder = 0, expectedRow = 0;
    for (const Visit& v : walk.rows) {
        ASSERT_EQ(v.order * 100 + v.row, expectedOrder * 100 + expectedRow);
        if (++expectedRow > 63) {
            expectedRow = 0;
            ++expectedOrder;
        }
    }
}

TEST_F(BuiltinModule, SceneTimingLeavesTheShowItsTime)
{
    // The opening's captions run to 23 s; its fade starts when 120 is passed.
    EXPECT_GE(walk.passes(120), 24.0);
    // Minimum scene lengths: zoom (6-9), credits (15-18), finale (19-22).
    EXPECT_GE(walk.passes(999) - walk.passes(599), 15.0);
    EXPECT_GE(walk.passes(1899) - walk.passes(1499), 31.0);
    EXPECT_GE(walk.passes(2299) - walk.passes(1899), 27.0);
    // The dissolve (23.49 - 23.56) ends before its growing blur (70 pixels a
    // second) would pass the 320 pixels a blur can take.
    double dissolve = walk.passes(2356) - walk.passes(2348);
    EXPECT_GT(dissolve, 1.0);
    EXPECT_LT(dissolve, 320.0 / 70.0);
    // Every scene is long enough to be seen.
    const int bounds[] = {199, 599, 999, 1499, 1899, 2299, 2348, 2356};
    double start = 0;
    for (int b : bounds) {
        EXPECT_GT(walk.passes(b) - start, 1.0) << "scene ending at " << b;
        start = walk.passes(b);
    }
}

TEST_F(BuiltinModule, BigDrumStrikesInTheOpeningAndOnTheBeatAtTheEnd)
{
    std::vector<double> strikes = bigDrumStrikes(module, walk);
    ASSERT_FALSE(strikes.empty());
    // dramatic moments of the opening, while its captions run
    int opening = int(std::count_if(strikes.begin(), strikes.end(), [&](double t) { return t < walk.passes(199); }));
    EXPECT_GE(opening, 3);
    EXPECT_LE(opening, 8) << "each strike flashes a caption; a few, not a drum roll";
    // On the beat from the finale's shaken dissolve (24 s into scene 6) to the
    // end of scene 7: no gap longer than a slow beat.
    double from = walk.passes(1899) + 24.0, to = walk.seconds(23, 48);
    ASSERT_GT(to, from);
    double previous = from;
    for (double t : strikes) {
        if (t <= from || t > to) continue;
        EXPECT_LE(t - previous, 0.6) << "no strike between " << previous << " s and " << t << " s";
        previous = t;
    }
    EXPECT_DOUBLE_EQ(previous, to) << "the last strike is on the last row of scene 7";
    // nothing new starts in the dissolve: the last sounds ring out
    for (int row = 49; row <= 57; ++row)
        for (int ch = 0; ch < CHANNELS; ++ch) EXPECT_EQ(module.cellAt(23, row, ch).period, 0) << "row " << row;
}

// xmp, an independent player, loads it as a 10-channel module.
TEST(BuiltinModuleInXmp, LoadsAsTenChannels)
{
    REQUIRE_TOOL("xmp", "xmp");
    std::string path = std::string(SHOW_SOURCE_DIR) + "/data/music/ceremony.mod";
    FILE* pipe = popen(("xmp --load-only -v '" + path + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Channels     : 10"), std::string::npos) << out;
    EXPECT_NE(out.find("Patterns     : 24"), std::string::npos) << out;
    EXPECT_NE(out.find("Module length: 24"), std::string::npos) << out;
}

}  // namespace

namespace {

std::vector<char> readFile(const std::string& path)
{
    std::vector<char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, f)) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// A folder of the test's own, removed with everything in it at the end: other
// builds on the machine run the same tests at the same time.
struct ScratchFolder {
    std::string path;
    ScratchFolder()
    {
        std::string pattern = std::string(::testing::TempDir()) + "songgen_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern + "/";
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

// The committed module is what the song text and the generator make, byte for byte.
TEST(SongGenerator, RegeneratesTheCommittedModule)
{
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    std::string out = scratch.path + "ceremony.mod";
    std::string source = std::string(SHOW_SOURCE_DIR) + "/data/music/song.txt";
    std::string command = std::string(SONGGEN_PATH) + " '" + source + "' '" + out + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<char> made = readFile(out), committed = readFile(std::string(SHOW_SOURCE_DIR) + "/data/music/ceremony.mod");
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(made == committed) << "run songgen and commit data/music/ceremony.mod";
}

// A broken song text is refused with its line number, and writes nothing.
TEST(SongGenerator, RejectsAMistakeWithItsLine)
{
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    std::string source = scratch.path + "bad.txt", out = scratch.path + "bad.mod", log = scratch.path + "bad.log";
    const char* cases[][2] = {
        {"sample 1 k kick\nphrase p sample=k\n  x H-2\npattern a\n  0: p\norder a\n", "line 3: not a token: 'H-2'"},
        {"sample 1 k kick\nphrase p sample=k\n  C-2\npattern a\n  0: p+40\norder a\n", "line 5: phrase p transposed by 40"},
        {"sample 1 k kick\nphrase p sample=k\n  x\npattern a\n  0: q\norder a\n", "line 5: unknown phrase 'q'"},
        {"sample 1 k kick\npattern a\n  at 3 F0G\norder a\n", "line 3: effect must be three hex digits"},
        {"sample 1 k nosuch\nphrase p sample=k\n  x\npattern a\n  0: p\norder a\n", "line 1: unknown recipe 'nosuch'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        if (FILE* f = std::fopen(source.c_str(), "w")) {
            std::fputs(c[0], f);
            std::fclose(f);
        }
        std::string command = std::string(SONGGEN_PATH) + " '" + source + "' '" + out + "' >/dev/null 2>'" + log + "'";
        EXPECT_NE(std::system(command.c_str()), 0);
        std::vector<char> message = readFile(log);
        EXPECT_NE(std::string(message.begin(), message.end()).find(c[1]), std::string::npos)
            << std::string(message.begin(), message.end());
        EXPECT_TRUE(readFile(out).empty());
    }
}

}  // namespace

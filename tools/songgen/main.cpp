// songgen: synthesizes the samples and compiles the song text into a module.
//
//   songgen data/music/song.txt data/music/ceremony.mod [--samples DIR]
//
// Prints the sample table and the song's timing (when each order starts, the
// strikes of sample 6, the freeze). --samples also writes every sample as a
// WAV file at its home rate, for listening.
#include "mod_writer.h"
#include "notes.h"
#include "sample_recipes.h"
#include "song_text.h"
#include "song_walk.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Returns false if the file cannot be opened or if the write fails.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Writes the low byte first. For example, 0x1234 with 2 bytes becomes 0x34, 0x12.
void putLe(std::vector<uint8_t>& v, uint32_t x, int bytes)
{
    for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// Builds a 44-byte header for mono 8-bit PCM at the home note's playback rate, rounded to a whole
// number. The byte rate equals the sample rate because each frame is one byte. The RIFF size is 36
// plus the data size. Signed samples are offset by 128 because 8-bit WAV data is unsigned.
std::vector<uint8_t> wavOf(const SampleData& s)
{
    uint32_t rate = uint32_t(noteRate(s.homeNote) + 0.5);
    std::vector<uint8_t> v;
    for (char ch : std::string("RIFF")) v.push_back(uint8_t(ch));
    putLe(v, uint32_t(36 + s.pcm.size()), 4);
    for (char ch : std::string("WAVEfmt ")) v.push_back(uint8_t(ch));
    putLe(v, 16, 4);
    putLe(v, 1, 2);
    putLe(v, 1, 2);
    putLe(v, rate, 4);
    putLe(v, rate, 4);
    putLe(v, 1, 2);
    putLe(v, 8, 2);
    for (char ch : std::string("data")) v.push_back(uint8_t(ch));
    putLe(v, uint32_t(s.pcm.size()), 4);
    for (int8_t b : s.pcm) v.push_back(uint8_t(b + 128));
    return v;
}

}  // namespace

// Exits with 2 on a usage error and 1 on any other failure. With five arguments, the fourth is
// used as the sample directory only if the third is exactly --samples; otherwise both are ignored.
int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: songgen SONG.txt OUT.mod [--samples DIR]\n");
        return 2;
    }
    std::string samplesDir = argc == 5 && std::string(argv[3]) == "--samples" ? argv[4] : "";
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "songgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    Song song;
    std::string error;
    if (!compileSong(text.str(), song, error)) {
        std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
        return 1;
    }
    for (const std::string& w : song.warnings) std::fprintf(stderr, "songgen: warning: %s\n", w.c_str());

    // Sized SAMPLE_SLOTS + 1 so a slot number indexes the vector directly. Entry 0 and unused
    // slots stay empty.
    std::vector<SampleData> samples(SAMPLE_SLOTS + 1);
    size_t sampleBytes = 0;
    std::printf("slot id           bytes  loop          vol home\n");
    for (const SampleSpec& spec : song.samples) {
        SampleData& s = samples[size_t(spec.slot)];
        if (!synthesizeSample(spec, s, error)) {
            std::fprintf(stderr, "%s:line %d: sample %s: %s\n", argv[1], spec.line, spec.name.c_str(), error.c_str());
            return 1;
        }
        sampleBytes += s.pcm.size();
        std::printf("%4d %-12s %6zu  %5u+%-6u  %3d %s\n", spec.slot, spec.name.c_str(), s.pcm.size(), s.loopStart,
                    s.loopLength, s.volume, trackerNoteName(s.homeNote).c_str());
        if (!samplesDir.empty())
            writeFile(samplesDir + "/" + std::to_string(spec.slot) + "_" + spec.name + ".wav", wavOf(s));
    }

    std::vector<uint8_t> module = writeModule(song, samples);
    if (!writeFile(argv[2], module)) {
        std::fprintf(stderr, "songgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("\n%zu patterns, %zu orders, restart %d; samples %zu bytes; module %zu bytes\n", song.patterns.size(),
                song.orders.size(), song.restart, sampleBytes, module.size());

    SongWalk walk = walkSong(song);
    std::printf("\norder  pattern          starts at\n");
    for (const RowVisit& v : walk.rows) {
        // Prints a line at row 0 of each order. It also prints one for the first visited row, even
        // if that row is not row 0.
        if (v.row == 0 || &v == &walk.rows.front())
            std::printf("%5d  %-15s  %7.2f s  (speed %d)\n", v.order,
                        song.patterns[size_t(song.orders[size_t(v.order)])].name.c_str(),
                        double(v.startTick) / TICKS_PER_SECOND, v.speed);
    }
    std::printf("\nstrikes of sample 6:");
    int count = 0;
    for (const RowVisit& v : walk.rows) {
        const auto& row = song.patterns[size_t(song.orders[size_t(v.order)])].rows[size_t(v.row)];
        for (const Cell& c : row) {
            // Cells that use sample 6 with effect 3 or 5 are not counted as strikes.
            if (c.sample == 6 && !(c.hasFx && (c.fx == 3 || c.fx == 5))) {
                // Starts a new indented line before every sixth strike.
                if (count++ % 6 == 0) std::printf("\n ");
                std::printf(" %d.%02d@%.2fs", v.order, v.row, double(v.startTick) / TICKS_PER_SECOND);
            }
        }
    }
    std::printf("\n\n");
    // When the walk freezes, the last visited row is reported as the place where it stops.
    if (walk.frozen) {
        const RowVisit& f = walk.rows.back();
        std::printf("freezes at order %d row %d, %.2f s\n", f.order, f.row, double(walk.endTick) / TICKS_PER_SECOND);
    } else {
        std::printf("no freeze: the song wraps after %.2f s\n", double(walk.endTick) / TICKS_PER_SECOND);
    }
    return 0;
}

// The capture tool on the real show: short ranges give the frames and sound
// samples they should (the sound is frames / rate long to the sample and is
// what modrender makes of the song at that place), captures of the same range
// are identical, each captured frame is the frame renderer's picture for the
// same scene time, and failures end with a message, a status and no output.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "capture_output.h"
#include "capture_test_support.h"
#include "ffmpeg_pipe.h"
#include "frame_render.h"
#include "require_tool.h"
#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"
#include "song_table.h"

namespace {

const std::string CAPTURE = CAPTURE_PATH;

CommandResult capture(const std::string& arguments)
{
    return runCommand("'" + CAPTURE + "' -q " + arguments, true);
}

struct Wav {
    int bits = 0;
    int rate = 0;
    std::string samples;  // the data chunk
};

Wav readWav(const std::string& path)
{
    Wav w;
    const std::string b = readFile(path);
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0)
        return w;
    auto u32 = [&](size_t i) {
        return uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8 | uint32_t(uint8_t(b[i + 2])) << 16 |
               uint32_t(uint8_t(b[i + 3])) << 24;
    };
    w.rate = int(u32(24));
    w.bits = int(uint8_t(b[34]));
    w.samples = b.substr(44, u32(40));
    return w;
}

long countFrames(const std::string& dir)
{
    long n = 0;
    while (fileExists(dir + "/" + frameFileName(n)))
        ++n;
    return n;
}

// The first frame at fps whose MusicPosition (the song's after the last tick
// played by the frame's sample) is at least `position`.
long firstFrameAt(uint32_t position, int fps)
{
    const SongTable& song = songTable();
    for (long k = 0;; ++k) {
        const size_t tick = size_t(k * 44100 / fps / 1000);
        if (tick >= song.position.size() || song.position[tick] >= position)
            return k;
    }
}

TEST(CaptureShow, AShortRangeHoldsItsFramesAndSoundToTheSample)
{
    TempFolder dir;
    struct Case {
        const char* name;
        std::string arguments;
        int fps, bits;
        long first, end;  // the show's frames at that rate
    };
    const Case cases[] = {
        {"a", "--from 3 --to 3.5", 60, 8, 180, 210},
        {"b", "--from 1 --to 1.2 --fps 25 --bits 16", 25, 16, 25, 30},
        // 23 a second: 1917.39... samples a frame, so the frames' sound starts fall between samples.
        {"c", "--from 0.1 --to 0.3 --fps 23", 23, 8, 3, 7},
        // A MusicPosition: from the first frame whose MusicPosition is 11 or more.
        {"d", "--from @11 --to 3.05", 60, 8, firstFrameAt(11, 60), 183},
    };
    // modrender plays the song exactly as the audio callback does, from its first row.
    const std::string song = dir / "song16.wav", song8 = dir / "song8.wav";
    ASSERT_EQ(runCommand(std::string("'") + MODRENDER_PATH + "' -b 16 -t 4 -o '" + song + "' '" +
                         SHOW_SOURCE_DIR + "/data/music/ceremony.mod'").status, 0);
    ASSERT_EQ(runCommand(std::string("'") + MODRENDER_PATH + "' -b 8 -t 4 -o '" + song8 + "' '" +
                         SHOW_SOURCE_DIR + "/data/music/ceremony.mod'").status, 0);
    const Wav whole16 = readWav(song), whole8 = readWav(song8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string out = dir / c.name;
        CommandResult r = capture(c.arguments + " --pictures -o '" + out + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(countFrames(out), c.end - c.first);
        const Wav sound = readWav(out + "/audio.wav");
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_EQ(sound.bits, c.bits);
        // Frame k's sound starts at sample floor(k x 44100 / rate).
        const long from = c.first * 44100 / c.fps, to = c.end * 44100 / c.fps;
        const size_t bytes = size_t(c.bits / 8);
        ASSERT_EQ(sound.samples.size(), size_t(to - from) * bytes);
        const Wav& whole = c.bits == 16 ? whole16 : whole8;
        EXPECT_TRUE(sound.samples == whole.samples.substr(size_t(from) * bytes, size_t(to - from) * bytes))
            << "the sound differs from modrender's at the same place";
        EXPECT_NE(r.output.find(std::to_string(c.end - c.first) + " frames at " + std::to_string(c.fps)),
                  std::string::npos) << r.output;
    }
}

TEST(CaptureShow, AVideoHoldsEveryFrameAndTheSoundsLength)
{
    REQUIRE_TOOL("ffmpeg", "ffmpeg");
    REQUIRE_TOOL("ffprobe", "ffmpeg");
    TempFolder dir;
    const std::string out = dir / "v.mkv";  // PCM sound: every sample countable
    CommandResult r = capture("--from 2 --to 2.25 --preset ultrafast -o '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(runCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                         "stream=codec_name,width,height,nb_read_frames -of default=nw=1:nk=1 '" + out + "'").output,
              "h264\n640\n480\n15\n");
    EXPECT_EQ(runCommand("ffmpeg -v error -i '" + out + "' -map 0:a -f s16le - | wc -c").output,
              std::to_string(2 * (15 * 735)) + "\n");
    // An MP4 (AAC sound): its frames, and both streams as long as the range.
    const std::string mp4 = dir / "v.mp4";
    r = capture("--from 2 --to 2.25 --preset ultrafast -o '" + mp4 + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(runCommand("ffprobe -v error -count_frames -show_entries stream=codec_name,duration "
                         "-of default=nw=1:nk=1 '" + mp4 + "'").output,
              "h264\n0.250000\naac\n0.250000\n");
}

TEST(CaptureShow, TwoCapturesOfARangeAreIdentical)
{
    TempFolder dir;
    for (const char* name : {"one", "two"}) {
        CommandResult r = capture("--from 29.9 --to 30.6 --fps 30 --pictures -o '" + (dir / name) + "'");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    CommandResult diff = runCommand("diff -r '" + (dir / "one") + "' '" + (dir / "two") + "'", true);
    EXPECT_EQ(diff.status, 0) << diff.output;
    EXPECT_EQ(countFrames(dir / "one"), 21);
    // The same for a video file.
    REQUIRE_TOOL("ffmpeg", "ffmpeg");
    for (const char* name : {"one.mp4", "two.mp4"}) {
        CommandResult r = capture("--from 3 --to 3.2 --preset ultrafast -o '" + (dir / name) + "'");
        ASSERT_EQ(r.status, 0) << r.output;
    }
    EXPECT_TRUE(readFile(dir / "one.mp4") == readFile(dir / "two.mp4"));
}

TEST(CaptureShow, EachFrameIsTheFrameRenderersPicture)
{
    // Frames 198..203 (frame 200 falls exactly on the start of a replay tick)
    // and 1830..1835, where the opening gives way to the panorama.
    TempFolder dir;
    const ShowSchedule plan = planShow(60);
    for (const char* range : {"--from 3.3 --to 3.4", "--from 30.5 --to 30.6"}) {
        SCOPED_TRACE(range);
        const std::string out = dir / "frames";
        CommandResult r = capture(std::string(range) + " --overwrite --pictures -o '" + out + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        const long first = std::string(range) == "--from 3.3 --to 3.4" ? 198 : 1830;
        ASSERT_EQ(countFrames(out), 6);
        std::vector<int> scenes;
        for (long k = first; k < first + 6; ++k) {
            SCOPED_TRACE(k);
            const ScheduledFrame& f = plan.frames[size_t(k)];
            scenes.push_back(f.scene);
            const RenderedFrame rendered = renderShowFrame(plan, {f.scene, f.d});
            std::vector<uint32_t> presented(size_t(4 * FRAME_PIXELS), 0);
            doublePixels(rendered.pixels, reinterpret_cast<uint8_t*>(presented.data()), 2 * FRAME_WIDTH * 4);
            const Picture captured = readPng(out + "/" + frameFileName(k - first));
            ASSERT_EQ(captured.width, 640);
            ASSERT_EQ(captured.height, 480);
            EXPECT_TRUE(captured.pixels == presented);
        }
        if (first == 1830) {
            EXPECT_EQ(scenes.front(), 1);
            EXPECT_EQ(scenes.back(), 2);
        }
    }
}

TEST(CaptureShow, FailuresSayWhatWentWrongAndLeaveNothing)
{
    TempFolder dir;
    const std::string fake = dir / "fakeffmpeg";
    std::ofstream(fake) << "#!/bin/sh\nhead -c 2000000 >/dev/null\necho 'Conversion failed!' >&2\nexit 1\n";
    chmod(fake.c_str(), 0755);
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"", 2, "no output: name one with -o"},
        {"-o x.avi", 2, "end it in .mp4, .mov or .mkv"},
        {"--from 1:99 -o x.mp4", 2, "--from: '1:99' is neither a time"},
        {"--from @9900 -o x.mp4", 2, "after the show's end"},
        {"--from 10 --to 5 -o x.mp4", 2, "holds no frame"},
        {"--fps 0 -o x.mp4", 2, "--fps takes a whole number"},
        {"--bits 12 -o x.mp4", 2, "--bits takes 8 or 16"},
        {"--preset quick -o x.mp4", 2, "unknown preset 'quick'"},
        {"--frobnicate -o x.mp4", 2, "unknown argument '--frobnicate'"},
        {"-o '" + (dir / "no/such/folder.mp4") + "'", 2, "does not exist"},
        {"--to 1 --ffmpeg '" + fake + "' -o '" + (dir / "x.mp4") + "'", 1, "failed (exit status 1)\n  ffmpeg: Conversion failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        CommandResult r = runCommand("cd '" + dir.path + "' && '" + CAPTURE + "' -q " + c.arguments, true);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_EQ(runCommand("ls -A '" + dir.path + "'").output, "fakeffmpeg\n");

    // Without ffmpeg: PNG frames and the sound, with a note saying so.
    CommandResult r = capture("--to 0.1 --ffmpeg no-ffmpeg-here -o '" + (dir / "show.mp4") + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("no-ffmpeg-here not found: writing the frames as PNG files"), std::string::npos)
        << r.output;
    EXPECT_EQ(countFrames(dir / "show"), 6);
    EXPECT_TRUE(fileExists(dir / "show/audio.wav"));
}

TEST(CaptureShow, AnInterruptedCaptureLeavesNothing)
{
    TempFolder dir;
    const std::string out = dir / "long";
    pid_t pid = fork();
    if (pid == 0) {
        execl(CAPTURE.c_str(), "capture", "-q", "--pictures", "--from", "5", "-o", out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Once it is writing frames, Ctrl-C.
    for (int i = 0; i < 500 && !fileExists(out + ".partial/" + frameFileName(3)); ++i)
        usleep(20000);
    EXPECT_TRUE(fileExists(out + ".partial/" + frameFileName(3)));
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(runCommand("ls -A '" + dir.path + "'").output, "");
}

}  // namespace

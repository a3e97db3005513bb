// The capture's parts that do not need the show: the range of a capture, the
// progress text, the WAV and PNG writers (checked against sox and libpng's
// reader), the choice of output, ffmpeg fed through its two pipes (checked
// with ffprobe and ffmpeg's own decoding), and every failure: ffmpeg missing,
// failing, killed, a full disk; none of them leaves a file under the name
// asked for.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "capture_output.h"
#include "capture_range.h"
#include "capture_test_support.h"
#include "ffmpeg_pipe.h"
#include "png_writer.h"
#include "progress_bar.h"
#include "require_tool.h"
#include "wav_writer.h"

namespace {

// 640 x 480 = 307200 pixels: the size of every surface handed to writeCaptureFrame here, and a
// decoded rgb24 frame is three times as many bytes.
constexpr int SURFACE_PIXELS = 640 * 480;

// ---- range ------------------------------------------------------------------

TEST(CaptureRange, ParsesTimesAndPositions)
{
    // All three fields are checked for every case, so a Time point must keep position 0 and a
    // Position point must keep micros 0.
    struct Case {
        const char* text;
        RangePoint::Kind kind;
        int64_t micros;
        uint32_t position;
    };
    // Times come out in microseconds: "1:02.5" is 62.5 s = 62500000, "1:00:03" is 3600 + 3 = 3603
    // s, and "0.0000015" is 1.5 µs, which becomes 1.
    const Case cases[] = {
        {"0", RangePoint::Kind::Time, 0, 0},
        {"12", RangePoint::Kind::Time, 12000000, 0},
        {"12.5", RangePoint::Kind::Time, 12500000, 0},
        {"12.5s", RangePoint::Kind::Time, 12500000, 0},
        {".25", RangePoint::Kind::Time, 250000, 0},
        {"0.0000015", RangePoint::Kind::Time, 1, 0},  // below a microsecond: rounded down
        {"1:02.5", RangePoint::Kind::Time, 62500000, 0},
        {"1:00:03", RangePoint::Kind::Time, 3603000000, 0},
        {"@0", RangePoint::Kind::Position, 0, 0},
        {"@317", RangePoint::Kind::Position, 0, 317},
        {"@2356", RangePoint::Kind::Position, 0, 2356},
    };
    // SCOPED_TRACE puts the input text into any failure message from this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RangePoint p;
        std::string error;
        // ASSERT_TRUE returns from the whole test, so the first text that fails to parse stops the
        // loop and the later cases go unchecked.
        ASSERT_TRUE(parseRangePoint(c.text, p, error)) << error;
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.micros, c.micros);
        EXPECT_EQ(p.position, c.position);
    }
}

// Each rejected text must also give a reason: the message has to contain the case's phrase, which
// tells an empty text from one that is neither form, from a malformed position, from "@380", whose
// message must name row 80.
TEST(CaptureRange, RejectsWhatIsNeitherWithAReason)
{
    struct Case {
        const char* text;
        const char* says;
    };
    // "1:75" has a seconds field past 59, "1:02s" puts the s suffix on a minutes form, and "@3.17"
    // and "@-5" are not whole non-negative positions, so all are refused.
    const Case cases[] = {
        {"", "empty"},          {"abc", "neither"},    {"-1", "neither"},   {"1.2.3", "neither"},
        {"1:75", "neither"},    {"1:02s", "neither"},  {"s", "neither"},    {"12x", "neither"},
        {"1:2:3:4", "neither"}, {"@", "not a Music"},  {"@-5", "not a Music"}, {"@3.17", "not a Music"},
        {"@380", "row 80"},     {"@99999", "not a Music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RangePoint p;
        std::string error;
        EXPECT_FALSE(parseRangePoint(c.text, p, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// At 60 fps the 600 frames last 10 s; positions[k] = k / 10, so position p first appears at frame
// 10p.
TEST(CaptureRange, ResolvesToFramesAtTheRate)
{
    // A show of 600 frames whose MusicPosition steps by one every 10 frames.
    std::vector<uint32_t> positions(600);
    for (size_t k = 0; k < positions.size(); ++k)
        positions[k] = uint32_t(k / 10);
    // EXPECT_TRUE rather than ASSERT: a text that does not parse is reported, and the lambda still
    // returns a default point.
    auto at = [](const char* text) {
        RangePoint p;
        std::string error;
        EXPECT_TRUE(parseRangePoint(text, p, error)) << text;
        return p;
    };
    // first is the first frame taken and end is one past the last, so a range covers end - first
    // frames.
    struct Case {
        RangePoint from, to;
        int fps;
        long first, end;
    };
    // Both ends map to the first frame whose start time n / fps is at or after the given time:
    // 0.0166 s is before 1/60 = 0.016667 s, giving frame 1; 0.05 s is exactly 3/60, giving frame
    // 3, and 0.050001 s gives 4; at 25 fps 20 s is frame 500; "@100" lies past the last position,
    // so the end is clamped to 600.
    const Case cases[] = {
        {RangePoint(), RangePoint(), 60, 0, 600},                 // the whole show
        {at("1"), at("2"), 60, 60, 120},                          // [1 s, 2 s)
        {at("0.0166"), RangePoint(), 60, 1, 600},                 // just before frame 1: frame 1
        {at("0.016667"), at("0.05"), 60, 2, 3},                   // just after frame 1; 0.05 s is frame 3
        {at("0.05"), at("0.050001"), 60, 3, 4},                   // exactly a frame's time
        {at("@3"), at("@5"), 60, 30, 50},                         // positions
        {at("@5"), at("20"), 25, 50, 500},                        // mixed, another rate
        {at("5"), at("@100"), 60, 300, 600},                       // past the end: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describePoint(c.from) + " .. " + describePoint(c.to) + " at " + std::to_string(c.fps));
        FrameRange r;
        std::string error;
        // The positions vector supplies both the show's length in frames and the lookup from a
        // position to its first frame.
        ASSERT_TRUE(resolveRange(c.from, c.to, c.fps, positions, r, error)) << error;
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.end, c.end);
    }
    // The failures: a start of 11 s is past the 10 s show (the message prints the end with three
    // decimals), @9 (frame 90) to @8 (frame 80) holds no frame, and position 60 never occurs since
    // the highest is 59; a position past the end is refused as a start even though it is clamped
    // as an end.
    FrameRange r;
    std::string error;
    EXPECT_FALSE(resolveRange(at("11"), RangePoint(), 60, positions, r, error));
    EXPECT_NE(error.find("after the show's end (10.000 s)"), std::string::npos) << error;
    EXPECT_FALSE(resolveRange(at("@9"), at("@8"), 60, positions, r, error));
    EXPECT_NE(error.find("holds no frame"), std::string::npos) << error;
    EXPECT_FALSE(resolveRange(at("@60"), RangePoint(), 60, positions, r, error));
    EXPECT_NE(error.find("after the show's end"), std::string::npos) << error;
}

// ---- progress ---------------------------------------------------------------

TEST(CaptureProgress, ShowsTheBarAndTheTimeLeft)
{
    // Durations are whole seconds as m:ss, with the fraction dropped (75.4 gives 1:15) and an hour
    // field added only from an hour up (3725 s is 1:02:05).
    EXPECT_EQ(formatDuration(0), "0:00");
    EXPECT_EQ(formatDuration(75.4), "1:15");
    EXPECT_EQ(formatDuration(3725), "1:02:05");
    // Nothing done yet leaves no rate to go by, so the time left shows as --:--; an empty label
    // adds no leading space, and the bar here is 10 cells wide.
    EXPECT_EQ(progressText("", 0, 100, 0, 10), "[..........]   0%  0/100 frames  --:-- left");
    // A quarter done in 10 s: 30 s left.
    EXPECT_EQ(progressText("capturing", 25, 100, 10, 8), "capturing [##......]  25%  25/100 frames  0:30 left");
    // A finished capture shows the total time taken, "in all", instead of the time left: 61 s is
    // 1:01, and all 4 cells are filled.
    EXPECT_EQ(progressText("", 100, 100, 61, 4), "[####] 100%  100/100 frames  1:01 in all");
}

// ---- WAV and PNG ------------------------------------------------------------

TEST(CaptureFiles, WavFilesReadBackThroughSox)
{
    // Everything below reads the files back through soxi, so sox has to be installed.
    REQUIRE_TOOL("soxi", "sox");
    TempFolder dir;
    // 8-bit samples take one byte each and 16-bit samples take two, so byte counts below scale by
    // bits / 8.
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const std::string path = dir / ("a" + std::to_string(bits) + ".wav");
        WavWriter wav;
        ASSERT_TRUE(openWav(wav, path, bits));
        // 1001 samples: 1001 bytes at 8 bits (an odd length), 2002 bytes at 16 bits.
        std::vector<uint8_t> samples(1001 * size_t(bits / 8));  // an odd byte count when 8-bit
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = uint8_t(i * 7);
        // Two appends of 500 and 501 samples: the header written at finishWav must count the data
        // across both calls.
        ASSERT_TRUE(appendWav(wav, samples.data(), 500 * size_t(bits / 8)));
        ASSERT_TRUE(appendWav(wav, samples.data() + 500 * (bits / 8), 501 * size_t(bits / 8)));
        ASSERT_TRUE(finishWav(wav)) << wav.error;
        // soxi reads the sample count, rate, channel count and bit depth from the header; the
        // expected values are 1001 samples, 44100 Hz and mono.
        EXPECT_EQ(runCommand("soxi -s '" + path + "'").output, "1001\n");
        EXPECT_EQ(runCommand("soxi -r '" + path + "'").output, "44100\n");
        EXPECT_EQ(runCommand("soxi -c '" + path + "'").output, "1\n");
        EXPECT_EQ(runCommand("soxi -b '" + path + "'").output, std::to_string(bits) + "\n");
        const std::string bytes = readFile(path);
        // The data follows a 44-byte header and must match the samples byte for byte.
        ASSERT_GE(bytes.size(), 44 + samples.size());
        EXPECT_EQ(bytes.substr(44, samples.size()), std::string(samples.begin(), samples.end()));
        // At 8 bits the data is 1001 bytes, odd, so one pad byte is added: 44 + 1001 + 1 = 1046.
        EXPECT_EQ(bytes.size() % 2, 0u);  // padded to an even chunk
    }
}

TEST(CaptureFiles, AFullDiskIsReportedAsSuch)
{
    WavWriter wav;
    // /dev/full opens and accepts buffered writes, but every write that reaches it fails with
    // ENOSPC.
    ASSERT_TRUE(openWav(wav, "/dev/full", 8));  // writes are buffered: nothing fails yet
    std::vector<uint8_t> samples(100000, 128);
    // The result of appendWav is ignored: with buffering, the failure may only show when the data
    // is flushed at finishWav.
    appendWav(wav, samples.data(), samples.size());
    EXPECT_FALSE(finishWav(wav));
    // The error must carry both the system's text for ENOSPC and the path written to.
    EXPECT_NE(wav.error.find("No space left on device"), std::string::npos) << wav.error;
    EXPECT_NE(wav.error.find("/dev/full"), std::string::npos) << wav.error;

    std::vector<uint32_t> pixels(640 * 480, 0x123456);
    std::string error;
    EXPECT_FALSE(writePng("/dev/full", pixels.data(), 640, 480, error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    // A folder that does not exist fails when the file is created, and the message names the path.
    EXPECT_FALSE(writePng("/nonexistent-folder/x.png", pixels.data(), 640, 480, error));
    EXPECT_NE(error.find("cannot create /nonexistent-folder/x.png"), std::string::npos) << error;
}

// Pixels are 0x00RRGGBB; the top byte is masked to zero so that the values read back from the PNG
// compare equal.
TEST(CaptureFiles, PngHoldsThePixelsExactly)
{
    TempFolder dir;
    std::vector<uint32_t> pixels(64 * 48);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u) & 0x00FFFFFF;
    std::string error;
    ASSERT_TRUE(writePng(dir / "p.png", pixels.data(), 64, 48, error)) << error;
    Picture pic = readPng(dir / "p.png");
    EXPECT_EQ(pic.width, 64);
    EXPECT_EQ(pic.height, 48);
    EXPECT_EQ(pic.pixels, pixels);
    // And netpbm, independently, reads the same pixels.
    REQUIRE_TOOL("pngtopnm", "netpbm");
    // pngtopnm writes a binary PPM: a "P6", width, height and 255 header, then one R, G, B byte
    // triple per pixel, rows top to bottom.
    const std::string pnm = runCommand("pngtopnm '" + (dir / "p.png") + "'").output;
    const std::string header = "P6\n64 48\n255\n";
    ASSERT_EQ(pnm.compare(0, header.size(), header), 0) << pnm.substr(0, 20);
    std::string rgb;
    // Each pixel gives its red byte (bits 16 to 23), then green (8 to 15), then blue (0 to 7).
    for (uint32_t p : pixels)
        rgb += {char(p >> 16), char(p >> 8), char(p)};
    EXPECT_TRUE(pnm.substr(header.size()) == rgb);
}

// ---- choosing the output ----------------------------------------------------

TEST(CaptureOutputPlan, ChoosesByNameAndFallsBackWithoutFfmpeg)
{
    // The file's extension picks the container, regardless of case (".MOV" is Mov); without ffmpeg
    // a video name falls back to a picture folder named without the extension, with a note saying
    // why; a trailing slash is dropped.
    TempFolder dir;
    struct Case {
        std::string name;
        bool pictures;
        bool ffmpegThere;
        OutputKind kind;
        Container container;
        std::string finalName;  // under dir
        bool notes;
    };
    const Case cases[] = {
        {"show.mp4", false, true, OutputKind::Video, Container::Mp4, "show.mp4", false},
        {"show.MOV", false, true, OutputKind::Video, Container::Mov, "show.MOV", false},
        {"show.mkv", false, true, OutputKind::Video, Container::Matroska, "show.mkv", false},
        {"show.mp4", false, false, OutputKind::Pictures, Container::Mp4, "show", true},
        {"frames", true, true, OutputKind::Pictures, Container::Mp4, "frames", false},
        {"frames/", true, false, OutputKind::Pictures, Container::Mp4, "frames", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.ffmpegThere ? " with ffmpeg" : " without ffmpeg"));
        OutputRequest request;
        request.path = dir / c.name;
        request.pictures = c.pictures;
        OutputPlan plan;
        std::string error;
        // An empty ffmpeg path stands for ffmpeg not found.
        ASSERT_TRUE(planOutput(request, c.ffmpegThere ? "/usr/bin/ffmpeg" : "", plan, error)) << error;
        EXPECT_EQ(plan.kind, c.kind);
        // The container is only compared for videos; the Mp4 in the picture cases is not checked.
        if (c.kind == OutputKind::Video) {
            EXPECT_EQ(plan.container, c.container);
        }
        EXPECT_EQ(plan.finalPath, dir / c.finalName);
        // Writing goes to finalPath plus ".partial"; the writing tests below expect nothing under
        // the final name until the capture is finished.
        EXPECT_EQ(plan.partialPath, dir / c.finalName + ".partial");
        EXPECT_EQ(!plan.note.empty(), c.notes) << plan.note;
        if (c.notes) {
            EXPECT_NE(plan.note.find("ffmpeg not found"), std::string::npos) << plan.note;
        }
    }
}

// Each refusal must explain itself: an unknown or missing video extension, a parent folder that
// does not exist, an existing file without --overwrite, a file that a picture folder would
// replace, and a folder that holds files a capture did not make.
TEST(CaptureOutputPlan, RefusesWhatItCannotOrShouldNotWrite)
{
    TempFolder dir;
    // "taken" holds notes.txt, so even with overwrite it is not a capture's folder to replace.
    ASSERT_EQ(mkdir((dir / "taken").c_str(), 0777), 0);
    std::ofstream(dir / "taken/notes.txt") << "mine";
    std::ofstream(dir / "old.mp4") << "an older video";
    struct Case {
        std::string name;
        bool pictures, overwrite;
        const char* says;
    };
    const Case cases[] = {
        {"show.avi", false, false, "end it in .mp4, .mov or .mkv"},
        {"show", false, false, "end it in .mp4"},
        {"nowhere/show.mp4", false, false, "does not exist"},
        {"old.mp4", false, false, "already exists (--overwrite"},
        {"old.mp4", true, true, "it is not replaced by a folder"},
        {"taken", true, true, "holds other files than a capture's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputRequest request;
        request.path = dir / c.name;
        request.pictures = c.pictures;
        request.overwrite = c.overwrite;
        OutputPlan plan;
        std::string error;
        EXPECT_FALSE(planOutput(request, "/usr/bin/ffmpeg", plan, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Replacing an existing video file with a video of the same name is allowed once overwrite is
    // set.
    OutputRequest request;
    request.path = dir / "old.mp4";
    request.overwrite = true;
    OutputPlan plan;
    std::string error;
    EXPECT_TRUE(planOutput(request, "/usr/bin/ffmpeg", plan, error)) << error;
}

// ---- writing a capture --------------------------------------------------------

// A test pattern surface: frame pixel colours on the even rows, black odd
// rows; flat colours left and right of a band of noise (which keeps the files big).
std::vector<uint32_t> patternSurface(int k)
{
    // The surface starts all zero, and only even rows are filled, so the odd rows stay black.
    std::vector<uint32_t> s(SURFACE_PIXELS, 0);
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; ++x) {
            // The left 100 columns get 0xC08040 plus the frame number, so each frame differs
            // (frame 2 is 0xC08042); the right part is 0x3060A0.
            uint32_t p = x < 100 ? 0xC08040u + uint32_t(k) : 0x3060A0u;
            // Columns 150 to 349 get scrambled values; shifting right by 8 keeps the top byte
            // zero, like every other pixel.
            if (x >= 150 && x < 350)
                p = (uint32_t(x * 7919 + y * 104729 + k * 1299709) * 2654435761u) >> 8;
            s[size_t(y) * 640 + size_t(x)] = p;
        }
    return s;
}

// Writes `frames` frames and frames x 735 sound samples (60 per second).
bool writeSmallCapture(CaptureOutput& out, int frames)
{
    // 735 bytes per frame: 44100 / 60 = 735 one-byte samples.
    std::vector<uint8_t> sound(735);
    for (int k = 0; k < frames; ++k) {
        for (size_t i = 0; i < sound.size(); ++i)
            sound[i] = uint8_t(128 + 100 * ((i / 50 + size_t(k)) % 2));
        // Each frame's sound is written before its picture.
        if (!writeCaptureAudio(out, sound.data(), sound.size()))
            return false;
        if (!writeCaptureFrame(out, patternSurface(k).data()))
            return false;
    }
    return true;
}

// EXPECT_TRUE reports a plan that fails, but the plan is returned anyway and the test goes on.
OutputPlan plannedOutput(const std::string& path, bool pictures, const std::string& ffmpeg)
{
    OutputRequest request;
    request.path = path;
    request.pictures = pictures;
    OutputPlan plan;
    std::string error;
    EXPECT_TRUE(planOutput(request, ffmpeg, plan, error)) << error;
    return plan;
}

TEST(CaptureWriting, PicturesAndSoundLandUnderTheirNameOnlyWhenComplete)
{
    TempFolder dir;
    OutputPlan plan = plannedOutput(dir / "frames", true, "");
    CaptureOutput out;
    ASSERT_TRUE(openCaptureOutput(out, plan, EncoderSettings()));
    ASSERT_TRUE(writeSmallCapture(out, 3));
    // While the capture runs, the frames sit in the partial folder and the final folder does not
    // exist yet.
    EXPECT_TRUE(fileExists(dir / "frames.partial/frame_000002.png"));
    EXPECT_FALSE(fileExists(dir / "frames/frame_000000.png"));
    // Finishing moves the partial folder to its final name, so nothing is left under
    // frames.partial.
    ASSERT_TRUE(finishCaptureOutput(out)) << out.error;
    EXPECT_FALSE(fileExists(dir / "frames.partial/audio.wav"));
    for (int k = 0; k < 3; ++k) {
        Picture pic = readPng(dir / ("frames/" + frameFileName(k)));
        EXPECT_EQ(pic.pixels, patternSurface(k));
    }
    EXPECT_FALSE(fileExists(dir / "frames/frame_000003.png"));
    // 3 x 735 = 2205 bytes of sound, odd, so 44 + 2205 + 1 pad byte.
    EXPECT_EQ(readFile(dir / "frames/audio.wav").size(), 44u + 3 * 735 + 1);

    // Written again with --overwrite: the old folder is replaced.
    OutputRequest again;
    again.path = dir / "frames";
    again.pictures = true;
    again.overwrite = true;
    std::string error;
    ASSERT_TRUE(planOutput(again, "", plan, error)) << error;
    ASSERT_TRUE(openCaptureOutput(out, plan, EncoderSettings()));
    ASSERT_TRUE(writeSmallCapture(out, 1));
    ASSERT_TRUE(finishCaptureOutput(out)) << out.error;
    EXPECT_TRUE(fileExists(dir / "frames/frame_000000.png"));
    EXPECT_FALSE(fileExists(dir / "frames/frame_000001.png"));
}

TEST(CaptureWriting, AnAbandonedCaptureLeavesNothing)
{
    TempFolder dir;
    CaptureOutput out;
    ASSERT_TRUE(openCaptureOutput(out, plannedOutput(dir / "frames", true, ""), EncoderSettings()));
    ASSERT_TRUE(writeSmallCapture(out, 2));
    // Abandoning removes the partial folder, leaving dir empty.
    abandonCaptureOutput(out);
    EXPECT_EQ(runCommand("ls -A '" + dir.path + "'").output, "");
}

TEST(CaptureWriting, FfmpegMakesAVideoOfEveryFrameAndSample)
{
    REQUIRE_TOOL("ffmpeg", "ffmpeg");
    REQUIRE_TOOL("ffprobe", "ffmpeg");
    const std::string ffmpeg = findProgram("ffmpeg");
    TempFolder dir;
    // PCM sound in Matroska keeps every sample countable; the picture near-lossless.
    EncoderSettings settings;
    settings.quality = 0;
    settings.preset = "ultrafast";
    CaptureOutput out;
    ASSERT_TRUE(openCaptureOutput(out, plannedOutput(dir / "v.mkv", false, ffmpeg), settings)) << out.error;
    ASSERT_TRUE(writeSmallCapture(out, 5));
    ASSERT_TRUE(finishCaptureOutput(out)) << out.error;
    // After finishing, only the final file remains.
    EXPECT_FALSE(fileExists(dir / "v.mkv.partial"));

    // -count_frames makes ffprobe decode the stream to count its frames, and nw=1:nk=1 prints only
    // the values, one per line.
    const std::string probe = "ffprobe -v error -count_frames -count_packets -of default=nw=1:nk=1 ";
    EXPECT_EQ(runCommand(probe + "-select_streams v:0 -show_entries stream=codec_name,width,height,nb_read_frames '" +
                         (dir / "v.mkv") + "'").output,
              "h264\n640\n480\n5\n");
    // Every sound sample, decoded: 5 x 735 of them, as sent.
    CommandResult pcm = runCommand("ffmpeg -v error -i '" + (dir / "v.mkv") + "' -map 0:a -f u8 -");
    ASSERT_EQ(pcm.output.size(), 5u * 735u);
    // Checked against the square wave: byte 0 is frame 0's first sample (128), byte 50 its first
    // high sample (228), and byte 735 frame 1's first sample (228).
    EXPECT_EQ(uint8_t(pcm.output[0]), 128);
    EXPECT_EQ(uint8_t(pcm.output[50]), 228);
    EXPECT_EQ(uint8_t(pcm.output[735]), 228);
    // The third frame decoded: colours on the even rows, dark lines between.
    CommandResult rgb = runCommand("ffmpeg -v error -i '" + (dir / "v.mkv") +
                                   "' -vf 'select=eq(n\\,2)' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(rgb.output.size(), size_t(SURFACE_PIXELS) * 3);
    // Channel c is taken from want at bit 16 - 8c (red, green, blue) and may differ by up to 3,
    // allowing for the colour conversion in the encoder.
    auto near = [&](int x, int y, uint32_t want) {
        const size_t i = (size_t(y) * 640 + size_t(x)) * 3;
        for (int c = 0; c < 3; ++c) {
            int got = uint8_t(rgb.output[i + size_t(c)]), w = int(want >> (16 - 8 * c) & 255);
            if (std::abs(got - w) > 3)
                return false;
        }
        return true;
    };
    // Column 10 is in the left band, so frame 2 gives 0xC08042; column 400 is right of the noise
    // band; the odd rows below both are black.
    EXPECT_TRUE(near(10, 100, 0xC08042));
    EXPECT_TRUE(near(10, 101, 0x000000));
    EXPECT_TRUE(near(400, 200, 0x3060A0));
    EXPECT_TRUE(near(400, 201, 0x000000));
}

TEST(CaptureWriting, TheSameCaptureTwiceGivesTheSameVideoFile)
{
    REQUIRE_TOOL("ffmpeg", "ffmpeg");
    const std::string ffmpeg = findProgram("ffmpeg");
    TempFolder dir;
    EncoderSettings settings;
    settings.preset = "ultrafast";
    for (const char* name : {"a.mp4", "b.mp4"}) {
        CaptureOutput out;
        ASSERT_TRUE(openCaptureOutput(out, plannedOutput(dir / name, false, ffmpeg), settings)) << out.error;
        ASSERT_TRUE(writeSmallCapture(out, 4));
        ASSERT_TRUE(finishCaptureOutput(out)) << out.error;
    }
    const std::string a = readFile(dir / "a.mp4");
    // A file over 1000 bytes shows that real video was written before the two files are compared
    // byte for byte.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == readFile(dir / "b.mp4"));
}

// A stand-in for ffmpeg: a shell script.
std::string fakeFfmpeg(const TempFolder& dir, const std::string& name, const std::string& body)
{
    // The script reads its input through the shell; chmod 0755 makes it runnable as a program.
    const std::string path = dir / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

TEST(CaptureWriting, AFailingFfmpegIsReportedAndLeavesNothing)
{
    TempFolder dir;
    struct Case {
        const char* name;
        std::string body;
        const char* says;
    };
    const Case cases[] = {
        // Reads a little, complains and stops, as on an unknown encoder.
        {"complains", "head -c 1000000 >/dev/null; echo \"Unknown encoder 'libx264'\" >&2; exit 1",
         "failed (exit status 1)\n  ffmpeg: Unknown encoder 'libx264'"},
        {"silent", "exit 3", "failed (exit status 3) without saying why"},
        {"killed", "head -c 100 >/dev/null; kill -9 $$", "ended by signal 9"},
        {"diskfull", "head -c 100 >/dev/null; echo 'av_interleaved_write_frame(): No space left on device' >&2; exit 1",
         "disk full: "},
        // Takes everything and succeeds, but writes nothing.
        {"lazy", "cat >/dev/null; cat <&3 >/dev/null; exit 0", "ended without writing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program = fakeFfmpeg(dir, c.name, c.body);
        CaptureOutput out;
        ASSERT_TRUE(openCaptureOutput(out, plannedOutput(dir / "v.mp4", false, program), EncoderSettings()))
            << out.error;
        // Short-circuit: finishCaptureOutput runs only if every frame was written.
        bool ok = writeSmallCapture(out, 8) && finishCaptureOutput(out);
        if (ok)
            ADD_FAILURE() << "the capture succeeded";
        // When a write fails the output stays open, and abandoning it removes the partial file
        // before the checks.
        if (out.open)
            abandonCaptureOutput(out);
        EXPECT_NE(out.error.find(c.says), std::string::npos) << out.error;
        EXPECT_FALSE(fileExists(dir / "v.mp4"));
        EXPECT_FALSE(fileExists(dir / "v.mp4.partial"));
    }
    // One that takes nothing and never ends.
    {
        // exec sleep 60 reads nothing, so the pipes fill and writes would block; stallSeconds = 1
        // stops them after one second of no progress.
        const std::string program = fakeFfmpeg(dir, "stuck", "exec sleep 60");
        CaptureOutput out;
        ASSERT_TRUE(openCaptureOutput(out, plannedOutput(dir / "v.mp4", false, program), EncoderSettings()));
        out.ffmpeg.stallSeconds = 1;
        EXPECT_FALSE(writeSmallCapture(out, 8));
        abandonCaptureOutput(out);
        EXPECT_NE(out.error.find("took no input for 1 s and was stopped"), std::string::npos) << out.error;
        EXPECT_FALSE(fileExists(dir / "v.mp4.partial"));
    }
    // A program that is there but cannot run.
    std::ofstream(dir / "notexec") << "x";
    chmod((dir / "notexec").c_str(), 0755);
    CaptureOutput out;
    // A file of plain text marked executable cannot be run, and the exec failure (ENOEXEC, "Exec
    // format error") is reported by openCaptureOutput itself.
    EXPECT_FALSE(openCaptureOutput(out, plannedOutput(dir / "v.mp4", false, dir / "notexec"), EncoderSettings()));
    EXPECT_NE(out.error.find("cannot run " + (dir / "notexec") + ": Exec format error"), std::string::npos)
        << out.error;
    // findProgram returns an empty string for a missing path or a name not found, and a path for a
    // program such as sh.
    EXPECT_EQ(findProgram(dir / "missing"), "");
    EXPECT_EQ(findProgram("no-such-program-anywhere"), "");
    EXPECT_NE(findProgram("sh"), "");
}

// The stream is closed before its state is read, so a write refused when flushed at close shows in
// the result.
bool writeProcFile(const char* path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    file.close();
    return bool(file);
}

// A mount namespace of the child's own: directly as root; otherwise inside a
// user namespace of its own in which it is root (as `unshare -rm` makes one),
// where mounting a tmpfs is allowed unprivileged.
bool ownMountNamespace()
{
    // A bare mount namespace needs privilege; when unshare refuses, a user namespace supplies it.
    if (unshare(CLONE_NEWNS) == 0)
        return true;
    const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
    // Writing "deny" to setgroups must come before an unprivileged process may write gid_map; each
    // map makes the caller's own id 0 inside the namespace.
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeProcFile("/proc/self/setgroups", "deny") &&
           writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") &&
           writeProcFile("/proc/self/gid_map", "0 " + gid + " 1");
}

// Runs body in a child with a tiny file system mounted on dir (a mount
// namespace of its own); the child's exit status: 0 passed, 1 failed, 77 no
// namespace to be had here (neither root nor unprivileged user namespaces).
int onTinyDisk(const std::string& dir, const std::function<bool()>& body)
{
    // Only the child changes namespace and mounts, so the parent's view of the file system stays
    // untouched.
    pid_t pid = fork();
    if (pid == 0) {
        // Marking every mount private first keeps the 128 KiB tmpfs mounted on dir from
        // propagating out of the child's namespace.
        if (!ownMountNamespace() || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=128k") != 0)
            _exit(77);
        // _exit ends the child without running the atexit handlers or stdio flushes it inherited
        // from the parent.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 100, which is neither pass, fail nor skip.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(CaptureWriting, AFullDiskStopsTheCaptureWithNothingLeft)
{
    TempFolder dir;
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "pictures");
        if (video)
            REQUIRE_TOOL("ffmpeg", "ffmpeg");
        const std::string ffmpeg = video ? findProgram("ffmpeg") : "";
        // The body runs in the forked child: test failures recorded there do not reach the parent,
        // so only the returned bool, as the exit status, counts.
        int result = onTinyDisk(dir.path, [&] {
            EncoderSettings settings;
            // Quality 0 makes large frames, so 40 of them overflow the 128 KiB disk.
            settings.quality = 0;  // big frames fill the disk fast
            settings.preset = "ultrafast";
            CaptureOutput out;
            if (!openCaptureOutput(out, plannedOutput(dir / (video ? "v.mkv" : "frames"), !video, ffmpeg), settings))
                return false;
            bool ok = writeSmallCapture(out, 40) && finishCaptureOutput(out);
            if (out.open)
                abandonCaptureOutput(out);
            // The child shares the parent's stderr, so the error it got shows in the test's
            // output.
            std::fprintf(stderr, "%s\n", out.error.c_str());
            // A video reports the full disk in the "disk full" wording, the picture folder with
            // the system's own text.
            bool said = out.error.find(video ? "disk full" : "No space left on device") != std::string::npos;
            // dir is the tmpfs mount point, so an empty listing means neither the final nor the
            // partial output was left.
            return !ok && said && runCommand("ls -A '" + dir.path + "'").output.empty();
        });
        // 77 means no mount namespace could be had here, so the test is skipped or failed as
        // SKIP_OR_FAIL_WITHOUT decides.
        if (result == 77)
            SKIP_OR_FAIL_WITHOUT("a mount namespace for a small file system (root, or unprivileged user namespaces)");
        EXPECT_EQ(result, 0);
    }
}

}  // namespace

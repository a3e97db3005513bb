#pragma once
// Where a capture goes: a video file made by ffmpeg (MP4, MOV or MKV, by the
// name's extension), or a folder of PNG frames and a WAV file, which is also
// what a video request gets when ffmpeg cannot be found. Everything is
// written under a name marked as partial (NAME.partial) and moved to its own
// name only when complete; a capture that fails or is interrupted removes
// what it wrote, so no half-written file ever carries the name asked for.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ffmpeg_pipe.h"
#include "wav_writer.h"

enum class OutputKind { Video, Pictures };

struct OutputRequest {
    std::string path;          // the name asked for
    bool pictures = false;     // a PNG folder even when ffmpeg is there
    bool overwrite = false;    // replace an existing file or folder of that name
    std::string ffmpeg = "ffmpeg";
    EncoderSettings encoder;   // frame rate, sound bits, video settings
};

// What will be written, decided before anything is: the kind, the final and
// the partial names, and a note for the user when plans changed (no ffmpeg).
struct OutputPlan {
    OutputKind kind = OutputKind::Video;
    Container container = Container::Mp4;
    std::string finalPath;
    std::string partialPath;
    std::string ffmpegPath;  // the program found, for videos
    std::string note;
};

// False with a message when the request cannot be met: a name whose format is
// unknown, an existing output without overwrite, a missing folder to write into.
// ffmpegPath is the program found for a video (empty: not found).
bool planOutput(const OutputRequest& request, const std::string& ffmpegPath, OutputPlan& plan,
                std::string& error);

// The frames and sound files inside a picture folder.
std::string frameFileName(long index);  // frame_000000.png ...
constexpr const char* AUDIO_FILE_NAME = "audio.wav";

struct CaptureOutput {
    OutputPlan plan;
    EncoderSettings encoder;
    FfmpegPipe ffmpeg;
    WavWriter wav;
    long frames = 0;
    bool open = false;
    std::string error;  // empty until something failed
};

bool openCaptureOutput(CaptureOutput& out, const OutputPlan& plan, const EncoderSettings& encoder);
// One presented frame: 640 x 480 native pixels, rows 640 pixels apart.
bool writeCaptureFrame(CaptureOutput& out, const uint32_t* surface);
// Sound samples as the show plays them (bytes: 8-bit unsigned or 16-bit signed).
bool writeCaptureAudio(CaptureOutput& out, const void* bytes, size_t count);
// Completes the output and moves it to its own name.
bool finishCaptureOutput(CaptureOutput& out);
// Stops and removes everything written so far.
void abandonCaptureOutput(CaptureOutput& out);

// Removes a file, or a folder with the files directly in it; true when gone.
bool removeOutput(const std::string& path);

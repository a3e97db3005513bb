#pragma once
// Debian's ffmpeg as a child process that encodes the capture: the presented
// frames go down one pipe (its standard input) as raw 640 x 480 pixels, the
// sound down a second one (its descriptor 3) as raw PCM. Both pipes are fed
// from this thread without blocking on either alone, so ffmpeg may read its
// two inputs in any order. Its messages go to a temporary file that is quoted
// when it fails.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Container { Mp4, Mov, Matroska };

struct EncoderSettings {
    Container container = Container::Mp4;
    int framesPerSecond = 60;
    int audioBits = 8;              // the samples sent: 8-bit unsigned or 16-bit signed
    int quality = 18;               // x264's constant rate factor (0 = lossless)
    std::string preset = "medium";  // x264's speed preset
    bool yuv420 = false;            // 4:2:0 chroma instead of 4:4:4 (see README)
};

// The ffmpeg command line (program name first) that reads the two pipes and
// writes outputPath. Bit-exact flags and no metadata: the same capture gives
// the same file.
std::vector<std::string> ffmpegCommand(const std::string& program, const EncoderSettings& settings,
                                       const std::string& outputPath);

// The path of a program: as given when it contains a slash, else the first
// executable of that name on PATH; empty when there is none.
std::string findProgram(const std::string& name);

struct FfmpegPipe {
    pid_t pid = -1;
    int videoFd = -1;  // write ends, non-blocking
    int audioFd = -1;
    int logFd = -1;    // ffmpeg's standard error (an unlinked temporary file)
    std::string program;
    std::string outputPath;
    std::vector<uint8_t> audioPending;  // sound not yet taken by ffmpeg
    size_t audioDone = 0;               // bytes of audioPending already written
    int stallSeconds = 60;              // ffmpeg taking nothing this long is a failure
    std::string error;                  // empty until something failed
};

// Starts ffmpeg with command (from ffmpegCommand; its first word the program's
// path, see findProgram). False with error set when
// it cannot be started (the program missing or not executable, say). Sets
// SIGPIPE to be ignored in this process.
bool startFfmpeg(FfmpegPipe& pipe, const std::vector<std::string>& command, const std::string& outputPath);
// Sends one frame (all its bytes) and whatever sound is waiting.
bool sendVideo(FfmpegPipe& pipe, const void* bytes, size_t count);
// Queues sound; it goes out with the next frames or at the end.
bool sendAudio(FfmpegPipe& pipe, const void* bytes, size_t count);
// Ends both inputs, waits for ffmpeg and checks that it succeeded.
bool finishFfmpeg(FfmpegPipe& pipe);
// Stops ffmpeg at once (after a failure elsewhere); its output is the caller's to remove.
void abortFfmpeg(FfmpegPipe& pipe);

// The message for an ffmpeg that ended with wait status `status`, given what it
// wrote on its standard error.
std::string ffmpegFailure(const std::string& program, const std::string& outputPath, int status,
                          const std::string& log);

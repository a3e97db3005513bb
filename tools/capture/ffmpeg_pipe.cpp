#include "ffmpeg_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sound/music_feed.h"

namespace {

constexpr int SURFACE_WIDTH = 640, SURFACE_HEIGHT = 480;

// The native pixel 0x00RRGGBB as bytes in memory, in ffmpeg's names.
const char* nativePixelFormat()
{
    const uint32_t probe = 0x00010203;
    return *reinterpret_cast<const uint8_t*>(&probe) == 0x03 ? "bgr0" : "0rgb";
}

// A descriptor moved to 10 or above (close-on-exec), so that setting up the
// child's 0..3 never overwrites one of them.
int highDescriptor(int fd)
{
    if (fd < 0 || fd >= 10)
        return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return moved;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

std::string readLog(int fd)
{
    std::string text;
    if (fd < 0)
        return text;
    char chunk[4096];
    off_t at = 0;
    ssize_t n;
    while ((n = pread(fd, chunk, sizeof chunk, at)) > 0) {
        text.append(chunk, size_t(n));
        at += n;
    }
    return text;
}

// The last few non-empty lines of a log, joined.
std::string lastLines(const std::string& log, int count)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = log.size();
        if (end > start)
            lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    std::string out;
    for (size_t i = lines.size() > size_t(count) ? lines.size() - size_t(count) : 0; i < lines.size(); ++i)
        out += "\n  ffmpeg: " + lines[i];
    return out;
}

bool failed(FfmpegPipe& pipe, const std::string& message)
{
    if (pipe.error.empty())
        pipe.error = message;
    return false;
}

// Waits for ffmpeg to end and returns its wait status (after SIGKILL when
// `kill` is set).
int reap(FfmpegPipe& pipe, bool killIt)
{
    if (pipe.pid <= 0)
        return 0;
    if (killIt)
        ::kill(pipe.pid, SIGKILL);
    int status = 0;
    while (waitpid(pipe.pid, &status, 0) < 0 && errno == EINTR) {
    }
    pipe.pid = -1;
    return status;
}

// ffmpeg is gone or stopped reading: collects its end and says why.
bool lostFfmpeg(FfmpegPipe& pipe)
{
    closeFd(pipe.videoFd);
    closeFd(pipe.audioFd);
    // It may still be running (it closed a pipe but has not exited yet): give
    // it no second chance, the capture has failed either way.
    int status = 0;
    pid_t done = waitpid(pipe.pid, &status, WNOHANG);
    for (int i = 0; done == 0 && i < 200; ++i) {  // up to 2 s to exit by itself
        usleep(10000);
        done = waitpid(pipe.pid, &status, WNOHANG);
    }
    if (done == pipe.pid)
        pipe.pid = -1;
    else
        status = reap(pipe, true);
    const std::string log = readLog(pipe.logFd);
    closeFd(pipe.logFd);
    std::string message = ffmpegFailure(pipe.program, pipe.outputPath, status, log);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        message = pipe.program + " stopped reading its input before the capture ended" + lastLines(log, 5);
    return failed(pipe, message);
}

// Writes from the pending sound and from video (if any) until the video is all
// written and, with drainAudio, the sound too. Waits in poll while neither pipe
// takes more.
bool pump(FfmpegPipe& pipe, const uint8_t* video, size_t videoBytes, bool drainAudio)
{
    size_t videoDone = 0;
    int idleSeconds = 0;
    for (;;) {
        const bool audioLeft = pipe.audioFd >= 0 && pipe.audioDone < pipe.audioPending.size();
        const bool videoLeft = videoDone < videoBytes;
        if (!videoLeft && !(drainAudio && audioLeft))
            break;
        pollfd fds[2];
        int n = 0, videoIndex = -1, audioIndex = -1;
        if (videoLeft) {
            videoIndex = n;
            fds[n++] = {pipe.videoFd, POLLOUT, 0};
        }
        if (audioLeft) {
            audioIndex = n;
            fds[n++] = {pipe.audioFd, POLLOUT, 0};
        }
        const int ready = poll(fds, nfds_t(n), 1000);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return failed(pipe, std::string("cannot wait for ffmpeg's pipes: ") + std::strerror(errno));
        }
        if (ready == 0) {
            // Neither pipe moves. After an error (its log holds only errors)
            // ffmpeg may wait for the end of an input before it exits: closing
            // the pipes lets it end and say why. Should it wait for input that
            // never comes, the capture ends with a message instead of hanging.
            ++idleSeconds;
            struct stat log;
            if (pipe.logFd >= 0 && fstat(pipe.logFd, &log) == 0 && log.st_size > 0)
                return lostFfmpeg(pipe);
            if (idleSeconds >= pipe.stallSeconds) {
                lostFfmpeg(pipe);
                pipe.error = pipe.program + " took no input for " + std::to_string(pipe.stallSeconds) +
                             " s and was stopped";
                return false;
            }
            continue;
        }
        idleSeconds = 0;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL))
                return lostFfmpeg(pipe);
            ssize_t written;
            if (i == videoIndex)
                written = write(pipe.videoFd, video + videoDone, videoBytes - videoDone);
            else
                written = write(pipe.audioFd, pipe.audioPending.data() + pipe.audioDone,
                                pipe.audioPending.size() - pipe.audioDone);
            if (written < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                return lostFfmpeg(pipe);  // EPIPE: it has closed its end
            }
            if (i == videoIndex)
                videoDone += size_t(written);
            else if (i == audioIndex)
                pipe.audioDone += size_t(written);
        }
    }
    // Drop the sound already sent once it is a good part of the buffer.
    if (pipe.audioDone > 0 && pipe.audioDone * 2 >= pipe.audioPending.size()) {
        pipe.audioPending.erase(pipe.audioPending.begin(), pipe.audioPending.begin() + long(pipe.audioDone));
        pipe.audioDone = 0;
    }
    return true;
}

}  // namespace

std::vector<std::string> ffmpegCommand(const std::string& program, const EncoderSettings& s,
                                       const std::string& outputPath)
{
    std::vector<std::string> c = {program, "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    const std::string size = std::to_string(SURFACE_WIDTH) + "x" + std::to_string(SURFACE_HEIGHT);
    // Both inputs are fully described here, so ffmpeg needs to read nothing
    // ahead to learn them: while it opens one input it reads nothing from the
    // other, and the capture only sends sound as far as the frames have got.
    const char* noProbing[] = {"-probesize", "32", "-analyzeduration", "0", "-thread_queue_size", "64"};
    c.insert(c.end(), std::begin(noProbing), std::end(noProbing));
    c.insert(c.end(), {"-f", "rawvideo", "-pixel_format", nativePixelFormat(), "-video_size", size,
                       "-framerate", std::to_string(s.framesPerSecond), "-i", "pipe:0"});
    c.insert(c.end(), std::begin(noProbing), std::end(noProbing));
    c.insert(c.end(), {"-f", s.audioBits == 16 ? "s16le" : "u8", "-ar", std::to_string(OUTPUT_RATE),
                       "-ac", "1", "-i", "pipe:3"});
    c.insert(c.end(), {"-map", "0:v:0", "-map", "1:a:0"});
    c.insert(c.end(), {"-c:v", "libx264", "-preset", s.preset, "-crf", std::to_string(s.quality),
                       "-pix_fmt", s.yuv420 ? "yuv420p" : "yuv444p"});
    if (s.container == Container::Mp4)
        c.insert(c.end(), {"-c:a", "aac", "-b:a", "192k"});
    else
        c.insert(c.end(), {"-c:a", "pcm_s16le"});
    c.insert(c.end(), {"-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1",
                       "-map_chapters", "-1"});
    switch (s.container) {
    case Container::Mp4: c.insert(c.end(), {"-movflags", "+faststart", "-f", "mp4"}); break;
    case Container::Mov: c.insert(c.end(), {"-movflags", "+faststart", "-f", "mov"}); break;
    case Container::Matroska: c.insert(c.end(), {"-f", "matroska"}); break;
    }
    c.push_back(outputPath);
    return c;
}

std::string findProgram(const std::string& name)
{
    auto runnable = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (name.empty())
        return "";
    if (name.find('/') != std::string::npos)
        return runnable(name) ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (runnable(candidate))
            return candidate;
        start = end + 1;
    }
    return "";
}

bool startFfmpeg(FfmpegPipe& pipe, const std::vector<std::string>& command, const std::string& outputPath)
{
    pipe = FfmpegPipe();
    pipe.program = command.empty() ? "ffmpeg" : command[0];
    // An ffmpeg that stops reading is a failure to report: writes to its
    // pipes must fail with EPIPE instead of ending this process.
    signal(SIGPIPE, SIG_IGN);
    pipe.outputPath = outputPath;
    if (command.empty())
        return failed(pipe, "no ffmpeg command");

    int video[2], audio[2], status[2];
    if (pipe2(video, O_CLOEXEC) != 0)
        return failed(pipe, std::string("cannot make a pipe: ") + std::strerror(errno));
    if (pipe2(audio, O_CLOEXEC) != 0) {
        close(video[0]);
        close(video[1]);
        return failed(pipe, std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    if (pipe2(status, O_CLOEXEC) != 0) {
        for (int fd : {video[0], video[1], audio[0], audio[1]})
            close(fd);
        return failed(pipe, std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    for (int* fd : {&video[0], &video[1], &audio[0], &audio[1], &status[0], &status[1]})
        *fd = highDescriptor(*fd);

    const char* tmp = std::getenv("TMPDIR");
    std::string logTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/capture-ffmpeg-XXXXXX";
    std::vector<char> logName(logTemplate.begin(), logTemplate.end());
    logName.push_back('\0');
    int logFd = mkostemp(logName.data(), O_CLOEXEC);
    if (logFd >= 0)
        unlink(logName.data());
    logFd = highDescriptor(logFd);
    int nullFd = highDescriptor(open("/dev/null", O_RDWR | O_CLOEXEC));

    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        // The child: its own process group (a Ctrl-C at the terminal reaches
        // the capture, which then stops ffmpeg itself), default signals, and
        // descriptors 0 video, 1 nothing, 2 the log, 3 sound.
        setpgid(0, 0);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        dup2(video[0], 0);
        dup2(nullFd, 1);
        dup2(logFd >= 0 ? logFd : nullFd, 2);
        dup2(audio[0], 3);
        execv(argv[0], argv.data());
        int error = errno;
        ssize_t ignored = write(status[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    const int forkErrno = errno;
    for (int fd : {video[0], audio[0], status[1], nullFd})
        close(fd);
    if (pid < 0) {
        for (int fd : {video[1], audio[1], status[0], logFd})
            close(fd);
        return failed(pipe, std::string("cannot start ffmpeg: ") + std::strerror(forkErrno));
    }
    pipe.pid = pid;
    pipe.videoFd = video[1];
    pipe.audioFd = audio[1];
    pipe.logFd = logFd;

    // The status pipe closes on a successful exec; an errno arrives otherwise.
    int execErrno = 0;
    ssize_t got;
    while ((got = read(status[0], &execErrno, sizeof execErrno)) < 0 && errno == EINTR) {
    }
    close(status[0]);
    if (got == ssize_t(sizeof execErrno)) {
        reap(pipe, false);
        closeFd(pipe.videoFd);
        closeFd(pipe.audioFd);
        closeFd(pipe.logFd);
        return failed(pipe, "cannot run " + pipe.program + ": " + std::strerror(execErrno));
    }
    fcntl(pipe.videoFd, F_SETFL, fcntl(pipe.videoFd, F_GETFL) | O_NONBLOCK);
    fcntl(pipe.audioFd, F_SETFL, fcntl(pipe.audioFd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool sendVideo(FfmpegPipe& pipe, const void* bytes, size_t count)
{
    if (!pipe.error.empty() || pipe.videoFd < 0)
        return false;
    return pump(pipe, static_cast<const uint8_t*>(bytes), count, false);
}

bool sendAudio(FfmpegPipe& pipe, const void* bytes, size_t count)
{
    if (!pipe.error.empty() || pipe.audioFd < 0)
        return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    pipe.audioPending.insert(pipe.audioPending.end(), b, b + count);
    return true;
}

bool finishFfmpeg(FfmpegPipe& pipe)
{
    if (!pipe.error.empty() || pipe.pid <= 0)
        return false;
    closeFd(pipe.videoFd);
    if (!pump(pipe, nullptr, 0, true))
        return false;
    closeFd(pipe.audioFd);
    const int status = reap(pipe, false);
    const std::string log = readLog(pipe.logFd);
    closeFd(pipe.logFd);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    return failed(pipe, ffmpegFailure(pipe.program, pipe.outputPath, status, log));
}

void abortFfmpeg(FfmpegPipe& pipe)
{
    closeFd(pipe.videoFd);
    closeFd(pipe.audioFd);
    reap(pipe, true);
    closeFd(pipe.logFd);
}

std::string ffmpegFailure(const std::string& program, const std::string& outputPath, int status,
                          const std::string& log)
{
    const std::string tail = lastLines(log, 5);
    if (log.find("No space left on device") != std::string::npos)
        return "disk full: " + program + " could not write " + outputPath + tail;
    if (WIFSIGNALED(status))
        return program + " was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")" + tail;
    if (WIFEXITED(status))
        return program + " failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")" +
               (tail.empty() ? std::string(" without saying why") : tail);
    return program + " failed" + tail;
}

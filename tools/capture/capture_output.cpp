/*
 * Decides where a capture goes and writes it under a ".partial" sibling name: a video file fed to
 * ffmpeg, or a folder of numbered PNG frames with a WAV file. It renames that to the final name
 * only when everything is complete. Calls run in this order: planOutput, then openCaptureOutput,
 * then writeCaptureFrame and writeCaptureAudio as the show plays, then finishCaptureOutput or
 * abandonCaptureOutput. fail keeps the first error in out.error, and every later write is refused,
 * so one failure ends the output. Abandoning stops ffmpeg or closes the WAV and deletes the
 * partial output, so a cut-short run leaves the final name untouched.
 */
#include "capture_output.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "png_writer.h"

namespace {

// Each frame is 640 × 480 pixels of 4 bytes, so a video frame sent to ffmpeg is 1,228,800 bytes.
constexpr int SURFACE_WIDTH = 640, SURFACE_HEIGHT = 480;

// Only s is lowered, so tail must be given in lower case; "SHOW.MP4" matches ".mp4".
bool endsWith(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

bool exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a link, even a dangling one, counts as an existing output.
    return lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "out/show.mp4" gives "out", "show.mp4" gives ".", and "/show" gives "/".
std::string parentOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string withoutExtension(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name. So "v1.0/show" is kept whole, while
    // "show.mp4" becomes "show".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

// A folder holding only what a capture writes (frame files and the sound).
bool looksLikeCapture(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    // A folder that cannot be opened is not taken as a capture, so it is never replaced.
    if (!dir)
        return false;
    bool ours = true;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == AUDIO_FILE_NAME)
            continue;
        // Only names of exactly 16 characters, "frame_", six digits and ".png", as frameFileName
        // writes for indices below a million. Any other entry, a subfolder included, makes the
        // folder not a capture's.
        bool frame = name.size() == 16 && name.compare(0, 6, "frame_") == 0 &&
                     name.compare(12, 4, ".png") == 0;
        for (size_t i = 6; frame && i < 12; ++i)
            frame = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
        ours = ours && frame;
    }
    closedir(dir);
    return ours;
}

std::string systemReason()
{
    return std::strerror(errno);
}

bool fail(CaptureOutput& out, const std::string& message)
{
    // Later failures do not overwrite the first message. The result is always false, so callers
    // can return it directly.
    if (out.error.empty())
        out.error = message;
    return false;
}

}  // namespace

std::string frameFileName(long index)
{
    char name[32];
    // Zero-padded to six digits: index 25 gives "frame_000025.png", so the files sort in frame
    // order.
    std::snprintf(name, sizeof name, "frame_%06ld.png", index);
    return name;
}

bool planOutput(const OutputRequest& request, const std::string& ffmpegPath, OutputPlan& plan,
                std::string& error)
{
    plan = OutputPlan();
    std::string path = request.path;
    // Trailing slashes are dropped so that "frames/" names the folder "frames" and ".partial" is
    // appended to the name. A lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || path == "." || path == "..") {
        error = "no output name given";
        return false;
    }
    if (request.pictures) {
        plan.kind = OutputKind::Pictures;
        plan.finalPath = path;
    } else if (endsWith(path, ".mp4") || endsWith(path, ".mov") || endsWith(path, ".mkv")) {
        plan.container = endsWith(path, ".mp4")   ? Container::Mp4
                         : endsWith(path, ".mov") ? Container::Mov
                                                  : Container::Matroska;
        if (ffmpegPath.empty()) {
            plan.kind = OutputKind::Pictures;
            // The video name becomes a folder name without its extension: "show.mp4" becomes the
            // folder "show".
            plan.finalPath = withoutExtension(path);
            plan.note = request.ffmpeg + " not found: writing the frames as PNG files and the sound as " +
                        AUDIO_FILE_NAME + " into " + plan.finalPath + "/ instead";
        } else {
            plan.kind = OutputKind::Video;
            plan.finalPath = path;
            plan.ffmpegPath = ffmpegPath;
        }
    } else {
        error = "cannot tell what to write from the name " + path +
                ": end it in .mp4, .mov or .mkv for a video, or use --pictures for PNG frames and a WAV file";
        return false;
    }
    // For example "show.mp4.partial" or "frames.partial". The file or folder is built there and
    // renamed on success.
    plan.partialPath = plan.finalPath + ".partial";

    const std::string parent = parentOf(plan.finalPath);
    if (!isDirectory(parent)) {
        error = "cannot write " + plan.finalPath + ": the folder " + parent + " does not exist";
        return false;
    }
    // Refused unless --overwrite is given. Even then, a file is only replaced by a file and a
    // folder only by a folder. A folder is replaced only if it holds nothing but frame files and
    // the sound.
    if (exists(plan.finalPath)) {
        if (!request.overwrite) {
            error = plan.finalPath + " already exists (--overwrite replaces it)";
            return false;
        }
        const bool wasDirectory = isDirectory(plan.finalPath);
        if (wasDirectory != (plan.kind == OutputKind::Pictures)) {
            error = plan.finalPath + " already exists as a " + (wasDirectory ? "folder" : "file") +
                    "; it is not replaced by a " + (wasDirectory ? "file" : "folder");
            return false;
        }
        if (wasDirectory && !looksLikeCapture(plan.finalPath)) {
            error = plan.finalPath + " holds other files than a capture's; it is not replaced";
            return false;
        }
    }
    return true;
}

bool removeOutput(const std::string& path)
{
    struct stat st;
    // A path that does not exist counts as removed. Any other lstat failure does not.
    if (lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return unlink(path.c_str()) == 0;
    // Only one level is cleared. A subfolder is not unlinked, so rmdir then fails and the result
    // is false.
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((path + "/" + name).c_str());
        }
        closedir(dir);
    }
    return rmdir(path.c_str()) == 0;
}

bool openCaptureOutput(CaptureOutput& out, const OutputPlan& plan, const EncoderSettings& encoder)
{
    out = CaptureOutput();
    out.plan = plan;
    out.encoder = encoder;
    out.encoder.container = plan.container;
    // A partial output of an earlier run that was cut short goes first.
    if (!removeOutput(plan.partialPath))
        return fail(out, "cannot remove the earlier partial output " + plan.partialPath + ": " + systemReason());
    // The partial output is named after plan.finalPath, so it never shares a name with the output
    // being replaced.
    if (plan.kind == OutputKind::Video) {
        if (!startFfmpeg(out.ffmpeg, ffmpegCommand(plan.ffmpegPath, out.encoder, plan.partialPath),
                         plan.partialPath))
            return fail(out, out.ffmpeg.error);
    } else {
        if (mkdir(plan.partialPath.c_str(), 0777) != 0)
            return fail(out, "cannot create the folder " + plan.partialPath + ": " + systemReason());
        // The error is recorded before cleanup. The half-made folder is removed so that no partial
        // output stays behind.
        if (!openWav(out.wav, plan.partialPath + "/" + AUDIO_FILE_NAME, encoder.audioBits)) {
            fail(out, out.wav.error);
            closeWav(out.wav);
            removeOutput(plan.partialPath);
            return false;
        }
    }
    out.open = true;
    return true;
}

bool writeCaptureFrame(CaptureOutput& out, const uint32_t* surface)
{
    // After the first error, further frames are refused without retrying.
    if (!out.open || !out.error.empty())
        return false;
    if (out.plan.kind == OutputKind::Video) {
        if (!sendVideo(out.ffmpeg, surface, size_t(SURFACE_WIDTH) * SURFACE_HEIGHT * 4))
            return fail(out, out.ffmpeg.error);
    } else {
        std::string error;
        // out.frames numbers the PNG files and counts frames for both kinds of output.
        if (!writePng(out.plan.partialPath + "/" + frameFileName(out.frames), surface, SURFACE_WIDTH,
                      SURFACE_HEIGHT, error))
            return fail(out, error);
    }
    ++out.frames;
    return true;
}

bool writeCaptureAudio(CaptureOutput& out, const void* bytes, size_t count)
{
    if (!out.open || !out.error.empty())
        return false;
    if (out.plan.kind == OutputKind::Video) {
        if (!sendAudio(out.ffmpeg, bytes, count))
            return fail(out, out.ffmpeg.error);
    } else if (!appendWav(out.wav, bytes, count)) {
        return fail(out, out.wav.error);
    }
    return true;
}

bool finishCaptureOutput(CaptureOutput& out)
{
    if (!out.open)
        return false;
    bool ok = out.error.empty();
    // ffmpeg must both end cleanly and leave the partial file. Either failure stops the rename.
    if (ok && out.plan.kind == OutputKind::Video && !finishFfmpeg(out.ffmpeg))
        ok = fail(out, out.ffmpeg.error);
    if (ok && out.plan.kind == OutputKind::Video && !exists(out.plan.partialPath))
        ok = fail(out, out.plan.ffmpegPath + " ended without writing " + out.plan.partialPath);
    if (ok && out.plan.kind == OutputKind::Pictures && !finishWav(out.wav))
        ok = fail(out, out.wav.error);
    if (ok) {
        // A folder cannot be renamed over another: the old one goes first.
        if (out.plan.kind == OutputKind::Pictures && isDirectory(out.plan.finalPath) &&
            !removeOutput(out.plan.finalPath))
            ok = fail(out, "cannot replace " + out.plan.finalPath + ": " + systemReason());
        else if (std::rename(out.plan.partialPath.c_str(), out.plan.finalPath.c_str()) != 0)
            ok = fail(out, "cannot rename " + out.plan.partialPath + " to " + out.plan.finalPath + ": " +
                               systemReason());
    }
    // Any failure here also abandons the output, deleting the partial. The final name keeps
    // whatever it held before, unless the old folder was already removed.
    if (!ok) {
        abandonCaptureOutput(out);
        return false;
    }
    out.open = false;
    return true;
}

void abandonCaptureOutput(CaptureOutput& out)
{
    // ffmpeg is stopped or the WAV closed before the partial path is removed, so nothing is still
    // writing into it.
    if (out.plan.kind == OutputKind::Video)
        abortFfmpeg(out.ffmpeg);
    else
        closeWav(out.wav);
    removeOutput(out.plan.partialPath);
    out.open = false;
}

#include "capture_show.h"

#include <cstring>

#include "offline_show.h"
#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"
#include "shell/show_text.h"
#include "shell/timeline.h"
#include "sound/mixer.h"
#include "sound/music_feed.h"
#include "sound/player.h"

namespace {

constexpr int SURFACE_WIDTH = 2 * FRAME_WIDTH, SURFACE_HEIGHT = 2 * FRAME_HEIGHT;

// The run in progress: the offline hooks are plain functions, so their state is here.
struct CaptureRun {
    const CaptureJob* job = nullptr;
    CaptureOutput* out = nullptr;
    ProgressBar* progress = nullptr;
    volatile std::sig_atomic_t* interrupt = nullptr;
    CaptureReport* report = nullptr;
    const TimelineState* timeline = nullptr;

    MusicFeed feed;
    int64_t samplesMixed = 0;  // the song's samples so far, from its first row
    int64_t firstSample = 0, endSample = 0;
    std::vector<uint8_t> sound;
    std::vector<uint32_t> surface = std::vector<uint32_t>(size_t(SURFACE_WIDTH) * SURFACE_HEIGHT, 0);
    bool capturing = false;
    bool failed = false;
};

CaptureRun run;

// Mixes the song up to `target` samples through the callback's logic and
// passes on the part inside the capture's range.
void mixUpTo(int64_t target)
{
    // 16-bit sound is the show's 8-bit sound with eight more bits.
    const int format = run.job->audioBits == 16 ? MIX_16_BIT_FINE : MIX_8_BIT;
    const int bytesPerSample = mixBytesPerSample(format);
    while (run.samplesMixed < target) {
        const int count = int(target - run.samplesMixed < BUFFER_SAMPLES ? target - run.samplesMixed : BUFFER_SAMPLES);
        run.sound.resize(size_t(count) * size_t(bytesPerSample));
        feedMusic(run.feed, run.sound.data(), count, format);
        const int64_t from = run.samplesMixed, to = run.samplesMixed + count;
        run.samplesMixed = to;
        const int64_t keepFrom = from > run.firstSample ? from : run.firstSample;
        const int64_t keepTo = to < run.endSample ? to : run.endSample;
        if (keepFrom < keepTo && !run.failed) {
            if (!writeCaptureAudio(*run.out, run.sound.data() + (keepFrom - from) * bytesPerSample,
                                   size_t(keepTo - keepFrom) * size_t(bytesPerSample)))
                run.failed = true;
            run.report->samplesWritten += keepTo - keepFrom;
        }
    }
    // A tick plays at the start of its 1000 samples: the callback's logic runs
    // it as soon as the samples before it are out. At time 0 that is the
    // first tick, which plays the first row.
    if (target == 0 && run.samplesMixed == 0 && run.feed.pending == 0) {
        uint8_t none[2];
        feedMusic(run.feed, none, 0, format);
    }
}

// advanceMusic: the music at the time of the frame being drawn. The clock's
// microseconds are rounded; the frame count is exact.
void captureMusic(int64_t)
{
    mixUpTo(frameSample(offline.framesPresented, run.job->framesPerSecond));
}

void stopShow()
{
    offline.quit = true;
}

void capturePresent(const uint32_t* frame)
{
    const long k = offline.framesPresented;
    const CaptureJob& job = *run.job;
    if (*run.interrupt) {
        run.report->interrupted = true;
        stopShow();
        return;
    }
    // The sound up to the next frame's time goes out ahead of the picture, so
    // ffmpeg always has the sound that belongs with the frames it has. Nothing
    // reads the music before the next frame, which would see it there anyway.
    mixUpTo(frameSample(k + 1, job.framesPerSecond));
    if (k >= job.range.first && k < job.range.end && !run.failed) {
        if (!run.capturing) {
            run.capturing = true;
            run.report->firstScene = run.timeline->scene;
            run.report->firstPosition = playerPosition();
            startProgress(*run.progress, "capturing", job.range.count());
        }
        run.report->lastScene = run.timeline->scene;
        doublePixels(frame, reinterpret_cast<uint8_t*>(run.surface.data()), SURFACE_WIDTH * 4);
        if (!writeCaptureFrame(*run.out, run.surface.data()))
            run.failed = true;
        else
            ++run.report->framesWritten;
        showProgress(*run.progress, k + 1 - job.range.first);
    } else if (k < job.range.first) {
        showProgress(*run.progress, k + 1);
    }
    if (run.failed || k + 1 >= job.range.end)
        stopShow();
}

}  // namespace

int64_t frameSample(long frame, int framesPerSecond)
{
    return int64_t(frame) * OUTPUT_RATE / framesPerSecond;
}

std::vector<uint32_t> showFramePositions(int framesPerSecond)
{
    // The replay engine alone, tick by tick, against the frames' sample times;
    // the scene loops' control flow without drawing.
    loadSongCopy();
    std::vector<uint32_t> positions;
    long ticks = 0;
    int scene = 1;
    const long limit = long(framesPerSecond) * 3600;  // a song that never ends the show
    for (long k = 0; k < limit; ++k) {
        const long due = long(frameSample(k, framesPerSecond) / TICK_SAMPLES) + 1;
        for (; ticks < due; ++ticks) {
            playerTick();
            updateInstrumentTicks();
        }
        const uint32_t position = playerPosition();
        while (scene <= SCENE_COUNT && position > SCENE_LAST_POSITION[scene])
            ++scene;
        if (scene > SCENE_COUNT)
            break;
        positions.push_back(position);
    }
    return positions;
}

bool captureShow(const CaptureJob& job, CaptureOutput& out, ProgressBar& progress,
                 volatile std::sig_atomic_t* interrupt, CaptureReport& report)
{
    report = CaptureReport();
    run = CaptureRun();
    run.job = &job;
    run.out = &out;
    run.progress = &progress;
    run.interrupt = interrupt;
    run.report = &report;
    run.firstSample = frameSample(job.range.first, job.framesPerSecond);
    run.endSample = frameSample(job.range.end, job.framesPerSecond);

    char title[TITLE_TEXT_SIZE];
    std::memcpy(title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
    TimelineState timeline;
    timeline.title = title;
    run.timeline = &timeline;

    // The show as at start: the overlay the right way up (an earlier run in
    // this process turned it before the finale).
    prepareOfflineShow();
    if (overlayPictureTurned())
        turnOverlayPicture();
    resetOffline();
    offline.advanceMusic = captureMusic;
    offline.onPresent = capturePresent;
    if (job.range.first > 0)
        startProgress(progress, "finding the start", job.range.first);
    playTimelineOffline(timeline, job.framesPerSecond);
    endProgress(progress);

    if (report.interrupted)
        return false;
    if (run.failed) {
        report.error = out.error;
        return false;
    }
    if (report.framesWritten != job.range.count()) {
        report.error = "the show drew " + std::to_string(report.framesWritten) + " of the " +
                       std::to_string(job.range.count()) + " frames expected in the range";
        return false;
    }
    return true;
}

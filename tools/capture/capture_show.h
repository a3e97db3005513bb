#pragma once
// The show recorded frame by frame: the real start-up pictures and the real
// scene loops (runTimeline) played on the offline stand-ins of tools/offline,
// as a perfect real-time run at a fixed frame rate would present them. Frame k
// is drawn at time k / R: the TickClock reads that time, and the replay engine
// and the mixer have played exactly the samples up to it, through the audio
// callback's own logic (feedMusic: one replay tick per 1000 samples). The sound
// of frame k is the samples from its time to the next frame's, so a capture
// of n frames carries floor(n x 44100 / R) samples over its whole length.
//
// Needs the offline stand-ins (show_offline) in the program.

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "capture_output.h"
#include "capture_range.h"
#include "progress_bar.h"

// The first sample of frame k at framesPerSecond: floor(k x 44100 / R).
int64_t frameSample(long frame, int framesPerSecond);

// The MusicPosition every frame of the whole show reads at framesPerSecond, in
// order; the show draws exactly these frames (it ends at the first frame whose
// position is past the last scene's).
std::vector<uint32_t> showFramePositions(int framesPerSecond);

struct CaptureJob {
    int framesPerSecond = 60;
    int audioBits = 8;
    FrameRange range;
};

struct CaptureReport {
    long framesWritten = 0;
    int64_t samplesWritten = 0;
    int firstScene = 0, lastScene = 0;
    uint32_t firstPosition = 0, lastPosition = 0;
    bool interrupted = false;
    std::string error;
};

// Plays the show up to the end of the range and writes its frames and sound to
// out (opened by the caller; finished or abandoned by the caller after). Stops
// early, with report.interrupted, once *interrupt is set.
bool captureShow(const CaptureJob& job, CaptureOutput& out, ProgressBar& progress,
                 volatile std::sig_atomic_t* interrupt, CaptureReport& report);

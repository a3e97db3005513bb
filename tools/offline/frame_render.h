#pragma once
// The frame the show would present at a given scene and scene time, composed
// by the real scene code without running the show up to it: the timeline's
// state at that moment (time bases, latches, the title's letters, the
// overlay's turn) comes from the show's schedule, the dry run of the scene
// loops against the built-in song at a fixed frame rate.

#include <cstdint>
#include <vector>

#include "shell/show_text.h"
#include "shell/timeline.h"

struct ScheduledFrame {
    int scene;
    int d;
    int64_t micros;  // clock time of the frame (the song started at 0)
};

// Which frames the real timeline draws when played offline at framesPerSecond
// (playTimelineOffline) with no quit: the same control flow, without drawing.
struct ShowSchedule {
    int framesPerSecond = 0;
    std::vector<ScheduledFrame> frames;
    int firstFrame[SCENE_COUNT + 2] = {};  // index of each scene's first frame; [9] = frames.size()
    int start[SCENE_COUNT + 1] = {};       // each scene's time base
    int fadeStart = -1;                    // the opening's latch as the show sets it
    int blurStart = -1;                    // the zoom's latch
    int frameCount(int scene) const { return firstFrame[scene + 1] - firstFrame[scene]; }
};

ShowSchedule planShow(int framesPerSecond);

// What to render. Without a position or sync of its own, a frame reads the
// song at its moment: a scheduled frame's own clock time, or else the time of
// the scene's tick start + d.
struct FrameRequest {
    int scene = 1;
    int d = 0;
    bool hasPosition = false;
    unsigned position = 0;
    bool hasSync = false;
    int sync = 0;  // the raw counter reading (negative counts as 0, as in the show)
};

struct RenderedFrame {
    const uint32_t* pixels;  // FrameBuffer or WorkBuffer: valid until the next render
    unsigned position;       // the MusicPosition the frame read
    int sync;                // the counter reading it got
    int64_t micros;          // its clock time
    bool scheduled;          // the frame is one the show draws at this frame rate
};

// Composes the frame (prepares the show on first use; turns OverlayPicture to
// the way it stands in that scene). Changes the offline clock and music.
RenderedFrame renderShowFrame(const ShowSchedule& schedule, const FrameRequest& request);

// renderShowFrame in its two halves, for drawing the same frame many times
// (the benchmarks): everything the frame is drawn from, worked out from the
// schedule once, and the drawing, which sets the offline clock and music to
// the frame's moment and composes it from a copy of that state (a frame may
// set a latch or turn the title's letters). Overlay's turn as in
// renderShowFrame: drawing frames of another scene in between turns it back
// only through prepareShowFrame.
struct PreparedFrame {
    int scene = 1;
    int d = 0;
    TimelineState state;
    char title[TITLE_TEXT_SIZE] = {};
    RenderedFrame rendered = {};  // all but the pixels
};
PreparedFrame prepareShowFrame(const ShowSchedule& schedule, const FrameRequest& request);
const uint32_t* drawPreparedFrame(const PreparedFrame& frame);

// Draws a frame of a real run again from its record (shell/frame_inputs.h):
// its scene and scene time, the timeline's state it found, and the readings it
// took, served in turn. readingsMatched is false when the scene asked for
// other readings than the recorded ones: the picture is then not that frame.
struct FrameInputs;
struct ReplayedFrame {
    const uint32_t* pixels;  // valid until the next render
    bool readingsMatched;
};
ReplayedFrame renderRecordedFrame(const FrameInputs& inputs);

/*
 * Works out which frames the show draws at a fixed frame rate, and draws any one of them on its
 * own. planShow walks the offline clock frame by frame through the scene loops and records each
 * scene's time base, the two latches, and every frame's scene time and clock time.
 * prepareShowFrame rebuilds a frame's timeline state from that schedule. drawPreparedFrame then
 * sets the shared offline clock and music to the frame's moment before calling the scene code.
 * renderRecordedFrame instead feeds the scene the readings of a recorded run.
 */
#include "frame_render.h"

#include <cstring>

#include "offline_show.h"
#include "shell/frame_inputs.h"
#include "shell/show_text.h"
#include "shell/tick_clock.h"
#include "shell/timeline_title.h"
#include "song_table.h"

namespace {

int ticksAt(int64_t micros)
{
    // Splits the clock time into whole seconds and microseconds for a reading with origin 0.
    return ticksSinceOrigin(0, long(micros / 1000000), long(micros % 1000000));
}

// A clock time whose TickClock reading is `ticks` (70 per second).
int64_t microsOfTick(int ticks)
{
    // Adding 35, half of 70, rounds to the nearest microsecond: tick 1 gives 1000035 / 70 = 14286.
    return (int64_t(ticks) * 1000000 + 35) / 70;
}

const ScheduledFrame* findFrame(const ShowSchedule& schedule, int scene, int d)
{
    // Searches only the scene's slice of the schedule; a d that no frame landed on gives null.
    for (int i = schedule.firstFrame[scene]; i < schedule.firstFrame[scene + 1]; ++i)
        if (schedule.frames[size_t(i)].d == d)
            return &schedule.frames[size_t(i)];
    return nullptr;
}

// The title the drawn state points at; drawing changes this copy, never the prepared frame or the
// record.
char titleText[TITLE_TEXT_SIZE];

}  // namespace

ShowSchedule planShow(int framesPerSecond)
{
    // The loops of runTimeline with the offline clock: every reading of a
    // frame sees the frame's clock time; the song started at time 0, and the
    // start-up's first tickClock reading fixed the origin at 0.
    ShowSchedule plan;
    plan.framesPerSecond = framesPerSecond;
    long frame = 0;
    auto now = [&] { return frameMicros(frame, framesPerSecond); };
    for (int scene = 1; scene <= SCENE_COUNT; ++scene) {
        // The last scene's time base is one tick before the reading, so its first frame has d 1.
        plan.start[scene] = ticksAt(now()) - (scene == SCENE_COUNT ? 1 : 0);
        plan.firstFrame[scene] = int(plan.frames.size());
        // The frame that passes the scene's last position is not counted here, so it becomes the
        // next scene's first frame.
        while (songPositionAt(now()) <= SCENE_LAST_POSITION[scene]) {
            const int d = ticksAt(now()) - plan.start[scene];
            const uint32_t position = songPositionAt(now());
            // Each latch takes the d of the first frame that meets its position test and keeps it.
            if (scene == 1 && position > 120 && plan.fadeStart == -1)
                plan.fadeStart = d;
            if (scene == 3 && position > 800 && position <= 809 && plan.blurStart == -1)
                plan.blurStart = d;
            plan.frames.push_back({scene, d, now()});
            ++frame;
        }
    }
    plan.firstFrame[SCENE_COUNT + 1] = int(plan.frames.size());
    return plan;
}

PreparedFrame prepareShowFrame(const ShowSchedule& schedule, const FrameRequest& request)
{
    prepareOfflineShow();
    PreparedFrame out;
    const int scene = out.scene = request.scene;
    const int d = out.d = request.d;

    // The overlay is turned between the credits and the finale.
    if (overlayPictureTurned() != (scene >= 6))
        turnOverlayPicture();

    TimelineState& state = out.state;
    std::memcpy(state.start, schedule.start, sizeof state.start);
    state.scene = scene;
    state.d = d;
    // A latch the show has set by this frame; otherwise the frame sets it itself.
    if (scene > 1 || (schedule.fadeStart != -1 && schedule.fadeStart <= d))
        state.fadeStart = schedule.fadeStart;
    if (scene > 3 || (scene == 3 && schedule.blurStart != -1 && schedule.blurStart <= d))
        state.blurStart = schedule.blurStart;
    // The title as the finale's earlier frames have left it.
    std::memcpy(out.title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
    // Later scenes replay every frame of scene 6, while scene 6 itself replays only the frames
    // before d; frames past d 1680 are skipped.
    if (scene >= 6)
        for (int i = schedule.firstFrame[6]; i < schedule.firstFrame[7]; ++i) {
            const ScheduledFrame& f = schedule.frames[size_t(i)];
            if (scene == 6 && f.d >= d)
                break;
            if (f.d <= 1680)
                animateTitle(out.title, f.d);
        }

    const ScheduledFrame* own = findFrame(schedule, scene, d);
    RenderedFrame& rendered = out.rendered;
    rendered.pixels = nullptr;
    rendered.scheduled = own != nullptr;
    // A d with no scheduled frame reads the song at the clock time of its tick.
    rendered.micros = own ? own->micros : microsOfTick(schedule.start[scene] + d);
    rendered.position = request.hasPosition ? request.position : songPositionAt(rendered.micros);
    rendered.sync = request.hasSync ? request.sync : songBeatAt(rendered.micros);
    return out;
}

const uint32_t* drawPreparedFrame(const PreparedFrame& frame)
{
    // A copy, so the same prepared frame can be drawn again unchanged.
    TimelineState state = frame.state;
    std::memcpy(titleText, frame.title, TITLE_TEXT_SIZE);
    state.title = titleText;

    offline.micros = frame.rendered.micros;
    offline.framesPerSecond = 0;  // one frame: the clock stands still
    offline.clockStarted = true;
    offline.clockOrigin = 0;
    offline.fixedMusic = true;
    offline.position = frame.rendered.position;
    offline.instrumentTicks[SYNC_INSTRUMENT] = frame.rendered.sync;

    return drawSceneFrame(frame.scene, state, frame.d);
}

RenderedFrame renderShowFrame(const ShowSchedule& schedule, const FrameRequest& request)
{
    const PreparedFrame frame = prepareShowFrame(schedule, request);
    RenderedFrame out = frame.rendered;
    out.pixels = drawPreparedFrame(frame);
    return out;
}

ReplayedFrame renderRecordedFrame(const FrameInputs& inputs)
{
    prepareOfflineShow();
    if (overlayPictureTurned() != (inputs.scene >= 6))
        turnOverlayPicture();

    TimelineState state;
    std::memcpy(state.start, inputs.start, sizeof state.start);
    state.scene = inputs.scene;
    state.d = inputs.d;
    state.fadeStart = inputs.fadeStart;
    state.blurStart = inputs.blurStart;
    std::memcpy(titleText, inputs.title, TITLE_TEXT_SIZE);
    state.title = titleText;

    // Readings are served in order; the frame matches only if none differed and every recorded one
    // was used.
    offline.replay = &inputs;
    offline.replayNext = 0;
    offline.replayMismatch = false;
    ReplayedFrame out;
    out.pixels = drawSceneFrame(inputs.scene, state, inputs.d);
    out.readingsMatched = !offline.replayMismatch && offline.replayNext == inputs.readingCount;
    offline.replay = nullptr;
    return out;
}

// The frame renderer against the real thing: the whole timeline played offline
// at a low frame rate draws exactly the frames of the show's schedule, and the
// renderer composes each of them byte for byte without playing up to it, both
// from the schedule and from the record each frame left (shell/frame_inputs.h).

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame_render.h"
#include "offline_fixtures.h"
#include "shell/frame_buffers.h"
#include "shell/frame_inputs.h"
#include "shell/timeline.h"
#include "song_table.h"

namespace {

constexpr int FPS = 3;  // few frames, every scene visited

struct Played {
    static inline TimelineState* state = nullptr;
    static inline std::vector<ScheduledFrame> frames;
    static inline std::map<size_t, std::vector<uint32_t>> kept;  // frame index -> presented picture
    static inline std::vector<size_t> wanted;
    static inline std::vector<bool> fromWorkBuffer;
    static inline std::map<size_t, std::string> records;  // frame index -> its record as text

    static void presented(const uint32_t* frame)
    {
        const size_t index = frames.size();
        frames.push_back({state->scene, state->d, offline.micros});
        fromWorkBuffer.push_back(frame == WorkBuffer);
        for (size_t w : wanted)
            if (w == index) {
                kept[index].assign(frame, frame + FRAME_PIXELS);
                char text[512];
                EXPECT_TRUE(formatFrameInputs(currentFrameInputs(), text, sizeof text));
                records[index] = text;
            }
    }
};

TEST(FrameRenderer, ComposesTheFramesTheTimelineDraws)
{
    const ShowSchedule plan = planShow(FPS);
    ASSERT_GT(plan.frames.size(), 600u);
    // Some frames of every scene, the first and last of each among them, and
    // the frames the zoom shows from the work buffer.
    std::vector<size_t> wanted;
    for (int s = 1; s <= SCENE_COUNT; ++s) {
        ASSERT_GT(plan.frameCount(s), 0) << "scene " << s;
        const size_t first = size_t(plan.firstFrame[s]), last = size_t(plan.firstFrame[s + 1] - 1);
        wanted.insert(wanted.end(), {first, (first + last) / 2, last});
    }
    for (size_t i = 0; i < plan.frames.size(); ++i) {
        const ScheduledFrame& f = plan.frames[i];
        unsigned position = songPositionAt(f.micros);
        if ((f.scene == 3 && position > 800 && position <= 809) ||
            (f.scene == 1 && songBeatAt(f.micros) >= 7 && songBeatAt(f.micros) <= 15 && i % 2 == 0))
            wanted.push_back(i);
        if (f.scene == 6 && f.d > 1680 && f.d < 1800)
            wanted.push_back(i);
    }

    TimelineState state;
    char title[TITLE_TEXT_SIZE];
    std::memcpy(title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
    state.title = title;
    Played::state = &state;
    Played::wanted = wanted;
    resetOffline();
    offline.onPresent = Played::presented;
    const bool overlayTurned = overlayPictureTurned();
    playTimelineOffline(state, FPS);

    // The same frames, in the same scenes, at the same scene times.
    ASSERT_EQ(Played::frames.size(), plan.frames.size());
    for (size_t i = 0; i < plan.frames.size(); ++i) {
        ASSERT_EQ(Played::frames[i].scene, plan.frames[i].scene) << "frame " << i;
        ASSERT_EQ(Played::frames[i].d, plan.frames[i].d) << "frame " << i;
        ASSERT_EQ(Played::frames[i].micros, plan.frames[i].micros) << "frame " << i;
    }
    EXPECT_EQ(state.fadeStart, plan.fadeStart);
    EXPECT_EQ(state.blurStart, plan.blurStart);
    EXPECT_NE(overlayPictureTurned(), overlayTurned);

    // The renderer composes each kept frame alone, in a shuffled order.
    int smeared = 0;
    for (auto it = Played::kept.rbegin(); it != Played::kept.rend(); ++it) {
        const ScheduledFrame& f = plan.frames[it->first];
        RenderedFrame r = renderShowFrame(plan, {f.scene, f.d});
        EXPECT_TRUE(r.scheduled);
        EXPECT_EQ(r.pixels == WorkBuffer, Played::fromWorkBuffer[it->first]);
        smeared += r.pixels == WorkBuffer;
        EXPECT_EQ(std::memcmp(r.pixels, it->second.data(), sizeof(uint32_t) * FRAME_PIXELS), 0)
            << "scene " << f.scene << " d " << f.d;
    }
    EXPECT_GT(smeared, 0);

    // And each from its own record, read back from text: the readings it
    // took are served in turn, all of them and no more.
    for (const auto& [index, text] : Played::records) {
        FrameInputs inputs;
        ASSERT_TRUE(parseFrameInputs(text.c_str(), inputs)) << text;
        EXPECT_EQ(inputs.scene, plan.frames[index].scene);
        EXPECT_EQ(inputs.d, plan.frames[index].d);
        ReplayedFrame r = renderRecordedFrame(inputs);
        EXPECT_TRUE(r.readingsMatched) << text;
        EXPECT_EQ(std::memcmp(r.pixels, Played::kept[index].data(), sizeof(uint32_t) * FRAME_PIXELS), 0)
            << text;
    }
}

TEST(FrameRenderer, RecordsReadBackAsWrittenAndOnlyWhole)
{
    FrameInputs in;
    in.scene = 6;
    in.d = 1700;
    for (int s = 0; s <= SCENE_COUNT; ++s)
        in.start[s] = 1000 * s - 1;
    in.fadeStart = 893;
    in.blurStart = 61;
    std::memcpy(in.title, "qUENfIL \xE4V", TITLE_TEXT_SIZE);
    in.readingCount = 4;
    const char kinds[] = {'c', 'y', 'y', 'p'};
    const int values[] = {16234, -1, 999999, int(4294967259u)};
    for (int i = 0; i < 4; ++i) {
        in.readingKind[i] = kinds[i];
        in.reading[i] = values[i];
    }
    char text[512];
    ASSERT_TRUE(formatFrameInputs(in, text, sizeof text));
    EXPECT_NE(std::strstr(text, " p4294967259"), nullptr) << text;  // positions as the show compares them
    FrameInputs out;
    ASSERT_TRUE(parseFrameInputs(text, out)) << text;
    EXPECT_EQ(out.scene, in.scene);
    EXPECT_EQ(out.d, in.d);
    EXPECT_EQ(0, std::memcmp(out.start, in.start, sizeof in.start));
    EXPECT_EQ(out.fadeStart, in.fadeStart);
    EXPECT_EQ(out.blurStart, in.blurStart);
    EXPECT_EQ(0, std::memcmp(out.title, in.title, TITLE_TEXT_SIZE));
    ASSERT_EQ(out.readingCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.readingKind[i], kinds[i]);
        EXPECT_EQ(out.reading[i], values[i]);
    }
    // Too small a buffer, a cut line, an unknown reading, a record that overflowed.
    EXPECT_FALSE(formatFrameInputs(in, text, 40));
    ASSERT_TRUE(formatFrameInputs(in, text, sizeof text));
    const std::string whole = text;
    EXPECT_FALSE(parseFrameInputs(whole.substr(0, whole.find(" title")).c_str(), out));
    EXPECT_FALSE(parseFrameInputs((whole + " q5").c_str(), out));
    EXPECT_FALSE(parseFrameInputs(("scene 9" + whole.substr(7)).c_str(), out));
    in.overflow = true;
    EXPECT_FALSE(formatFrameInputs(in, text, sizeof text));
}

TEST(FrameRenderer, RecordedReadingsDecideTheFrameAndMustAllBeTaken)
{
    // The beach past 1430 reads the MusicPosition three times: fade, weight and captions.
    FrameInputs in;
    in.scene = 4;
    in.d = 600;
    in.fadeStart = 900;
    in.blurStart = 60;
    std::memcpy(in.title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
    auto positions = [&](std::vector<unsigned> p) {
        in.readingCount = int(p.size());
        for (size_t i = 0; i < p.size(); ++i) {
            in.readingKind[i] = 'p';
            in.reading[i] = int(p[i]);
        }
        ReplayedFrame r = renderRecordedFrame(in);
        return std::make_pair(r.readingsMatched, std::vector<uint32_t>(r.pixels, r.pixels + FRAME_PIXELS));
    };
    const auto early = positions({1420, 1420});  // (the weight is read only past 1430)
    const auto late = positions({1480, 1480, 1480});
    const auto torn = positions({1480, 1440, 1480});
    EXPECT_TRUE(early.first);
    EXPECT_TRUE(late.first);
    EXPECT_TRUE(torn.first);
    EXPECT_NE(early.second, late.second);
    EXPECT_NE(torn.second, late.second);  // the second reading sets the fade's weight
    EXPECT_FALSE(positions({1480, 1480}).first);        // one too few
    EXPECT_FALSE(positions({1420, 1420, 1420}).first);  // one too many
}

TEST(FrameRenderer, ScheduleFollowsTheSong)
{
    const ShowSchedule plan = planShow(60);
    for (int s = 1; s <= SCENE_COUNT; ++s) {
        const ScheduledFrame& first = plan.frames[size_t(plan.firstFrame[s])];
        const ScheduledFrame& last = plan.frames[size_t(plan.firstFrame[s + 1] - 1)];
        EXPECT_LE(songPositionAt(last.micros), SCENE_LAST_POSITION[s]);
        if (s > 1) {
            EXPECT_GT(songPositionAt(first.micros), SCENE_LAST_POSITION[s - 1]);
        }
        EXPECT_EQ(first.d, s == SCENE_COUNT ? 1 : 0) << "scene " << s;
    }
    // The show ends where the song freezes, about 223 seconds in.
    const double end = double(plan.frames.back().micros) / 1e6;
    EXPECT_NEAR(end, double(songTable().freezeTick) * 1000 / 44100, 1.0 / 60 + 1e-6);
    EXPECT_GT(end, 200.0);
}

TEST(FrameRenderer, OverridesReachTheFrame)
{
    const ShowSchedule plan = planShow(60);
    // Scene 2 at d = 100 reads the song's position (about 210) unless told otherwise.
    RenderedFrame plain = renderShowFrame(plan, {2, 100});
    EXPECT_LT(plain.position, 300u);
    EXPECT_TRUE(captionAbsent(plain.pixels, "Beautiful people", 50, 40));
    FrameRequest asked{2, 100};
    asked.hasPosition = true;
    asked.position = 350;
    RenderedFrame told = renderShowFrame(plan, asked);
    EXPECT_EQ(told.position, 350u);
    EXPECT_TRUE(captionShown(told.pixels, "Beautiful people", 50, 40));

    FrameRequest beat{1, 300};
    beat.hasSync = true;
    beat.sync = 9;
    EXPECT_TRUE(captionShown(renderShowFrame(plan, beat).pixels, "paukuti", 100, 100));
    beat.sync = 999999;
    EXPECT_TRUE(captionAbsent(renderShowFrame(plan, beat).pixels, "paukuti", 100, 100));
}

}  // namespace

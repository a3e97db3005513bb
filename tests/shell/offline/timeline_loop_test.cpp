// The scene loops: bounds and transitions, time bases, the steps between
// scenes and the quit rule, with the music position scripted frame by frame.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "embedded_assets.h"
#include "offline_fixtures.h"
#include "shell/frame_buffers.h"
#include "shell/tick_clock.h"
#include "shell/timeline.h"

namespace {

struct Drawn {
    int scene, d;
    bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& f)
{
    return out << "scene " << f.scene << " d " << f.d;
}

// The MusicPosition moves to the next scripted value as each frame is
// presented; the clock moves one tick a frame (70 frames a second).
struct ScriptedShow {
    static inline std::vector<unsigned> script;
    static inline size_t next = 0;
    static inline std::vector<Drawn> drawn;
    static inline TimelineState* state = nullptr;
    static inline int quitAfter = -1;  // frames
    static inline bool overlayTurnedAtQuit = false;

    static void presented(const uint32_t*)
    {
        drawn.push_back({state->scene, state->d});
        if (next < script.size())
            offline.position = script[next++];
        if (quitAfter >= 0 && int(drawn.size()) == quitAfter) {
            offline.quit = true;
            overlayTurnedAtQuit = overlayPictureTurned();
        }
    }

    static std::vector<Drawn> run(std::vector<unsigned> positions, int quitAfterFrames = -1)
    {
        prepareOfflineShow();
        resetOffline();
        offline.fixedMusic = true;
        offline.framesPerSecond = 70;
        offline.onPresent = presented;
        offline.position = positions.front();
        script.assign(positions.begin() + 1, positions.end());
        next = 0;
        drawn.clear();
        quitAfter = quitAfterFrames;
        static char title[TITLE_TEXT_SIZE];
        std::memcpy(title, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);
        static TimelineState fresh;
        fresh = TimelineState();
        fresh.title = title;
        state = &fresh;
        tickClock();  // the start-up's first reading
        runTimeline(fresh);
        return drawn;
    }
};

TEST(TimelineLoops, EachSceneRunsUpToAndIncludingItsLastPosition)
{
    // The position each frame reads; after the last, the song's freeze at 2357.
    std::vector<Drawn> drawn = ScriptedShow::run(
        {0, 199, 200, 599, 600, 999, 1000, 1499, 1500, 1899, 1900, 2299, 2300, 2348, 2349, 2356, 2357});
    // One tick a frame; each scene's time base is read right when the previous
    // one ends, the dissolve's one tick earlier.
    const std::vector<Drawn> expected = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}, {4, 1},
                                         {5, 0}, {5, 1}, {6, 0}, {6, 1}, {7, 0}, {7, 1}, {8, 1}, {8, 2}};
    EXPECT_EQ(drawn, expected);
}

TEST(TimelineLoops, TornReadingsOnlyCompareAgainstBounds)
{
    // Order and row from two replay steps (1099 read as 1000 + 99 while it is
    // 1100, say) simply count as their value; an early position after a later
    // one keeps the current scene, since scenes only look forward.
    std::vector<Drawn> drawn = ScriptedShow::run({150, 250, 199, 650, 2400});
    std::vector<int> scenes;
    for (const Drawn& f : drawn)
        scenes.push_back(f.scene);
    EXPECT_EQ(scenes, (std::vector<int>{1, 2, 2, 3}));
}

TEST(TimelineLoops, ScenesAlreadyPassedDrawNothingButTheStepsRun)
{
    const bool turnedBefore = overlayPictureTurned();
    std::vector<uint32_t> overlay(OverlayPicture, OverlayPicture + FRAME_PIXELS);
    std::vector<Drawn> drawn = ScriptedShow::run({0, 2000, 2357});
    EXPECT_EQ(drawn, (std::vector<Drawn>{{1, 0}, {6, 0}}));
    // Turned once, before the finale.
    EXPECT_NE(overlayPictureTurned(), turnedBefore);
    EXPECT_EQ(OverlayPicture[0], overlay[FRAME_PIXELS - 1]);
    EXPECT_EQ(OverlayPicture[12345], overlay[FRAME_PIXELS - 1 - 12345]);
}

TEST(TimelineLoops, QuitDuringThePanoramaTurnsTheOverlayButDrawsNothingMore)
{
    const bool turnedBefore = overlayPictureTurned();
    std::vector<uint32_t> overlay(OverlayPicture, OverlayPicture + FRAME_PIXELS);
    // The quit comes with the second panorama frame; the music would go on.
    std::vector<Drawn> drawn = ScriptedShow::run({100, 250, 260, 270, 700, 1200, 2000, 2320, 2350}, 3);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{1, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(ScriptedShow::overlayTurnedAtQuit, turnedBefore);
    EXPECT_NE(overlayPictureTurned(), turnedBefore);
    for (int i : {0, 1, 38399, 38400, 76799})
        EXPECT_EQ(OverlayPicture[i], overlay[size_t(FRAME_PIXELS - 1 - i)]) << i;
}

TEST(TimelineLoops, QuitEndsEveryRemainingScene)
{
    std::vector<Drawn> drawn = ScriptedShow::run({0, 10, 20}, 1);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{1, 0}}));
}

}  // namespace

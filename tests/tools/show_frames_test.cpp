// Frames of the two 3D scenes as the show composes them (through the offline
// frame renderer): the 3D objects stand in the presented picture where the
// renderer draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame_render.h"
#include "scene3d/show_scenes.h"
#include "shell/frame_buffers.h"

namespace {

constexpr uint32_t UNTOUCHED = 0x00FE01FE;

// The pixels the 3D scene alone writes at time t: drawn over an untouched frame.
template <typename Draw>
std::vector<uint32_t> scenePixels(Draw draw, int t)
{
    std::fill(FrameBuffer, FrameBuffer + FRAME_PIXELS, UNTOUCHED);
    draw(t);
    return std::vector<uint32_t>(FrameBuffer, FrameBuffer + FRAME_PIXELS);
}

// The presented frame of a scene at d, reading the given MusicPosition.
std::vector<uint32_t> shownFrame(int scene, int d, unsigned position)
{
    static const ShowSchedule schedule = planShow(60);
    FrameRequest request;
    request.scene = scene;
    request.d = d;
    request.hasPosition = true;
    request.position = position;
    const RenderedFrame frame = renderShowFrame(schedule, request);
    return std::vector<uint32_t>(frame.pixels, frame.pixels + FRAME_PIXELS);
}

TEST(ShowFrames, Scene2ShowsTheSpheresOverThePanorama)
{
    for (int d : {100, 700, 1500}) {
        SCOPED_TRACE(d);
        const std::vector<uint32_t> shown = shownFrame(2, d, 250);  // a pattern without captions
        const std::vector<uint32_t> spheres = scenePixels(drawFirst3DScene, 8 * d);
        int drawn = 0, matching = 0;
        for (int i = 0; i < FRAME_PIXELS; ++i) {
            if (spheres[size_t(i)] == UNTOUCHED)
                continue;
            ++drawn;
            matching += shown[size_t(i)] == spheres[size_t(i)];
        }
        EXPECT_GT(drawn, FRAME_PIXELS / 50) << "the spheres should be in view";
        EXPECT_EQ(matching, drawn) << "the spheres are drawn last, over the softened panorama";
    }
}

TEST(ShowFrames, Scene4ShowsTheCastleUnderTheSky)
{
    constexpr uint32_t SKY = 0x000000B4;
    for (int d : {600, 1200, 2400}) {
        SCOPED_TRACE(d);
        const std::vector<uint32_t> shown = shownFrame(4, d, 990);  // a reading without captions or fade
        const std::vector<uint32_t> castle = scenePixels(drawSecond3DScene, d);
        int drawn = 0, notSky = 0, skyShown = 0, skyLeft = 0;
        for (int i = 0; i < FRAME_PIXELS; ++i) {
            if (castle[size_t(i)] == UNTOUCHED) {
                ++skyLeft;
                skyShown += (shown[size_t(i)] & 0xFF) >= 0xB4;  // sky, or sky with a sprite's light
                continue;
            }
            ++drawn;
            notSky += shown[size_t(i)] != SKY;
        }
        EXPECT_GT(drawn, FRAME_PIXELS / 3) << "sand and castle should fill much of the view";
        EXPECT_EQ(notSky, drawn);
        EXPECT_EQ(skyShown, skyLeft) << "where nothing 3D is drawn the sky shows";
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "shell/display.h"
#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"

namespace {

TEST(PixelDoubling, EachPixelFillsTwoColumnsAndOddRowsStayBlack)
{
    std::vector<uint32_t> frame(FRAME_PIXELS);
    for (int i = 0; i < FRAME_PIXELS; ++i)
        frame[i] = uint32_t(i) * 2654435761u;  // every pixel distinct, top byte used too

    const int pitch = 640 * 4;
    std::vector<uint32_t> surface(640 * 480, 0);
    doublePixels(frame.data(), reinterpret_cast<uint8_t*>(surface.data()), pitch);

    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint32_t expected = (y % 2 == 0) ? frame[(y / 2) * FRAME_WIDTH + x / 2] : 0u;
            ASSERT_EQ(surface[y * 640 + x], expected) << "surface pixel " << x << "," << y;
        }
}

TEST(PixelDoubling, HonoursALargerPitch)
{
    std::vector<uint32_t> frame(FRAME_PIXELS, 0x00A1B2C3);
    const int pitchPixels = 700;
    std::vector<uint32_t> surface(pitchPixels * 480, 0xDEADBEEF);
    doublePixels(frame.data(), reinterpret_cast<uint8_t*>(surface.data()), pitchPixels * 4);
    for (int y = 0; y < 480; ++y) {
        uint32_t* row = &surface[y * pitchPixels];
        EXPECT_EQ(row[0], y % 2 == 0 ? 0x00A1B2C3u : 0xDEADBEEFu);
        EXPECT_EQ(row[639], y % 2 == 0 ? 0x00A1B2C3u : 0xDEADBEEFu);
        EXPECT_EQ(row[640], 0xDEADBEEFu);  // padding past the visible row is left alone
    }
}

// A browser's canvas holds the bytes R, G, B, A: read back through SDL's own
// pixel format for those masks, every doubled pixel has the frame's colour and
// full opacity, and the odd rows keep what they held.
TEST(PixelDoubling, ToRgbaBytesReadsBackThroughSdlAsTheFrameColours)
{
    std::vector<uint32_t> frame(FRAME_PIXELS);
    for (int i = 0; i < FRAME_PIXELS; ++i)
        frame[i] = uint32_t(i) * 2654435761u;  // the top byte varies too and must be dropped
    SDL_Surface* canvas = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
    ASSERT_NE(canvas, nullptr);
    for (int y = 1; y < 480; y += 2)
        std::memset(static_cast<uint8_t*>(canvas->pixels) + y * canvas->pitch, 0x5A, 640 * 4);
    doublePixelsRgba(frame.data(), static_cast<uint8_t*>(canvas->pixels), canvas->pitch);

    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t value = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) + y * canvas->pitch)[x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(value, canvas->format, &r, &g, &b, &a);
            const uint32_t p = frame[(y / 2) * FRAME_WIDTH + x / 2];
            if (y % 2 == 0) {
                ASSERT_EQ((uint32_t(r) << 16 | uint32_t(g) << 8 | b), p & 0xffffff) << x << "," << y;
            }
            ASSERT_EQ(a, y % 2 == 0 ? 255 : 0x5A) << x << "," << y;
        }
    SDL_FreeSurface(canvas);
}

// The real SDL display under the dummy video driver (set by CTest).
TEST(Display, OpensBothKindsAt640x480AndReportsAQuitEventOnEveryCheck)
{
    for (bool windowed : {true, false}) {
        ASSERT_EQ(openDisplay(windowed), 0) << displayError();
        SDL_Surface* screen = SDL_GetVideoSurface();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->w, 640);
        EXPECT_EQ(screen->h, 480);
        EXPECT_EQ(screen->format->BitsPerPixel, 32);
        EXPECT_EQ((screen->flags & SDL_FULLSCREEN) != 0, !windowed);

        std::memset(FrameBuffer, 0, sizeof FrameBuffer);
        FrameBuffer[0] = 0x00FF8040;
        presentFrame(FrameBuffer);
        EXPECT_EQ(quitRequested(), 0);

        SDL_Event quit;
        quit.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&quit), 0);
        EXPECT_EQ(quitRequested(), 1);
        EXPECT_EQ(quitRequested(), 1);  // taken from the queue, and remembered for every later check
        presentFrame(FrameBuffer);
        EXPECT_EQ(quitRequested(), 1);
        closeDisplay();
    }
}

// The events in SDL's queue, counted without taking them out.
int queuedEvents()
{
    SDL_Event events[256];
    return SDL_PeepEvents(events, 256, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

// SDL 1.2 keeps its events in a ring of 128 slots, one always free, and drops
// any that come when it is full, a quit event as well: the events the show
// does not use are taken out at every check, however many there are. Before
// each check the queue is filled until SDL refuses an event.
TEST(Display, EmptiesTheQueueAtEveryCheckSoAQuitEventAlwaysGetsIn)
{
    constexpr int QUEUE_CAPACITY = 127;
    ASSERT_EQ(openDisplay(true), 0) << displayError();
    SDL_Event other = {};
    other.type = SDL_USEREVENT;
    for (int check = 0; check < 3; ++check) {
        const int before = queuedEvents();
        int pushed = 0;
        while (pushed < 200 && SDL_PushEvent(&other) == 0)
            ++pushed;
        EXPECT_EQ(queuedEvents(), QUEUE_CAPACITY) << "before check " << check;
        EXPECT_EQ(before + pushed, QUEUE_CAPACITY) << "before check " << check << ": " << before
                                                   << " events were waiting";
        EXPECT_EQ(quitRequested(), 0);
        EXPECT_EQ(queuedEvents(), 0) << "after check " << check;
    }
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    EXPECT_EQ(queuedEvents(), 1);
    EXPECT_EQ(quitRequested(), 1);
    closeDisplay();
}

}  // namespace

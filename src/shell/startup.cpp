// Start-up, timeline and shutdown. The order matters: the sound device first
// (a failure there opens nothing), the display before the music clock, and the
// show's clock only once the music has played its first row, so the scenes
// start in step with it.

#include "shell/startup.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "embedded_assets.h"
#include "fx/blur.h"
#include "fx/font.h"
#include "fx/glyph_table.h"
#include "fx/sprites.h"
#include "scene3d/show_scenes.h"
#include "shell/frame_buffers.h"
#include "shell/platform_seam.h"
#include "shell/show_text.h"
#include "shell/startup_pictures.h"
#include "shell/timeline.h"
#include "shell/window_kind.h"
#include "sound/module.h"
#include "sound/player.h"

namespace {

// Holds the show until the replay engine has played its first row.
void waitForFirstRow()
{
    unsigned position;
    do {
        position = musicPosition();
        position = musicPosition();
    } while (beforeFirstRow(position));
}

}  // namespace

int prepareShowPictures()
{
    invertPicture(IntroPictureA, InvertedIntroPicture, FRAME_PIXELS);
    halvePicture(SpritePicture, SPRITE_SIZE * SPRITE_SIZE);
    initFont(FRAME_WIDTH, FRAME_HEIGHT, FONT_SHEET_WIDTH, FONT_SHEET_HEIGHT, FontSheet);

    // The first 3D scene before the second; a failed one has said why.
    if (setupFirst3DScene(FrameBuffer) != 0 || setupSecond3DScene(FrameBuffer) != 0)
        return 1;
    return 0;
}

int runShow(int argc, char** argv, const StartupHooks& hooks)
{
    auto done = [&](StartupStep step) {
        if (hooks.stepDone)
            hooks.stepDone(step);
    };
    char titleText[TITLE_TEXT_SIZE];
    std::memcpy(titleText, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);

    if (!selectSoundDevice()) {
        std::fputs(MUSIC_DEVICE_FAILURE, stderr);
        return 1;
    }
    done(StartupStep::SoundDevice);
    if (!loadAndStartModule(reinterpret_cast<uint8_t*>(BuiltinModule), BuiltinModuleSize())) {
        std::fprintf(stderr, "Cannot load the built-in module: %s\n", moduleError);
        stopMusic();
        return 3;
    }
    done(StartupStep::Module);

    bool windowed = windowedFromPath(argc > 0 ? argv[0] : nullptr);
    if (openDisplay(windowed) != 0) {
        std::fprintf(stderr, "Cannot open the %s display: %s\n", windowed ? "window" : "full-screen",
                     displayError());
        stopMusic();
        closeDisplay();
        return 2;
    }
    done(StartupStep::Display);

    buildDivisionTable();
    done(StartupStep::DivisionTable);
    startMusicClock(44);
    done(StartupStep::MusicClock);
    waitForFirstRow();
    done(StartupStep::FirstRow);

    if (prepareShowPictures() != 0) {
        // A 3D scene that cannot be built ends the show at once, with status 0.
        stopMusic();
        closeDisplay();
        return 0;
    }
    done(StartupStep::Pictures);
    tickClock();  // the first reading fixes the clock's origin

    TimelineState state;
    state.title = titleText;
    state.framePresented = hooks.framePresented;
    runTimeline(state);

    stopMusic();
    closeDisplay();
    std::fputs(CLOSING_LINE, stdout);
    return 0;
}

// The show's entry: start-up in its fixed order, the timeline, shutdown.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "embedded_assets.h"
#include "shell/display.h"
#include "shell/frame_buffers.h"
#include "shell/music_position.h"
#include "shell/show_text.h"
#include "shell/tick_clock.h"
#include "shell/window_kind.h"
#include "sound/module.h"
#include "sound/sound_device.h"

namespace {

// Holds the show until the replay engine has played its first row: before it
// the MusicPosition is -37, a huge number when read unsigned.
void waitForFirstRow()
{
    unsigned position;
    do {
        position = musicPosition();
        position = musicPosition();
    } while (position > 500);
}

}  // namespace

int main(int argc, char** argv)
{
    char titleText[TITLE_TEXT_SIZE];
    std::memcpy(titleText, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);

    if (!selectSoundDevice()) {
        std::fputs(MUSIC_DEVICE_FAILURE, stderr);
        return 1;
    }
    if (!loadAndStartModule(reinterpret_cast<uint8_t*>(BuiltinModule), BuiltinModuleSize())) {
        std::fprintf(stderr, "Cannot load the built-in module: %s\n", moduleError);
        stopMusic();
        return 3;
    }

    bool windowed = windowedFromPath(argc > 0 ? argv[0] : nullptr);
    if (openDisplay(windowed) != 0) {
        std::fprintf(stderr, "Cannot open the %s display: %s\n", windowed ? "window" : "full-screen",
                     displayError());
        stopMusic();
        closeDisplay();
        return 2;
    }

    startMusicClock(44);
    waitForFirstRow();

    tickClock();  // fixes the clock's origin

    for (;;) {
        presentFrame(FrameBuffer);
        if (quitRequested())
            break;
    }

    stopMusic();
    closeDisplay();
    std::fputs(CLOSING_LINE, stdout);
    return 0;
}

// The show's entry: start-up in its fixed order, the timeline, shutdown.

#include <cstdio>
#include <cstring>

#include "shell/display.h"
#include "shell/frame_buffers.h"
#include "shell/show_text.h"
#include "shell/tick_clock.h"
#include "shell/window_kind.h"

int main(int argc, char** argv)
{
    char titleText[TITLE_TEXT_SIZE];
    std::memcpy(titleText, TITLE_TEXT_INITIAL, TITLE_TEXT_SIZE);

    bool windowed = windowedFromPath(argc > 0 ? argv[0] : nullptr);
    if (openDisplay(windowed) != 0) {
        std::fprintf(stderr, "Cannot open the %s display: %s\n", windowed ? "window" : "full-screen",
                     displayError());
        closeDisplay();
        return 2;
    }

    tickClock();  // fixes the clock's origin

    for (;;) {
        presentFrame(FrameBuffer);
        if (quitRequested())
            break;
    }

    closeDisplay();
    std::fputs(CLOSING_LINE, stdout);
    return 0;
}

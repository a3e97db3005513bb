#include "shell/display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "embedded_assets.h"
#include "shell/frame_buffers.h"
#include "shell/pixel_double.h"
#include "shell/quit_after.h"
#include "shell/stop_input_sdl.h"

namespace {

struct Display {
    SDL_Surface* screen = nullptr;
    int width = 0;   // logical frame size
    int height = 0;
    ScaledPicture picture;  // where the frame goes on the screen
    int64_t quitAt = -1;  // SDL ticks of the quit a test asked for (CEREMONY_QUIT_AFTER), or -1
    bool stopSeen = false;  // a quit event, or a press of Escape or the left button, has been taken from the queue
    char error[256] = "";   // why no screen could be had, when SDL's own message would not say
};

Display display;

const char* const WINDOW_TITLE = "Ceremony";
const int ICON_SIZE = 64;  // WindowIcon: 64 x 64, bytes B, G, R, alpha

// The video drivers that show a picture on a screen, tried in this order when
// SDL_VIDEODRIVER names none. Left to itself, SDL 1.2 goes on to drivers that
// draw the show as coloured text in the terminal (aalib, libcaca), and SDL 2
// under sdl12-compat to one that renders off screen where nobody sees it; with
// no screen the program says so instead. Each SDL knows some of these names
// and refuses the others at once.
const char* const SCREEN_DRIVERS[] = {"x11", "wayland", "kmsdrm", "fbcon"};

// SDL 1.2 queues at most 128 events and drops what comes after, a quit event
// as readily as any other. Only the quit and the presses that stop the show
// (key and button downs, which come one at a time, and far fewer than a frame
// can take) are queued; every other kind is switched off, mouse motion among
// them, and quitRequested takes out whatever is queued all the same: the queue
// cannot fill. Classic SDL empties the whole queue whenever a kind is
// switched, so what is already waiting is taken first.
void ignoreUnusedEvents()
{
    if (takeQueuedEvents().stop())
        display.stopSeen = true;
    for (int type = 0; type < SDL_NUMEVENTS; ++type) {
        if (type != SDL_QUIT && type != SDL_KEYDOWN && type != SDL_MOUSEBUTTONDOWN)
            SDL_EventState(Uint8(type), SDL_IGNORE);
    }
}

// SDL's video on a real screen: through SDL_VIDEODRIVER when it names a
// driver, otherwise through the first of SCREEN_DRIVERS that starts. 0 on
// success.
int startVideo()
{
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && named[0] != '\0')
        return SDL_Init(SDL_INIT_VIDEO) < 0 ? 1 : 0;
    int status = 1;
    for (const char* driver : SCREEN_DRIVERS) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        // sdl12-compat may report success for a driver that did not start:
        // only a driver SDL names counts.
        char name[32];
        const int result = SDL_Init(SDL_INIT_VIDEO);
        if (result == 0 && SDL_VideoDriverName(name, sizeof name) != nullptr) {
            status = 0;
            break;
        }
        if (result == 0)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    unsetenv("SDL_VIDEODRIVER");
    if (status != 0) {
        const char* x = std::getenv("DISPLAY");
        char shown[96];
        if (x && x[0] != '\0')
            std::snprintf(shown, sizeof shown, "DISPLAY is \"%.60s\"", x);
        else
            std::snprintf(shown, sizeof shown, "DISPLAY is not set");
        char tried[64] = "";
        for (const char* driver : SCREEN_DRIVERS) {
            std::strncat(tried, tried[0] != '\0' ? ", " : "", sizeof tried - std::strlen(tried) - 1);
            std::strncat(tried, driver, sizeof tried - std::strlen(tried) - 1);
        }
        std::snprintf(display.error, sizeof display.error, "no screen to show it on (%s; tried the video drivers %s)",
                      shown, tried);
    }
    return status;
}

// The window's name in the window manager's class (WM_CLASS on X11, the app
// id on Wayland), which a desktop entry's StartupWMClass names: ceremonyw for
// the window, ceremony for the full screen, whatever the program file is
// called. SDL reads it while starting its video; a value the user has set is
// kept.
void setWindowClass(bool windowed)
{
    const char* name = windowed ? "ceremonyw" : "ceremony";
    setenv("SDL_VIDEO_X11_WMCLASS", name, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", name, 0);
}

// The title and the icon, before the video mode is set (SDL 1.2 takes the icon only then).
void setTitleAndIcon()
{
    SDL_WM_SetCaption(WINDOW_TITLE, WINDOW_TITLE);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    const Uint32 r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF, a = 0xFF000000;
#else
    const Uint32 r = 0x0000FF00, g = 0x00FF0000, b = 0xFF000000, a = 0x000000FF;
#endif
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(WindowIcon, ICON_SIZE, ICON_SIZE, 32, 4 * ICON_SIZE, r, g, b, a);
    if (!icon)
        return;  // the window manager's own icon then
    SDL_WM_SetIcon(icon, nullptr);  // SDL keeps a copy; the mask comes from the alpha
    SDL_FreeSurface(icon);
}

// Black on every page of the screen, borders and dark rows included, which
// presentFrame never writes.
void clearScreen(SDL_Surface* screen)
{
    const int pages = (screen->flags & SDL_DOUBLEBUF) != 0 ? 2 : 1;
    for (int page = 0; page < pages; ++page) {
        SDL_FillRect(screen, nullptr, 0);
        SDL_Flip(screen);
    }
}

}  // namespace

int openDisplay(bool windowed)
{
    display.stopSeen = false;
    display.error[0] = '\0';
    setWindowClass(windowed);
    if (startVideo() != 0)
        return 1;
    ignoreUnusedEvents();  // before the window exists, so that none of its events are queued
    setTitleAndIcon();
    display.width = FRAME_WIDTH;
    display.height = FRAME_HEIGHT;
    // The window shows the picture with doubled pixels. Full screen takes the
    // desktop's own size (read before the first mode is set), so the monitor
    // never switches modes, and the picture is scaled to it by a whole factor.
    int width = 2 * display.width, height = 2 * display.height;
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (!windowed) {
        flags |= SDL_FULLSCREEN;
        const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
        if (desktop && desktop->current_w > 0 && desktop->current_h > 0) {
            width = desktop->current_w;
            height = desktop->current_h;
        }
    }
    display.screen = SDL_SetVideoMode(width, height, 32, flags);
    if (!display.screen)
        return 1;
    display.picture = placeScaledPicture(display.screen->w, display.screen->h);
    if (display.picture.width > display.screen->w || display.picture.height > display.screen->h) {
        std::snprintf(display.error, sizeof display.error, "the screen is %dx%d, smaller than the %dx%d picture",
                      display.screen->w, display.screen->h, display.width, display.height);
        return 1;
    }
    clearScreen(display.screen);
    SDL_ShowCursor(0);
    const int64_t delay = quitAfterMilliseconds(std::getenv(QUIT_AFTER_VARIABLE));
    display.quitAt = delay < 0 ? -1 : int64_t(SDL_GetTicks()) + delay;
    return 0;
}

void presentFrame(const uint32_t* frame)
{
    SDL_Surface* screen = display.screen;
    const ScaledPicture& picture = display.picture;
    if (SDL_LockSurface(screen) < 0)
        return;
    uint8_t* topLeft = static_cast<uint8_t*>(screen->pixels) + picture.top * screen->pitch + picture.left * 4;
    scalePixels(frame, topLeft, screen->pitch, picture.factor);
    SDL_UnlockSurface(screen);
    // Only the picture changes: where the screen is not a page flipped by
    // the hardware, only its rectangle is sent.
    if ((screen->flags & SDL_DOUBLEBUF) != 0)
        SDL_Flip(screen);
    else
        SDL_UpdateRect(screen, picture.left, picture.top, Uint32(picture.width), Uint32(picture.height));
}

int quitRequested()
{
    if (display.quitAt >= 0 && int64_t(SDL_GetTicks()) >= display.quitAt) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);  // then taken below like any quit event
        display.quitAt = -1;
    }
    SDL_PumpEvents();  // brings in the system's events and the key and button state read below
    SDL_PumpEvents();
    if (takeQueuedEvents().stop())
        display.stopSeen = true;  // and stays seen: the event is gone from the queue
    if (display.stopSeen)
        return 1;
    return stopKeyOrButtonHeld() ? 1 : 0;
}

void closeDisplay()
{
    SDL_Quit();
    display.screen = nullptr;
}

const char* displayError()
{
    return display.error[0] != '\0' ? display.error : SDL_GetError();
}

const Uint8* heldKeys()
{
    return SDL_GetKeyState(nullptr);
}

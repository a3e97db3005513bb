// The show's entry. Start-up, the timeline and shutdown are in startup.cpp.

#include "shell/startup.h"
#ifdef __EMSCRIPTEN__
#include "shell/browser.h"
#endif

int main(int argc, char** argv)
{
    const int status = runShow(argc, argv);
#ifdef __EMSCRIPTEN__
    reportShowEnd(status);  // in a browser nobody else sees the exit status
#endif
    return status;
}

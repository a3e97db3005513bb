// The end of the program in a web page: the page's onShowEnd hears the status.

#include "shell/program_end.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, reportExitStatusJs, (int status), {
    if (Module["onShowEnd"])
        Module["onShowEnd"](status);
});
// clang-format on

void reportExitStatus(int status)
{
    reportExitStatusJs(status);
}

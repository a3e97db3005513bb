// The show's entry. Start-up, the timeline and shutdown are in startup.cpp.

#include "shell/program_end.h"
#include "shell/startup.h"

int main(int argc, char** argv)
{
    const int status = runShow(argc, argv);
    reportExitStatus(status);
    return status;
}

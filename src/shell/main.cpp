// The show's entry. Start-up, the timeline and shutdown are in startup.cpp.

#include "shell/startup.h"

int main(int argc, char** argv)
{
    return runShow(argc, argv);
}

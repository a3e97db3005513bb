#pragma once
// The program's exit status, told to whoever waits for it: on the desktop the
// process's status says it all (program_end_sdl.cpp does nothing more); a web
// page hears it from the program (program_end_web.cpp), since nobody there
// sees an exit status.
void reportExitStatus(int status);

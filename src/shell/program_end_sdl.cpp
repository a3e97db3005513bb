// The desktop's end of the program: main's return value is the exit status.

#include "shell/program_end.h"

void reportExitStatus(int) {}

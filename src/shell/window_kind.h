#pragma once
// The program's path chooses the window kind: a window when its last character
// is a lowercase 'w', the full screen otherwise.

bool windowedFromPath(const char* programPath);

#pragma once
// The capture's progress on standard error: on a terminal one line redrawn in
// place with a bar, the frame count and the time left; otherwise a line at
// every tenth of the work, so logs stay short.

#include <chrono>
#include <cstdio>
#include <string>

struct ProgressBar {
    FILE* stream = stderr;
    bool enabled = true;
    bool terminal = false;
    long total = 0;
    std::string label;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDrawn;
    int lastTenth = -1;
    size_t lastWidth = 0;
};

// A new stage of total steps (frames) under label.
void startProgress(ProgressBar& bar, const std::string& label, long total);
void showProgress(ProgressBar& bar, long done);
// Ends the line of a terminal bar.
void endProgress(ProgressBar& bar);

// The text of the bar: "[#####.....]  50%  300/600 frames  0:12 left";
// the time left is estimated from the time so far once there is any.
std::string progressText(const std::string& label, long done, long total, double elapsedSeconds,
                         int barWidth);
// 75 -> "1:15", 3725 -> "1:02:05".
std::string formatDuration(double seconds);

/*
 * Shows a stage's progress either as one terminal line rewritten after a carriage return, or as
 * plain lines at each new tenth of the work. startProgress ends any earlier line, checks for a
 * terminal and draws 0. showProgress is then fed the count done, and endProgress closes the line.
 * Both modes print the text that progressText builds.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <cmath>

void startProgress(ProgressBar& bar, const std::string& label, long total)
{
    endProgress(bar);  // the previous stage's line stays as it ended
    bar.terminal = isatty(fileno(bar.stream)) != 0;
    bar.total = total;
    bar.label = label;
    bar.start = std::chrono::steady_clock::now();
    // Backdated by a second so the 100 ms limit never skips the first draw.
    bar.lastDrawn = bar.start - std::chrono::seconds(1);
    // -1 matches no tenth, so the non-terminal mode prints the 0% line.
    bar.lastTenth = -1;
    bar.lastWidth = 0;
    showProgress(bar, 0);
}

void showProgress(ProgressBar& bar, long done)
{
    if (!bar.enabled || bar.total <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - bar.start).count();
    if (bar.terminal) {
        // Ten redraws a second are plenty; the last one always shows.
        if (done < bar.total && now - bar.lastDrawn < std::chrono::milliseconds(100))
            return;
        bar.lastDrawn = now;
        std::string text = progressText(bar.label, done, bar.total, elapsed, 30);
        const size_t width = text.size();
        // Spaces cover what a longer earlier text left behind: a 60-character text after a
        // 62-character one gets 2 spaces.
        if (width < bar.lastWidth)
            text.append(bar.lastWidth - width, ' ');
        bar.lastWidth = width;
        std::fprintf(bar.stream, "\r%s", text.c_str());
        std::fflush(bar.stream);
    } else {
        // With 600 frames, 299 done gives tenth 4 and 300 gives 5, so a line appears at 0, 60, 120
        // and so on up to 600.
        const int tenth = int(done * 10 / bar.total);
        if (tenth == bar.lastTenth)
            return;
        bar.lastTenth = tenth;
        std::fprintf(bar.stream, "%s\n", progressText(bar.label, done, bar.total, elapsed, 10).c_str());
        std::fflush(bar.stream);
    }
}

void endProgress(ProgressBar& bar)
{
    // Only a terminal line that was drawn needs a newline; resetting lastWidth makes a second call
    // add none.
    if (bar.enabled && bar.terminal && bar.lastWidth > 0)
        std::fputc('\n', bar.stream);
    bar.lastWidth = 0;
}

std::string formatDuration(double seconds)
{
    // Rounded to whole seconds, with negatives as 0: 59.6 gives "1:00".
    long s = std::lround(seconds < 0 ? 0 : seconds);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

std::string progressText(const std::string& label, long done, long total, double elapsedSeconds, int barWidth)
{
    if (total <= 0)
        total = 1;
    if (done > total)
        done = total;
    const int filled = int(double(done) * barWidth / double(total));
    std::string text = label.empty() ? "" : label + " ";
    text += "[" + std::string(size_t(filled), '#') + std::string(size_t(barWidth - filled), '.') + "]";
    char numbers[96];
    // The percentage is truncated: 299 of 600 shows 49%.
    std::snprintf(numbers, sizeof numbers, " %3d%%  %ld/%ld frames  ", int(done * 100 / total), done, total);
    text += numbers;
    if (done >= total)
        text += formatDuration(elapsedSeconds) + " in all";
    else if (done > 0 && elapsedSeconds > 0)
        text += formatDuration(elapsedSeconds * double(total - done) / double(done)) + " left";
    else
        text += "--:-- left";
    return text;
}

#include "render/Progress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// The bar waits a second, so quick renders print nothing, and then redraws
// ten times a second: smooth enough to read, rare enough to cost nothing.
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;
// "quarn-render: [" + bar + "] 100%  1234.5 s of 1234.5 s", with room.
constexpr int kLineWidth = 80;

} // namespace

Progress::Progress(double totalSeconds, bool enabled)
    : total(std::max(totalSeconds, 1e-3)), enabled(enabled), started(Clock::now()),
      lastDrawn(started) {}

Progress::~Progress() {
    finish();
}

void Progress::update(double doneSeconds) {
    if (!enabled) {
        return;
    }
    const auto now = Clock::now();
    if (now - started < kQuietStart || (drawn && now - lastDrawn < kRedrawInterval)) {
        return;
    }
    lastDrawn = now;
    drawn = true;
    const double done = std::min(base + doneSeconds, total);
    const int filled = static_cast<int>(done * kBarWidth / total);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i) {
        bar[i] = i < filled ? '#' : '.';
    }
    bar[kBarWidth] = '\0';
    std::fprintf(stderr, "\rquarn-render: [%s] %3d%%  %.1f s of %.1f s", bar,
                 static_cast<int>(done * 100 / total), done, total);
    std::fflush(stderr);
}

void Progress::finish() {
    if (drawn) {
        std::fprintf(stderr, "\r%*s\r", kLineWidth, "");
        std::fflush(stderr);
        drawn = false;
    }
}

bool stderrIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

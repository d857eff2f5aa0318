// A progress bar on stderr for renders that take more than a second, drawn
// only when stderr is a terminal (never into a log or a pipe).
#pragma once

#include <chrono>
#include <cstdint>

class Progress {
public:
    // `totalFrames` may be an estimate; `enabled` is normally
    // isatty(STDERR_FILENO).
    Progress(int64_t totalFrames, int sampleRate, bool enabled);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(int64_t doneFrames);
    // Clears the bar, leaving the terminal line as it was.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    int64_t total;
    int rate;
    bool enabled;
    bool drawn = false;
    Clock::time_point started;
    Clock::time_point lastDrawn;
};

// Whether stderr is a terminal.
bool stderrIsTerminal();

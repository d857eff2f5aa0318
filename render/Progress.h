// A progress bar on stderr for renders that take more than a second, drawn
// only when stderr is a terminal (never into a log or a pipe).
#pragma once

#include <chrono>
#include <cstdint>

class Progress {
public:
    // `totalSeconds` of audio to render, which may be an estimate; `enabled`
    // is normally isatty(STDERR_FILENO).
    Progress(double totalSeconds, bool enabled);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(double doneSeconds);
    // Seconds of earlier files in a batch, added to every update from now
    // on, so one bar runs over all of them (whatever their sample rates).
    void setBase(double seconds) { base = seconds; }
    // Clears the bar, leaving the terminal line as it was.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    double total;
    bool enabled;
    bool drawn = false;
    double base = 0.0;
    Clock::time_point started;
    Clock::time_point lastDrawn;
};

// Whether stderr is a terminal.
bool stderrIsTerminal();

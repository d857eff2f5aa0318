// Off Windows: the editor's panel assembled from the real layout tables and
// bitmaps inside a host window, with stand-in window procedures that paint the
// way the editor's controls do (knob and slider frames, readout background and
// centred text). For pixel tests and renders.
#pragma once

#include "WindowTestSupport.h"

#include <string>

class PanelAssembly {
public:
    bool create();

    // What control k (a knob group or the slider) shows: the frame of its
    // knob or slider and, for a group, the text of its readout.
    void show(int control, int frame, const std::string& text = {});

    HWND host() const { return panel_.host(); }
    HWND panel() const { return panel_.panel(); }
    HWND window(int control) const { return windows_[control]; }

private:
    TestPanel panel_;
    HWND windows_[23] = {};
};

// What the editor knows of one control of the panel. Row k belongs to control
// index k of the layout table. A knob group's record serves its knob and its
// readout too (value, frame, readout text, last mouse position); the knob's
// and the readout's own records only hold their window.
#pragma once

#include "platform/winapi/winapi.h"

#include <atomic>
#include <cstdint>

constexpr int kControlTextSize = 32;

struct ControlState {
    // Filmstrip frame shown: frame index x the control type's frameStep.
    // User-interface thread only.
    std::int32_t frame = 0;
    // Mouse position at the previous press or move, in the control's client
    // coordinates. User-interface thread only.
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    // Normalised value as the editor knows it. Written by the host's
    // setParameter on any thread (through parameterChanged) and by drags on
    // the user-interface thread; one float, read and written atomically.
    std::atomic<float> value{0.0f};
    // The readout's text: the label while idle, the effect's display text
    // during a gesture. User-interface thread only.
    char text[kControlTextSize] = {};
    // The control's window. Written by open on the user-interface thread and
    // read by parameterChanged on any thread, hence atomic.
    std::atomic<HWND> window{nullptr};
};

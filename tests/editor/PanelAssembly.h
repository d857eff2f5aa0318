// Off Windows: the editor's real panel (an effect's editor opened in a host
// window of the headless layer), with a way to make a control show any frame
// and readout text without going through the effect, for pixel tests and
// renders of texts no parameter value gives.
#pragma once

#include "WindowTestSupport.h"

#include "plugin/siEffect.h"

#include "platform/winapi/winapi.h"

#include <memory>
#include <string>

class PanelAssembly {
public:
    // The host window is larger than the panel, so a pointer can be released
    // beside it.
    bool create(int hostWidth = 300, int hostHeight = 200);
    ~PanelAssembly();

    // What control k (a knob group or the slider) shows: the frame of its
    // knob or slider and, for a group, the text of its readout.
    void show(int control, int frame, const std::string& text = {});

    HWND host() const { return host_; }
    HWND panel() const { return window(0); }
    HWND window(int control) const;

private:
    std::unique_ptr<siEffect> effect_;
    HWND host_ = nullptr;
};

// A host window with a bare panel in it, for driving editor windows through
// window messages. The panel opens the about window on a left-button press,
// as the editor's main panel does.
#pragma once

#include "platform/winapi/winapi.h"

class TestPanel {
public:
    // Registers the classes once per process. False when this system cannot
    // create windows (no display).
    bool create(int hostWidth = 300, int hostHeight = 200);
    ~TestPanel();

    HWND host() const { return host_; }
    HWND panel() const { return panel_; }
    // The about window the last press on the panel opened (null before any).
    static HWND lastAbout();

private:
    HWND host_ = nullptr;
    HWND panel_ = nullptr;
};

// A shown top-level window standing for the host's window an editor opens
// in.
HWND createHostWindow(int width = 207, int height = 124);

// Dispatches what is queued (posted messages, then paints).
void pumpMessages();

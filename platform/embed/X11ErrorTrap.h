// Xlib's default error handler ends the process: a request on a window the
// host has already destroyed (it may destroy its window before closing the
// editor) would take the host down with it. Our requests are therefore made
// inside a trap that collects their errors and keeps them from the handler.
#pragma once

#include <X11/Xlib.h>

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer every request made so far; true when
    // any of them failed.
    bool failed();

private:
    Display* display;
    int (*previous)(Display*, XErrorEvent*);
};

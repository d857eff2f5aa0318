// A real window of the host's for a plug-in's editor to open into: on Linux
// an X11 window (its id is what effEditOpen receives), on Windows a
// top-level HWND. The host's user-interface thread makes it, pumps its
// events between idle calls and destroys it.
#pragma once

#include <memory>
#include <string>

class EditorWindow {
public:
    // Null, and why, when there is no display to open a window on.
    static std::unique_ptr<EditorWindow> create(std::string& why);
    virtual ~EditorWindow() = default;

    // What effEditOpen is given.
    virtual void* handle() const = 0;
    // Sizes the window to the editor's rectangle.
    virtual void resize(int width, int height) = 0;
    // Handles what arrived for the window (the host's message pump).
    virtual void pump() = 0;
    // Protocol errors the display reported since the window was made.
    virtual std::string errors() const { return {}; }
};

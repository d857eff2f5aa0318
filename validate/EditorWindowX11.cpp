// The host's window on Linux: a plain X11 top-level window on the display
// that DISPLAY names, as Linux hosts hand one to effEditOpen.
#include "validate/EditorWindow.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Xlib reports protocol errors to one handler for the whole process; it
// keeps the first one for the test to report.
std::string gFirstError;
int recordError(Display* display, XErrorEvent* event) {
    if (gFirstError.empty()) {
        char text[128] = {};
        XGetErrorText(display, event->error_code, text, sizeof(text));
        gFirstError = std::string("X error: ") + text + " (request " +
                      std::to_string(static_cast<int>(event->request_code)) + ")";
    }
    return 0;
}

class X11Window : public EditorWindow {
public:
    X11Window(Display* display, Window window) : display(display), window(window) {}
    ~X11Window() override {
        XDestroyWindow(display, window);
        XSync(display, False);
        XCloseDisplay(display);
    }
    void* handle() const override {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
    }
    void resize(int width, int height) override {
        XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(display);
    }
    void pump() override {
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    std::string errors() const override { return gFirstError; }

private:
    Display* display;
    Window window;
};

} // namespace

std::unique_ptr<EditorWindow> EditorWindow::create(std::string& why) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        why = "no display (DISPLAY is not set)";
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = std::string("no display (cannot open ") + name + ")";
        return nullptr;
    }
    gFirstError.clear();
    XSetErrorHandler(recordError);
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 400, 300, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XStoreName(display, window, "quarn-validate");
    XMapWindow(display, window);
    XSync(display, False);
    return std::make_unique<X11Window>(display, window);
}

#include "platform/embed/X11ErrorTrap.h"

namespace {

// Set by the handler while a trap is in place (user-interface thread only).
bool gTrappedError = false;

int collectError(Display* /*display*/, XErrorEvent* /*error*/) {
    gTrappedError = true;
    return 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* d) : display(d) {
    // Errors of earlier requests belong to whoever made them.
    XSync(display, False);
    gTrappedError = false;
    previous = XSetErrorHandler(collectError);
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display, False);
    XSetErrorHandler(previous);
}

bool X11ErrorTrap::failed() {
    XSync(display, False);
    return gTrappedError;
}

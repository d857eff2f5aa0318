// Off Windows: hooks into the headless window layer for tests and for the
// code that shows the layer's surfaces on screen. They have no Win32
// counterpart.
#pragma once

#include "platform/winapi/winapi.h"

#include <cstdint>
#include <vector>

// Posts a mouse message as the window system would for a pointer event at
// (x, y) in the client area of `root`, a window without a layer parent: to the
// window holding the capture if there is one, else to the topmost shown window
// under the point, with lParam in that window's client coordinates. FALSE when
// no window is under the point.
BOOL quarnPostMouse(HWND root, UINT message, int x, int y, WPARAM keys);

// The class cursor of the topmost shown window under (x, y) of `root`'s client
// area (of the window holding the capture, if any, as the pointer keeps its
// shape during a drag); null where no window with a cursor is.
HCURSOR quarnCursorAt(HWND root, int x, int y);

// Dispatches queued and paint messages until none is left or `limit` have been
// handled; answers how many were handled.
int quarnPumpMessages(int limit = 100000);

// The pixel shown at (x, y) of the window's client area, read from the
// off-screen surface of its top window; CLR_INVALID outside the surface.
COLORREF quarnReadPixel(HWND window, int x, int y);

// Copies the window's client area from its top window's surface into `rgb`
// (3 bytes per pixel, rows top to bottom). FALSE for an unknown window.
BOOL quarnCopyWindowRgb(HWND window, std::vector<std::uint8_t>* rgb, int* width, int* height);

// Sets the state GetAsyncKeyState reports for a virtual key.
void quarnSetKeyState(int virtualKey, bool down);

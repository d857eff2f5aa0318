// Helpers shared by the editor tests: loading the real bitmap resources into
// the editor's slots, and reading a bitmap's pixels back.
#pragma once

#include "platform/winapi/winapi.h"

#include <cstdint>
#include <vector>

// The instance whose resources the tests load: the test program's own on
// Windows (the resource script is compiled into it), null elsewhere (the
// embedded resources are process-wide).
HINSTANCE resourceInstance();

// Loads all seven bitmaps into gStripBitmaps and gPanelBitmaps; frees them.
void loadEditorBitmaps();
void freeEditorBitmaps();

struct BitmapPixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels; // rows top to bottom

    COLORREF at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// The bitmap's size and pixels, read through a memory device context.
BitmapPixels readBitmap(HBITMAP bitmap);

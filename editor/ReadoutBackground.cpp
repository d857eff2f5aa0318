#include "editor/ReadoutBackground.h"

#include "editor/BitmapSlots.h"
#include "editor/ControlLayout.h"

void drawReadoutBackground(HDC dc) {
    const ControlType& type = kControlTypes[kControlTypeReadout];
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, gPanelBitmaps[kPanelReadout].handle);
    BitBlt(dc, 0, 0, type.width, kReadoutBackgroundHeight, source, 0, 0, SRCCOPY);
    for (int row = kReadoutBackgroundHeight; row < type.height; ++row) {
        BitBlt(dc, 0, row, type.width, 1, source, 0, kReadoutBackgroundHeight - 1, SRCCOPY);
    }
    if (previous != nullptr) {
        SelectObject(source, previous);
    }
    DeleteDC(source);
}

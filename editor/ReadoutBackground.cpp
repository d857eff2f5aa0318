#include "editor/ReadoutBackground.h"

#include "editor/BitmapSlots.h"
#include "editor/BitmapSource.h"
#include "editor/ControlLayout.h"

void drawReadoutBackground(HDC dc) {
    const ControlType& type = kControlTypes[kControlTypeReadout];
    const BitmapSource source(dc, gPanelBitmaps[kPanelReadout].handle);
    source.copyTo(dc, 0, 0, type.width, kReadoutBackgroundHeight, 0, 0);
    for (int row = kReadoutBackgroundHeight; row < type.height; ++row) {
        source.copyTo(dc, 0, row, type.width, 1, 0, kReadoutBackgroundHeight - 1);
    }
}

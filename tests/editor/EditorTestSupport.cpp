#include "EditorTestSupport.h"

#include "editor/BitmapSlots.h"

HINSTANCE resourceInstance() {
#if defined(_WIN32)
    return GetModuleHandleA(nullptr);
#else
    return nullptr;
#endif
}

void loadEditorBitmaps() {
    for (BitmapSlot& slot : gStripBitmaps) {
        slot.handle = LoadBitmapA(resourceInstance(), MAKEINTRESOURCEA(slot.resourceId));
    }
    for (BitmapSlot& slot : gPanelBitmaps) {
        slot.handle = LoadBitmapA(resourceInstance(), MAKEINTRESOURCEA(slot.resourceId));
    }
}

void freeEditorBitmaps() {
    for (BitmapSlot& slot : gStripBitmaps) {
        DeleteObject(slot.handle);
        slot.handle = nullptr;
    }
    for (BitmapSlot& slot : gPanelBitmaps) {
        DeleteObject(slot.handle);
        slot.handle = nullptr;
    }
}

BitmapPixels readBitmap(HBITMAP bitmap) {
    BitmapPixels out;
    BITMAP info{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) {
        return out;
    }
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    out.pixels.reserve(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels.push_back(GetPixel(dc, x, y));
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    return out;
}

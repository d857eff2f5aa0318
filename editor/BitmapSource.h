// A loaded bitmap selected into a memory device context compatible with a
// window's, for the rectangle copies every paint is made of. The bitmap is
// deselected and the context deleted when the source goes out of scope.
#pragma once

#include "platform/winapi/winapi.h"

class BitmapSource {
public:
    BitmapSource(HDC target, HBITMAP bitmap)
        : context(CreateCompatibleDC(target)), previous(SelectObject(context, bitmap)) {}
    ~BitmapSource() {
        if (previous != nullptr) {
            SelectObject(context, previous);
        }
        DeleteDC(context);
    }
    BitmapSource(const BitmapSource&) = delete;
    BitmapSource& operator=(const BitmapSource&) = delete;

    // Copies width x height pixels from (sourceX, sourceY) of the bitmap to
    // (x, y) of the target.
    void copyTo(HDC target, int x, int y, int width, int height, int sourceX, int sourceY) const {
        BitBlt(target, x, y, width, height, context, sourceX, sourceY, SRCCOPY);
    }

private:
    HDC context;
    HGDIOBJ previous;
};

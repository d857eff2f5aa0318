// Device contexts and 24-bit bitmaps: memory contexts with a selected bitmap,
// window contexts that draw onto the top window's surface within their clip,
// and rectangle copies between them.
#include "platform/winapi/layer.h"

#include <algorithm>
#include <cstring>

namespace quarn::winapi {

namespace {

// Every memory context starts with this 1 x 1 black bitmap selected, as a
// Windows memory context starts with its stock monochrome bitmap.
HBITMAP stockBitmap() {
    static HBITMAP handle = [] {
        auto bitmap = std::make_unique<Bitmap>();
        bitmap->pixels.resize(1, 1);
        bitmap->stock = true;
        HBITMAP h = reinterpret_cast<HBITMAP>(newHandleValue());
        std::lock_guard<std::recursive_mutex> lock(layer().mutex);
        layer().bitmaps.emplace(key(h), std::move(bitmap));
        return h;
    }();
    return handle;
}

// Where a context's pixels are: a buffer, the context's origin on it and the
// rectangles it may write.
struct Target {
    Pixels* pixels = nullptr;
    int originX = 0;
    int originY = 0;
    Region clip;
};

bool resolve(HDC handle, Target& target) {
    DeviceContext* dc = findDc(handle);
    if (dc == nullptr) {
        return false;
    }
    if (dc->memory) {
        Bitmap* bitmap = findBitmap(dc->selected);
        if (bitmap == nullptr) {
            return false;
        }
        target.pixels = &bitmap->pixels;
        target.clip = Region{RECT{0, 0, bitmap->pixels.width, bitmap->pixels.height}};
        return true;
    }
    Window* top = topOf(findWindow(dc->window));
    if (top == nullptr) {
        return false;
    }
    target.pixels = &top->surface;
    target.originX = dc->originX;
    target.originY = dc->originY;
    target.clip = intersect(dc->clip, RECT{0, 0, top->surface.width, top->surface.height});
    return true;
}

} // namespace

DeviceContext* findDc(HDC handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    Layer& l = layer();
    std::lock_guard<std::recursive_mutex> lock(l.mutex);
    auto it = l.dcs.find(key(handle));
    return it == l.dcs.end() ? nullptr : it->second.get();
}

Bitmap* findBitmap(HGDIOBJ handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    Layer& l = layer();
    std::lock_guard<std::recursive_mutex> lock(l.mutex);
    auto it = l.bitmaps.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == l.bitmaps.end() ? nullptr : it->second.get();
}

HBITMAP newBitmap(Pixels pixels) {
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->pixels = std::move(pixels);
    HBITMAP handle = reinterpret_cast<HBITMAP>(newHandleValue());
    std::lock_guard<std::recursive_mutex> lock(layer().mutex);
    layer().bitmaps.emplace(key(handle), std::move(bitmap));
    return handle;
}

} // namespace quarn::winapi

using namespace quarn::winapi;

HDC CreateCompatibleDC(HDC /*dc*/) {
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    dc->selected = stockBitmap();
    HDC handle = reinterpret_cast<HDC>(newHandleValue());
    std::lock_guard<std::recursive_mutex> lock(layer().mutex);
    layer().dcs.emplace(key(handle), std::move(dc));
    return handle;
}

BOOL DeleteDC(HDC handle) {
    Layer& l = layer();
    std::lock_guard<std::recursive_mutex> lock(l.mutex);
    DeviceContext* dc = findDc(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    if (Bitmap* bitmap = findBitmap(dc->selected); bitmap != nullptr && !bitmap->stock) {
        bitmap->selectedInto = nullptr;
    }
    l.dcs.erase(key(handle));
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = findDc(handle);
    Bitmap* bitmap = findBitmap(object);
    if (dc == nullptr || bitmap == nullptr || !dc->memory) {
        return nullptr;
    }
    HBITMAP previous = dc->selected;
    if (Bitmap* old = findBitmap(previous); old != nullptr && !old->stock) {
        old->selectedInto = nullptr;
    }
    dc->selected = static_cast<HBITMAP>(object);
    if (!bitmap->stock) {
        bitmap->selectedInto = handle;
    }
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    Layer& l = layer();
    std::lock_guard<std::recursive_mutex> lock(l.mutex);
    Bitmap* bitmap = findBitmap(object);
    if (bitmap == nullptr) {
        return FALSE;
    }
    if (bitmap->stock) {
        return TRUE; // stock objects are never deleted
    }
    if (bitmap->selectedInto != nullptr && findDc(bitmap->selectedInto) != nullptr) {
        return FALSE; // still selected into a context, as Windows refuses too
    }
    l.bitmaps.erase(reinterpret_cast<std::uintptr_t>(object));
    return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
    if (rop != SRCCOPY || width < 0 || height < 0) {
        return FALSE; // only the plain copy is supported
    }
    Target dst;
    Target src;
    if (!resolve(destination, dst) || !resolve(source, src)) {
        return FALSE;
    }
    // Destination rectangle on the destination buffer, and the shift from a
    // destination pixel to its source pixel.
    const RECT wanted{dst.originX + x, dst.originY + y, dst.originX + x + width,
                      dst.originY + y + height};
    const int shiftX = src.originX + sourceX - wanted.left;
    const int shiftY = src.originY + sourceY - wanted.top;
    // Pixels outside the source bitmap are not copied: the destination keeps
    // what it had there.
    const RECT sourceArea =
        offsetRect(RECT{0, 0, src.pixels->width, src.pixels->height}, -shiftX, -shiftY);
    const RECT copied = intersect(wanted, sourceArea);
    // A copy within one buffer moving down or right runs from the far end so
    // it never reads pixels it has already written.
    const bool backwards = src.pixels == dst.pixels && (shiftY < 0 || (shiftY == 0 && shiftX < 0));
    for (const RECT& part : dst.clip) {
        RECT r = intersect(copied, part);
        if (isEmpty(r)) {
            continue;
        }
        const std::size_t bytes = std::size_t(r.right - r.left) * 3;
        for (int i = 0; i < r.bottom - r.top; ++i) {
            int row = backwards ? r.bottom - 1 - i : r.top + i;
            std::memmove(dst.pixels->at(r.left, row), src.pixels->at(r.left + shiftX, row + shiftY),
                         bytes);
        }
    }
    return TRUE;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    Target target;
    if (!resolve(handle, target)) {
        return CLR_INVALID;
    }
    int px = target.originX + x;
    int py = target.originY + y;
    if (px < 0 || py < 0 || px >= target.pixels->width || py >= target.pixels->height) {
        return CLR_INVALID;
    }
    const std::uint8_t* p = target.pixels->at(px, py);
    return RGB(p[2], p[1], p[0]);
}

int GetObjectA(HANDLE object, int size, LPVOID buffer) {
    Bitmap* bitmap = findBitmap(object);
    if (bitmap == nullptr) {
        return 0;
    }
    if (buffer == nullptr) {
        return sizeof(BITMAP);
    }
    if (size < static_cast<int>(sizeof(BITMAP))) {
        return 0;
    }
    BITMAP info{};
    info.bmWidth = bitmap->pixels.width;
    info.bmHeight = bitmap->pixels.height;
    // A device-dependent bitmap's rows are padded to 16 bits.
    info.bmWidthBytes = (bitmap->pixels.width * 3 + 1) & ~1;
    info.bmPlanes = 1;
    info.bmBitsPixel = 24;
    std::memcpy(buffer, &info, sizeof info);
    return sizeof(BITMAP);
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    Target target;
    if (!resolve(handle, target)) {
        return CLR_INVALID;
    }
    const int px = target.originX + x;
    const int py = target.originY + y;
    bool inside = false;
    for (const RECT& r : target.clip) {
        inside = inside || (px >= r.left && px < r.right && py >= r.top && py < r.bottom);
    }
    if (!inside) {
        return CLR_INVALID;
    }
    std::uint8_t* p = target.pixels->at(px, py);
    p[0] = GetBValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetRValue(colour);
    return colour;
}

// A black bitmap of the given size (24 bits, whatever the context).
HBITMAP CreateCompatibleBitmap(HDC /*dc*/, int width, int height) {
    if (width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15)) {
        return nullptr;
    }
    Pixels pixels;
    pixels.resize(width, height);
    return newBitmap(std::move(pixels));
}

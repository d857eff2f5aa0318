// Update regions and painting: what a window may draw on its top window's
// surface, which windows need a paint message, and the paint device contexts.
#include "platform/winapi/layer.h"

namespace quarn::winapi {

namespace {

// What `w` and its descendants may draw: its rectangle within its ancestors'
// areas, less the shown siblings above it wherever WS_CLIPSIBLINGS is set.
Region clipForChildren(Window* w) {
    Window* parent = findWindow(w->parent);
    if (parent == nullptr) {
        return Region{RECT{0, 0, w->width, w->height}};
    }
    Region region = intersect(clipForChildren(parent), rectOnSurface(w));
    if (w->style & WS_CLIPSIBLINGS) {
        auto& siblings = parent->children;
        bool above = false;
        for (HWND s : siblings) {
            if (s == w->handle) {
                above = true;
                continue;
            }
            Window* sibling = findWindow(s);
            if (above && sibling != nullptr && sibling->visible) {
                region = subtract(region, rectOnSurface(sibling));
            }
        }
    }
    return region;
}

// Keeps an update region small however often a window is invalidated before
// it paints: a rectangle already covered adds nothing, and past a handful the
// region becomes their bounding box.
void addToUpdate(Region& update, const RECT& r) {
    constexpr std::size_t kMaxPieces = 8;
    for (const RECT& u : update) {
        if (r.left >= u.left && r.top >= u.top && r.right <= u.right && r.bottom <= u.bottom) {
            return;
        }
    }
    update.push_back(r);
    if (update.size() > kMaxPieces) {
        update = Region{bounds(update)};
    }
}

Window* searchPaint(Window* w) {
    if (w == nullptr || !w->visible) {
        return nullptr;
    }
    if (!w->update.empty() && !w->foreignHost) {
        return w;
    }
    for (HWND c : std::vector<HWND>(w->children)) {
        if (Window* found = searchPaint(findWindow(c))) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

Region paintRegion(Window* w) {
    Region region = clipForChildren(w);
    if (w->style & WS_CLIPCHILDREN) {
        for (HWND c : w->children) {
            Window* child = findWindow(c);
            if (child != nullptr && child->visible) {
                region = subtract(region, rectOnSurface(child));
            }
        }
    }
    return region;
}

void invalidateTree(Window* w, const RECT& rect, bool erase) {
    if (w == nullptr || !w->visible) {
        return;
    }
    RECT r = intersect(rect, RECT{0, 0, w->width, w->height});
    if (isEmpty(r)) {
        return;
    }
    if (!w->foreignHost) {
        addToUpdate(w->update, r);
        w->erasePending = w->erasePending || erase;
    }
    if (w->style & WS_CLIPCHILDREN) {
        return;
    }
    for (HWND c : w->children) {
        if (Window* child = findWindow(c)) {
            invalidateTree(child, offsetRect(r, -child->x, -child->y), erase);
        }
    }
}

Window* findPaintTarget(HWND filter) {
    if (filter != nullptr) {
        Window* w = findWindow(filter);
        return w != nullptr && isShown(w) && !w->update.empty() ? w : nullptr;
    }
    std::vector<HWND> tops;
    {
        std::lock_guard<std::recursive_mutex> lock(layer().mutex);
        tops = layer().topWindows;
    }
    for (HWND t : tops) {
        if (Window* found = searchPaint(findWindow(t))) {
            return found;
        }
    }
    return nullptr;
}

HDC newWindowDc(Window* w, Region clip) {
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = false;
    dc->window = w->handle;
    RECT origin = rectOnSurface(w);
    dc->originX = origin.left;
    dc->originY = origin.top;
    dc->clip = std::move(clip);
    HDC handle = reinterpret_cast<HDC>(newHandleValue());
    std::lock_guard<std::recursive_mutex> lock(layer().mutex);
    layer().dcs.emplace(key(handle), std::move(dc));
    return handle;
}

} // namespace quarn::winapi

using namespace quarn::winapi;

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
    Window* w = findWindow(handle);
    if (w == nullptr || paint == nullptr) {
        return nullptr;
    }
    RECT origin = rectOnSurface(w);
    Region update;
    for (const RECT& r : w->update) {
        update.push_back(offsetRect(r, origin.left, origin.top));
    }
    Region clip;
    for (const RECT& r : paintRegion(w)) {
        for (const RECT& u : update) {
            RECT i = intersect(r, u);
            if (!isEmpty(i)) {
                clip.push_back(i);
            }
        }
    }
    *paint = PAINTSTRUCT{};
    paint->rcPaint = bounds(w->update);
    bool erase = w->erasePending;
    w->update.clear();
    w->erasePending = false;
    paint->hdc = newWindowDc(w, std::move(clip));
    paint->fErase = FALSE;
    if (erase) {
        // A window that does not erase leaves fErase set for its painter.
        paint->fErase =
            SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND /*handle*/, const PAINTSTRUCT* paint) {
    if (paint == nullptr) {
        return FALSE;
    }
    return DeleteDC(paint->hdc);
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    Window* w = findWindow(handle);
    if (w == nullptr) {
        return FALSE;
    }
    invalidateTree(w, rect != nullptr ? *rect : RECT{0, 0, w->width, w->height}, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    Window* w = findWindow(handle);
    if (w == nullptr) {
        return FALSE;
    }
    if (rect == nullptr) {
        w->update.clear();
        w->erasePending = false;
        return TRUE;
    }
    Region left;
    for (const RECT& r : w->update) {
        for (const RECT& piece : subtract(Region{r}, *rect)) {
            left.push_back(piece);
        }
    }
    w->update = std::move(left);
    return TRUE;
}

// Paints the window at once if it has an update region, then its children.
BOOL UpdateWindow(HWND handle) {
    Window* w = findWindow(handle);
    if (w == nullptr) {
        return FALSE;
    }
    if (isShown(w) && !w->update.empty() && !w->foreignHost) {
        SendMessageA(handle, WM_PAINT, 0, 0);
    }
    if (Window* again = findWindow(handle)) {
        for (HWND c : std::vector<HWND>(again->children)) {
            UpdateWindow(c);
        }
    }
    return TRUE;
}

HDC GetDC(HWND handle) {
    Window* w = findWindow(handle);
    if (w == nullptr) {
        return nullptr;
    }
    return newWindowDc(w, isShown(w) ? paintRegion(w) : Region{});
}

int ReleaseDC(HWND /*handle*/, HDC dc) {
    return DeleteDC(dc);
}

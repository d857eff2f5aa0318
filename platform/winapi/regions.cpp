// Rectangle sets for clipping and update regions, and the pixel buffers that
// bitmaps and window surfaces share.
#include "platform/winapi/layer.h"

#include <algorithm>

namespace quarn::winapi {

bool isEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (isEmpty(r)) {
        return RECT{0, 0, 0, 0};
    }
    return r;
}

RECT offsetRect(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

Region intersect(const Region& region, const RECT& r) {
    Region out;
    for (const RECT& part : region) {
        RECT i = intersect(part, r);
        if (!isEmpty(i)) {
            out.push_back(i);
        }
    }
    return out;
}

Region subtract(const Region& region, const RECT& cut) {
    Region out;
    for (const RECT& part : region) {
        RECT i = intersect(part, cut);
        if (isEmpty(i)) {
            out.push_back(part);
            continue;
        }
        // Up to four pieces remain: the bands above and below the cut, then
        // the pieces left and right of it within the cut's rows.
        if (part.top < i.top) {
            out.push_back(RECT{part.left, part.top, part.right, i.top});
        }
        if (i.bottom < part.bottom) {
            out.push_back(RECT{part.left, i.bottom, part.right, part.bottom});
        }
        if (part.left < i.left) {
            out.push_back(RECT{part.left, i.top, i.left, i.bottom});
        }
        if (i.right < part.right) {
            out.push_back(RECT{i.right, i.top, part.right, i.bottom});
        }
    }
    return out;
}

RECT bounds(const Region& region) {
    RECT b{0, 0, 0, 0};
    bool first = true;
    for (const RECT& r : region) {
        if (isEmpty(r)) {
            continue;
        }
        if (first) {
            b = r;
            first = false;
        } else {
            b = RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
                     std::max(b.bottom, r.bottom)};
        }
    }
    return b;
}

void Pixels::resize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    std::vector<std::uint8_t> next(std::size_t(newWidth) * newHeight * 3, 0);
    int keepW = std::min(width, newWidth);
    int keepH = std::min(height, newHeight);
    for (int y = 0; y < keepH; ++y) {
        std::copy_n(bgr.data() + std::size_t(y) * width * 3, std::size_t(keepW) * 3,
                    next.data() + std::size_t(y) * newWidth * 3);
    }
    width = newWidth;
    height = newHeight;
    bgr = std::move(next);
}

} // namespace quarn::winapi

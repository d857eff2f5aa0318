// The program icon: a dark rounded tile with a knob whose amber pointer
// stands at two o'clock, over an amber scale arc.
#include "Artwork.h"
#include "Palette.h"

#include <algorithm>

Canvas makeIcon(int size, std::vector<double>& alpha) {
    const double s = size / 32.0;
    Canvas c(size, size, hex(0x000000));
    alpha.assign(std::size_t(size) * size, 0.0);
    Canvas mask(size, size, hex(0x000000));
    auto tile = [&](double x, double y) {
        return inRoundedRect(x, y, 0.5 * s, 0.5 * s, size - 0.5 * s, size - 0.5 * s, 5.0 * s);
    };
    mask.fillShape(tile, hex(0xffffff));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            alpha[std::size_t(y) * size + x] = mask.at(x, y).r;
        }
    }
    c.fillShape(tile,
                [&](double, double y) { return mix(hex(0x3a3f47), hex(0x1b1d21), y / size); });
    const double cx = size / 2.0, cy = size / 2.0 + 0.5 * s;
    c.fillShape(
        [&](double x, double y) { return inArc(x, y, cx, cy, 12.0 * s, 2.0 * s, -135.0, 60.0); },
        palette::kAccent);
    c.fillShape(
        [&](double x, double y) { return inArc(x, y, cx, cy, 12.0 * s, 1.2 * s, 60.0, 135.0); },
        hex(0x5a606a));
    c.fillShape([&](double x, double y) { return inDisc(x, y, cx, cy, 9.0 * s); },
                [&](double, double y) {
                    return mix(palette::kSkirtTop, palette::kSkirtBottom,
                               (y - cy + 9 * s) / (18 * s));
                });
    c.fillShape([&](double x, double y) { return inDisc(x, y, cx, cy, 7.4 * s); },
                [&](double, double y) {
                    return mix(palette::kCapTop, palette::kCapBottom,
                               (y - cy + 7.4 * s) / (14.8 * s));
                });
    double x0, y0, x1, y1;
    polar(cx, cy, 1.5 * s, 60.0, x0, y0);
    polar(cx, cy, 7.0 * s, 60.0, x1, y1);
    c.fillShape(
        [&](double x, double y) { return inStroke(x, y, x0, y0, x1, y1, std::max(2.2 * s, 1.6)); },
        palette::kPointer);
    return c;
}

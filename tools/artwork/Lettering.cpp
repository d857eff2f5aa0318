#include "Lettering.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Shape = std::function<bool(double, double)>;

struct Word {
    std::vector<Shape> parts;
    double width = 0;
};

// Letter geometry for one size: bowls are circles of the x-height, the Q a
// circle of the cap height (1.4 x-heights).
Word layout(double x, double baseline, double xHeight, double stroke) {
    Word w;
    const double s = stroke;
    const double r = (xHeight - s) / 2; // bowl radius, to the stroke's centre
    const double top = baseline - xHeight + s / 2;
    const double bottom = baseline - s / 2;
    const double gap = xHeight * 0.32;
    double left = x;

    // Q: a circle standing on the baseline, its tail crossing it down right.
    const double capH = xHeight * 1.4;
    const double qr = (capH - s) / 2;
    const double qcx = left + s / 2 + qr;
    const double qcy = baseline - capH / 2;
    w.parts.push_back(
        [=](double px, double py) { return inRing(px, py, qcx, qcy, qr - s / 2, qr + s / 2); });
    w.parts.push_back([=](double px, double py) {
        return inStroke(px, py, qcx + qr * 0.35, qcy + qr * 0.35, qcx + qr * 1.05, qcy + qr * 1.12,
                        s);
    });
    left += 2 * qr + s + gap;

    // u: two stems joined by the lower half of a bowl; the right stem reaches
    // the baseline.
    {
        const double cx = left + s / 2 + r;
        const double cy = baseline - xHeight / 2;
        const double l = left + s / 2;
        const double rr = left + s / 2 + 2 * r;
        w.parts.push_back([=](double px, double py) { return inStroke(px, py, l, top, l, cy, s); });
        w.parts.push_back(
            [=](double px, double py) { return inStroke(px, py, rr, top, rr, bottom, s); });
        w.parts.push_back([=](double px, double py) {
            return py >= cy && inRing(px, py, cx, cy, r - s / 2, r + s / 2);
        });
        left += 2 * r + s + gap;
    }
    // a: a full bowl with a stem on its right.
    {
        const double cx = left + s / 2 + r;
        const double cy = baseline - xHeight / 2;
        const double rr = left + s / 2 + 2 * r;
        w.parts.push_back(
            [=](double px, double py) { return inRing(px, py, cx, cy, r - s / 2, r + s / 2); });
        w.parts.push_back(
            [=](double px, double py) { return inStroke(px, py, rr, top, rr, bottom, s); });
        left += 2 * r + s + gap;
    }
    // r: a stem with the upper left quarter of a bowl as its shoulder.
    {
        const double l = left + s / 2;
        const double cx = l + r;
        const double cy = baseline - xHeight / 2;
        w.parts.push_back(
            [=](double px, double py) { return inStroke(px, py, l, top, l, bottom, s); });
        w.parts.push_back([=](double px, double py) {
            return py <= cy && inArc(px, py, cx, cy, r, s, -90.0, 25.0);
        });
        left += r * 1.2 + s + gap;
    }
    // n: two stems joined by the upper half of a bowl.
    {
        const double l = left + s / 2;
        const double rr = l + 2 * r;
        const double cx = l + r;
        const double cy = baseline - xHeight / 2;
        w.parts.push_back(
            [=](double px, double py) { return inStroke(px, py, l, top, l, bottom, s); });
        w.parts.push_back(
            [=](double px, double py) { return inStroke(px, py, rr, cy, rr, bottom, s); });
        w.parts.push_back([=](double px, double py) {
            return py <= cy && inRing(px, py, cx, cy, r - s / 2, r + s / 2);
        });
        left += 2 * r + s;
    }
    w.width = left - x;
    return w;
}

} // namespace

double brandWidth(double xHeight, double stroke) {
    return layout(0, 0, xHeight, stroke).width;
}

double drawBrand(Canvas& canvas, double x, double baseline, double xHeight, double stroke,
                 const Colour& colour, double alpha) {
    Word w = layout(x, baseline, xHeight, stroke);
    canvas.fillShape(
        [&](double px, double py) {
            for (const Shape& part : w.parts) {
                if (part(px, py)) {
                    return true;
                }
            }
            return false;
        },
        colour, alpha);
    return w.width;
}

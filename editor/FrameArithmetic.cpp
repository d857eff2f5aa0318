#include "editor/FrameArithmetic.h"

#include <cmath>

namespace {

// Rounds to nearest, halves to even (the processor's default mode), and keeps
// the result inside the strip: a host may hand the editor any finite value
// (2.0, 1e30), and no value may select a frame outside the bitmap.
std::int32_t stripFrame(double scaled, const ControlType& type) {
    const double last = type.frameScale;
    double index = std::nearbyint(scaled);
    if (!(index >= 0.0)) {
        index = 0.0; // also NaN
    } else if (index > last) {
        index = last;
    }
    return static_cast<std::int32_t>(index) * type.frameStep;
}

} // namespace

std::int32_t knobFrame(float value, const ControlType& type) {
    return stripFrame(static_cast<double>(value) * type.frameScale + 0.5, type);
}

std::int32_t sliderFrame(float value, const ControlType& type) {
    return stripFrame(static_cast<double>(value) * type.frameScale, type);
}

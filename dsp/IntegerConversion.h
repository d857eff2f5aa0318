#pragma once

// Float-to-integer conversion for the kernel: positions and phases become table
// and line indices with the processor's rounding, and never from a NaN, an
// infinity or a value beyond the integer range. Internal to the engine.

#include <cmath>
#include <emmintrin.h>

namespace dsp_internal {

// Read positions and oscillator phases are kept within +-2^30 before they become
// integers: wider than any position or phase of normal use (floats there are
// whole numbers already), narrow enough that adding the write index cannot
// overflow, and a NaN lands on the lower end. So no value of the settings can
// reach the float-to-integer conversion as NaN, infinity or out of range.
constexpr float kIntegerLimit = 1073741824.0f;

inline float limitForInteger(float x) {
    const __m128 low = _mm_max_ss(_mm_set_ss(x), _mm_set_ss(-kIntegerLimit)); // NaN gives the limit
    return _mm_cvtss_f32(_mm_min_ss(low, _mm_set_ss(kIntegerLimit)));
}

// Nearest integer, halves to even: the processor's default rounding.
inline int roundToInt(float x) {
    return _mm_cvtss_si32(_mm_set_ss(x));
}

// Whether |x| stays below 2^29 (half the conversion limit): then no read
// position or phase of the block needs limiting. NaN and infinity fail.
inline bool withinDirectRange(float x) {
    return std::fabs(x) < 0.5f * kIntegerLimit;
}

} // namespace dsp_internal

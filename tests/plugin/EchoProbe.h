// Measures where an impulse comes back. With Depth 0, Dampen 0, Feedback 0.5
// (gain 0) and Mix 1 the output is minus the DC blocker's response to the
// interpolated line read, which for one impulse holds the four Lagrange
// weights around the delay. Undoing the blocker (x[n] = x[n-1] + y[n]/0.998 -
// y[n-1]) gives the weights back; since the interpolation reproduces straight
// lines exactly, their centre of mass is the delay in samples.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "tests/plugin/ModuleFixture.h"

// Parameters under which an impulse returns as a bare echo.
inline void setEchoSettings(PluginInstance& instance, float delay, float mode) {
    const float values[] = {delay, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f, mode};
    for (int32_t i = 0; i < 8; ++i) {
        instance.setParameter(i, values[i]);
    }
}

// One block to settle the depth and mix ramps, then a reset so the lines are
// silent and the delay sits at its goal.
inline void settleAndReset(PluginInstance& instance) {
    Stereo silence(512);
    instance.processReplacing(silence.ptrs(), silence.ptrs(), silence.frames());
    instance.suspend();
    instance.resume();
}

// The left output of one block holding an impulse at frame 0.
inline std::vector<float> impulseResponse(PluginInstance& instance, int32_t frames) {
    Stereo in(frames);
    in.left[0] = 1.0f;
    Stereo out(frames);
    instance.processReplacing(in.ptrs(), out.ptrs(), frames);
    return out.left;
}

// The echo's centre in samples after the impulse; -1 when there is none.
inline double echoCentre(const std::vector<float>& output) {
    std::vector<double> weights(output.size());
    double previousY = 0.0, previousX = 0.0;
    size_t peak = 0;
    for (size_t n = 0; n < output.size(); ++n) {
        const double y = -static_cast<double>(output[n]);
        weights[n] = previousX + y / 0.998 - previousY;
        previousX = weights[n];
        previousY = y;
        if (std::fabs(weights[n]) > std::fabs(weights[peak])) {
            peak = n;
        }
    }
    if (std::fabs(weights[peak]) < 0.1) {
        return -1.0;
    }
    double sum = 0.0, moment = 0.0;
    for (size_t n = peak >= 4 ? peak - 4 : 0; n <= peak + 4 && n < weights.size(); ++n) {
        sum += weights[n];
        moment += weights[n] * static_cast<double>(n);
    }
    return moment / sum;
}

#include "dsp/DelayEngine.h"

#include "dsp/IntegerConversion.h"
#include "dsp/KernelFrames.h"
#include "dsp/SineTable.h"

#include <cmath>

// The oscillator values of a block, looked up before the frame loop so that
// the loop does no phase arithmetic. Called by the render operations on the
// host's audio thread.

using dsp_internal::limitForInteger;
using dsp_internal::roundToInt;
using dsp_internal::withinDirectRange;

namespace {

constexpr float kTablePeriod = static_cast<float>(kSineTableLength);

// Brings the left oscillator phase back into [0, 16384) after a block. In normal
// use it passed 16384 at most once or twice, and repeated subtraction is exact.
// A huge increment (a tiny sample rate) takes fmod, which gives the same result
// as subtracting until below 16384 would (each subtraction of 16384 is exact)
// but ends; a negative phase (negative rate) is raised the same way, and a phase
// that is no longer finite restarts at 0.
float wrapPhase(float phase) {
    if (!std::isfinite(phase)) {
        return 0.0f;
    }
    if (phase >= kTablePeriod) {
        if (phase < 4.0f * kTablePeriod) {
            do {
                phase -= kTablePeriod;
            } while (phase >= kTablePeriod);
        } else {
            phase = std::fmod(phase, kTablePeriod);
        }
    } else if (phase < 0.0f) {
        phase = std::fmod(phase, kTablePeriod) + kTablePeriod;
        if (phase >= kTablePeriod) {
            phase -= kTablePeriod;
        }
    }
    return phase;
}

// Oscillator values of the block: the nearest table entry to each phase, no
// interpolation; inside the block the phase may pass 16384 and the mask wraps
// the index. kLimit: keep the phases within the range that converts to integers.
template <bool kLimit>
void fillOscillator(DelayEngine& e, const float* table, int frames, float phaseStep) {
    float phase = e.lfoPhase;
    float lead = e.phaseSmoothed;
    const float increment = e.lfoIncrement;
    const auto entry = [table](float tablePhase) {
        if (kLimit) {
            tablePhase = limitForInteger(tablePhase);
        }
        return table[roundToInt(tablePhase) & kSineTableMask];
    };
    int k = 0;
    for (; k + 4 <= frames; k += 4) {
        for (int u = 0; u < 4; ++u) {
            e.modL[k + u] = entry(phase);
            e.modR[k + u] = entry(phase + lead);
            phase += increment;
            lead += phaseStep;
        }
    }
    for (; k < frames; ++k) {
        e.modL[k] = entry(phase);
        e.modR[k] = entry(phase + lead);
        phase += increment;
        lead += phaseStep;
    }
    e.lfoPhase = phase;
    e.phaseSmoothed = lead;
}

} // namespace

namespace dsp_internal {

ModulationStart startModulation(DelayEngine& e, int frames) {
    // A lead that an extreme Phase value made infinite or NaN restarts at its
    // target (see the render operations).
    if (!std::isfinite(e.phaseSmoothed)) {
        e.phaseSmoothed = e.phaseTarget;
    }
    ModulationStart start{0.0f, true};
    if (frames > 0) {
        start.phaseStep = (e.phaseTarget - e.phaseSmoothed) / static_cast<float>(frames);
        const float reach =
            std::fabs(e.lfoPhase) + std::fabs(e.phaseSmoothed) +
            static_cast<float>(frames) * (std::fabs(e.lfoIncrement) + std::fabs(start.phaseStep));
        start.direct = withinDirectRange(reach);
    }
    return start;
}

void fillModulationValues(DelayEngine& e, int frames, const ModulationStart& start) {
    if (frames <= 0) {
        return;
    }
    const float* table = sineTable().values;
    if (start.direct) {
        fillOscillator<false>(e, table, frames, start.phaseStep);
    } else {
        fillOscillator<true>(e, table, frames, start.phaseStep);
    }
}

void endModulation(DelayEngine& e) {
    e.lfoPhase = wrapPhase(e.lfoPhase);
}

} // namespace dsp_internal

void DelayEngine::fillModulation(int frames) {
    if (frames > kMaxBlockFrames) {
        frames = kMaxBlockFrames;
    }
    const dsp_internal::ModulationStart start = dsp_internal::startModulation(*this, frames);
    dsp_internal::fillModulationValues(*this, frames, start);
    dsp_internal::endModulation(*this);
}

#include "params/ParameterTable.h"

#include <cmath>

const ParameterInfo kParameters[kParameterCount] = {
    {"Delay", 0.16f, &DelayEngine::setDelay, ValueText::delayTime},
    {"Rate", 0.0f, &DelayEngine::setRate, ValueText::hertz},
    {"Depth", 0.0f, &DelayEngine::setDepth, ValueText::milliseconds},
    {"Phase", 0.2f, &DelayEngine::setPhase, ValueText::degrees},
    {"Feedback", 0.6f, &DelayEngine::setFeedback, ValueText::percent},
    {"Dampen", 0.0f, &DelayEngine::setDampen, ValueText::percent},
    {"Mix (Wet:Dry)", 0.5f, &DelayEngine::setMix, ValueText::mixRatio},
    {"Mode", 0.0f, nullptr, ValueText::modeName},
};
static_assert(sizeof(kParameters) / sizeof(kParameters[0]) == kParameterCount,
              "one row per parameter");

const char kModeNames[kModeCount][kModeNameSize] = {
    "smoothed", "tempo 2/3", "tempo 1/1", "tempo 3/2", "midi note",
};

const int32_t kNoteDivisions[kModeCount] = {32, 16, 8, 4, 2};

int32_t modeIndexOf(float value) {
    // 4 x value is exact in single precision for the values that matter
    // (0.125 -> 0.5 -> 0, 0.375 -> 1.5 -> 2). NaN never gets here: the effect
    // refuses it before storing.
    const float scaled = 4.0f * value;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    if (scaled >= static_cast<float>(kModeCount - 1)) {
        return kModeCount - 1;
    }
    return static_cast<int32_t>(std::nearbyint(scaled));
}

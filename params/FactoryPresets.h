// The factory preset library: named settings for the common uses of a
// modulated delay, from chorus and flanger to tempo echoes and tuned combs.
// One table; the preset generator (tools/presets) writes presets/*.fxp from
// it and the LV2 bundle's presets are made from it too.
#pragma once

#include "params/ParameterTable.h"

struct FactoryPreset {
    const char* name;    // at most 23 characters: it is stored in the 56-byte chunk
    const char* purpose; // one line for the README and preset browsers
    // Normalised, in parameter order: Delay, Rate, Depth, Phase, Feedback,
    // Dampen, Mix (Wet:Dry), Mode.
    float values[kParameterCount];
};

constexpr int kFactoryPresetCount = 18;
extern const FactoryPreset kFactoryPresets[];

// The factory presets: named settings shipped with every format of the
// plug-in, each as the eight normalised parameter values in index order.
#pragma once

#include "params/ParameterTable.h"

struct FactoryPreset {
    const char* name;              // as hosts list it
    const char* purpose;           // one sentence: what the setting is for
    float values[kParameterCount]; // normalised 0..1, index order of kParameters
};

constexpr int kFactoryPresetCount = 2;
extern const FactoryPreset kFactoryPresets[];

#include "params/FactoryPresets.h"

// A small starting table: a slow stereo chorus in "smoothed" mode and an
// eighth-note echo following the host's tempo.
const FactoryPreset kFactoryPresets[] = {
    {"Wide Chorus",
     "A slow, wide chorus: short delay, gentle modulation, the right side leading.",
     {0.2f, 0.3f, 0.35f, 0.75f, 0.5f, 0.2f, 0.5f, 0.0f}},
    {"Tempo Eighths",
     "Eighth-note echoes at the host's tempo that darken as they repeat.",
     {0.5f, 0.0f, 0.0f, 0.0f, 0.8f, 0.5f, 0.35f, 0.5f}},
};
static_assert(sizeof(kFactoryPresets) / sizeof(kFactoryPresets[0]) == kFactoryPresetCount,
              "one row per factory preset");

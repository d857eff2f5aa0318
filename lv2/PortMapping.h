// Port values (the units of the value texts) to the normalised values the
// engine's setters take, and back. A port set to the number the VST 2 module's
// value text shows gives the engine the same state as that module has.
#pragma once

#include "dsp/DelayEngine.h"

// The port value of parameter `index` as the engine now stands: the number its
// value text shows, before the text cuts or rounds it. Delay's follows the
// engine's mode (ms, note denominator or cents), Mode's is the mode index.
double portValueOf(const DelayEngine& engine, int index);

// Sets parameter `index` of the engine from a port value, which must be finite
// and inside the port's range (clampToPort). The normalised value given to the
// setter is the one whose engine state lies nearest to the port value, so the
// inverse is exact wherever the engine can hold the value. Mode only sets
// engine.mode: the caller applies Delay again, since its meaning follows the
// mode. Answers the normalised value used. Real-time safe: a few setter calls
// and math functions, no allocation.
float applyPortValue(DelayEngine& engine, int index, float portValue);

// The port value a normalised value gives in this engine (its rate and, for
// Delay, its mode): calls the parameter's setter. Mode sets engine.mode.
double portValueFromNormalised(DelayEngine& engine, int index, float value);

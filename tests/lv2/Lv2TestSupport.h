// What the LV2 tests share beyond the host: the numbers the VST 2 module's
// value texts show, the first difference of two renders, and the stereo
// signal the renders run on.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "params/ParameterTable.h"

using Values = std::array<float, kParameterCount>;

// The defaults of every new program.
Values defaultValues();

// The port values equal to normalised `values` at `sampleRate`: the numbers
// the VST 2 module's value texts show, before they cut or round them (Delay by
// the mode of values[7]; Mix the second, wet number; Mode the index).
Values portValuesFor(const Values& values, float sampleRate);

// The largest difference of two renders of equal length (infinity otherwise).
float largestDifference(const std::vector<float>& expected, const std::vector<float>& actual);

// "" when equal sample for sample, else where and how they first differ.
std::string firstDifference(const std::vector<float>& expected, const std::vector<float>& actual);

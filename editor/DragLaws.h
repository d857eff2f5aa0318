// How mouse motion becomes a normalised value: the knob's circular and linear
// laws and the slider's vertical law. Sums and products are formed in double
// precision from the float operands; results are clamped to 0..1.
#pragma once

#include "editor/ControlLayout.h"

// 2 / (3 pi) as a float: 270 degrees of knob travel map onto 0..1.
constexpr float kRadiansToValue = 0.21220659f;

// Pixels of motion that sweep the whole range.
constexpr double kKnobTravel = 180.0;
constexpr double kKnobFineTravel = 1500.0; // with Shift
constexpr double kSliderTravel = 100.0;
constexpr double kSliderFineTravel = 1000.0; // with Shift

// Above 1 becomes 1, below 0 becomes 0; the overshoot is not remembered.
double clampUnit(double value);

// The angle of (x, y) around the knob's pivot, measured from straight up and
// clockwise: -135 degrees gives 0, 0 gives 0.5, +135 gives 1. The previous
// value plays no part.
double circularKnobValue(int x, int y, const ControlType& knob);

// Relative motion: right and up both raise the value.
double linearKnobValue(float value, int lastX, int lastY, int x, int y, bool fine);

// Only vertical motion counts; up raises the value.
double sliderValue(float value, int lastY, int y, bool fine);

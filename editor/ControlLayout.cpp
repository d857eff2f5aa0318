#include "editor/ControlLayout.h"

// Two rows of 50 x 50 knob groups: four at y 22 (x 4, 54, 104, 154) under the
// brand strip, three at y 72 (x 54, 104, 154); the mode slider takes the
// lower left corner, where the lower row has no group. Inside a group the
// 26 x 28 knob sits at (12, 1), centred ((50 - 26) / 2 = 12), and the 50 x 9
// readout at (0, 34).
ControlDescriptor kControlLayout[] = {
    {0, 0, kControlTypeMain, 0.0f, -1, -1},    // 0: main panel
    {4, 22, kControlTypeGroup, 0.0f, 0, -1},   // 1: Delay
    {54, 22, kControlTypeGroup, 0.0f, 0, -1},  // 2: Rate
    {104, 22, kControlTypeGroup, 0.0f, 0, -1}, // 3: Depth
    {154, 22, kControlTypeGroup, 0.0f, 0, -1}, // 4: Phase
    {54, 72, kControlTypeGroup, 0.5f, 0, -1},  // 5: Feedback (centre: no feedback)
    {104, 72, kControlTypeGroup, 0.0f, 0, -1}, // 6: Dampen
    {154, 72, kControlTypeGroup, 0.5f, 0, -1}, // 7: Mix (centre: 50%:50%)
    {12, 1, kControlTypeKnob, 0.0f, 1, -1},    // 8: knob of group 1
    {12, 1, kControlTypeKnob, 0.0f, 2, -1},    // 9
    {12, 1, kControlTypeKnob, 0.0f, 3, -1},    // 10
    {12, 1, kControlTypeKnob, 0.0f, 4, -1},    // 11
    {12, 1, kControlTypeKnob, 0.5f, 5, -1},    // 12
    {12, 1, kControlTypeKnob, 0.0f, 6, -1},    // 13
    {12, 1, kControlTypeKnob, 0.5f, 7, -1},    // 14
    {7, 86, kControlTypeSlider, 0.0f, 0, -1},  // 15: mode slider
    {0, 34, kControlTypeReadout, 0.0f, 1, -1}, // 16: readout of group 1
    {0, 34, kControlTypeReadout, 0.0f, 2, -1}, // 17
    {0, 34, kControlTypeReadout, 0.0f, 3, -1}, // 18
    {0, 34, kControlTypeReadout, 0.0f, 4, -1}, // 19
    {0, 34, kControlTypeReadout, 0.5f, 5, -1}, // 20
    {0, 34, kControlTypeReadout, 0.0f, 6, -1}, // 21
    {0, 34, kControlTypeReadout, 0.5f, 7, -1}, // 22
};
static_assert(std::size(kControlLayout) == kControlCount, "one row per control");

const char kControlLabels[][kControlLabelSize] = {
    "Quarn", "DELAY TIME", "MOD RATE", "MOD DEPTH", "MOD PHASE", "FEEDBACK", "DAMPEN", "MIX",
    "",      "",           "",         "",          "",          "",         "",       "",
    "",      "",           "",         "",          "",          "",         "",
};
static_assert(std::size(kControlLabels) == kControlCount, "one label per control");

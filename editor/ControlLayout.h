// The editor's layout data: the five control types, the 23 controls of the
// panel with their positions and parents, their labels, and which control
// edits which parameter. Read on the user-interface thread; the only field
// ever written is kControlLayout's `parameter` column, filled with the same
// values on every window creation.
#pragma once

#include "platform/winapi/winapi.h"

#include <cstdint>
#include <iterator>

constexpr int kControlTypeCount = 5;
constexpr int kControlCount = 23;
// Parameters with a control of their own: all eight (seven knobs and the mode slider).
constexpr int kParameterControlCount = 8;
constexpr int kControlLabelSize = 24;

enum ControlTypeIndex : std::int32_t {
    kControlTypeMain = 0,
    kControlTypeGroup = 1,
    kControlTypeKnob = 2,
    kControlTypeReadout = 3,
    kControlTypeSlider = 4,
};

struct ControlType {
    std::int16_t classIndex; // row of the window class table
    std::uint32_t style;     // window style given at creation
    std::int16_t width;
    std::int16_t height; // also the height of one filmstrip frame
    std::int16_t pivotX; // knob centre for circular dragging, in the knob's client area
    std::int16_t pivotY;
    std::int16_t bitmap; // slot of gStripBitmaps: filmstrip, or the readout's font
    float frameScale;    // value-to-frame factor
    std::int32_t frameStep;
};

// Knob frames run 0..180 (frameScale 180: 1.5 degrees a frame over 270
// degrees); slider frames 0..4, one per delay mode.
inline constexpr ControlType kControlTypes[] = {
    {0, WS_CHILD | WS_CLIPSIBLINGS, 207, 124, 0, 0, 0, 0.0f, 0}, // main panel
    {1, WS_CHILD, 50, 50, 0, 0, 0, 180.0f, 1},                   // knob group
    {2, WS_CHILD, 26, 28, 13, 12, 1, 180.0f, 1},                 // knob
    {3, WS_CHILD, 50, 9, 0, 0, 0, 0.0f, 0},                      // readout
    {4, WS_CHILD, 44, 10, 0, 0, 3, 4.0f, 1},                     // mode slider
};
static_assert(std::size(kControlTypes) == kControlTypeCount, "one row per control type");

struct ControlDescriptor {
    std::int32_t x; // in the parent's client area
    std::int32_t y;
    std::int32_t type;      // row of kControlTypes; also the window property "TYPE"
    float defaultValue;     // set by Ctrl+click on the knob of a group (rows 1..7)
    std::int16_t parent;    // control index of the parent; -1: the host's window
    std::int32_t parameter; // -1 until the windows are created
};

// Row k is control index k: the window's control id and its record in the
// editor. Parents precede their children.
extern ControlDescriptor kControlLayout[kControlCount];

// Row k is what control k shows while idle (rows 1..7, the readouts of the
// groups) or is named (row 0, the main window); the rest are empty.
extern const char kControlLabels[kControlCount][kControlLabelSize];

// Control index of each parameter: Delay, Rate, Depth, Phase, Feedback,
// Dampen, Mix (the seven knob groups), Mode (the slider).
inline constexpr std::int32_t kParameterControls[] = {1, 2, 3, 4, 5, 6, 7, 15};
static_assert(std::size(kParameterControls) == kParameterControlCount, "one per parameter");

// The seven bitmaps of the editor: their resource ids and, once the first
// editor of the process has opened, their loaded handles. Loaded and freed on
// the user-interface thread; shared by every editor of the process.
#pragma once

#include "editor/resources/resource_ids.h"
#include "platform/winapi/winapi.h"

#include <cstdint>

struct BitmapSlot {
    std::int32_t resourceId;
    HBITMAP handle; // null while not loaded
};

constexpr int kStripBitmapCount = 4;
constexpr int kPanelBitmapCount = 3;

// Slots of gStripBitmaps: indexed by ControlType::bitmap and by the font
// number of the text operations.
enum StripSlot : int {
    kStripReadoutFont = 0, // 768 x 8
    kStripKnob = 1,        // 26 x 5068
    kStripAboutFont = 2,   // 768 x 8
    kStripMode = 3,        // 44 x 50
};

// Slots of gPanelBitmaps, fixed to their windows.
enum PanelSlot : int {
    kPanelBackground = 0, // 207 x 124
    kPanelReadout = 1,    // 50 x 8
    kPanelAbout = 2,      // 207 x 124
};

// Filmstrips: frames of the control's size stacked top to bottom.
constexpr int kKnobFrameCount = 181; // 26 x 28 each: 28 * 181 = 5068 rows
constexpr int kModeFrameCount = 5;   // 44 x 10 each: 10 * 5 = 50 rows
// The readout background is one row shorter than the readout.
constexpr int kReadoutBackgroundHeight = 8;

extern BitmapSlot gStripBitmaps[kStripBitmapCount];
extern BitmapSlot gPanelBitmaps[kPanelBitmapCount];

#include "editor/BitmapSlots.h"

#include "editor/ControlLayout.h"

#include <iterator>

static_assert(kControlTypes[kControlTypeKnob].frameScale + 1 == kKnobFrameCount,
              "a knob frame for every step of 180 * value");
static_assert(kControlTypes[kControlTypeSlider].frameScale + 1 == kModeFrameCount,
              "a slider frame for every mode");
static_assert(kControlTypes[kControlTypeKnob].bitmap == kStripKnob, "knobs show the knob strip");
static_assert(kControlTypes[kControlTypeSlider].bitmap == kStripMode, "the slider shows modes");
static_assert(kControlTypes[kControlTypeReadout].bitmap == kStripReadoutFont,
              "readouts use the readout face");

BitmapSlot gStripBitmaps[] = {
    {IDB_READOUT_FONT, nullptr},
    {IDB_KNOB, nullptr},
    {IDB_ABOUT_FONT, nullptr},
    {IDB_MODE, nullptr},
};
static_assert(std::size(gStripBitmaps) == kStripBitmapCount, "one slot per strip");

BitmapSlot gPanelBitmaps[] = {
    {IDB_PANEL, nullptr},
    {IDB_READOUT, nullptr},
    {IDB_ABOUT, nullptr},
};
static_assert(std::size(gPanelBitmaps) == kPanelBitmapCount, "one slot per panel bitmap");

#include "editor/WindowClasses.h"

#include "editor/ControlLayout.h"

#include <iterator>

namespace {

// System cursor ids: the arrow, and the hand over what can be dragged.
constexpr std::int32_t kCursorArrow = 32512;
constexpr std::int32_t kCursorHand = 32649;

} // namespace

const WindowClassEntry kWindowClasses[] = {
    {kClassMain, mainWindowProc, kCursorArrow},
    {kClassPotWithDisplay, groupWindowProc, kCursorArrow},
    {kClassPot, knobWindowProc, kCursorHand},
    {kClassDisplay, readoutWindowProc, kCursorArrow},
    {kClassSlider, sliderWindowProc, kCursorHand},
};
static_assert(std::size(kWindowClasses) == kWindowClassCount, "one row per window class");
static_assert(kControlTypes[kControlTypeMain].classIndex == 0 &&
                  kControlTypes[kControlTypeGroup].classIndex == 1 &&
                  kControlTypes[kControlTypeKnob].classIndex == 2 &&
                  kControlTypes[kControlTypeReadout].classIndex == 3 &&
                  kControlTypes[kControlTypeSlider].classIndex == 4,
              "each control type names its class row");

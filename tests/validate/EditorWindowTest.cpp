// The validator's host window for editors: a real X11 window on Linux, a
// real top-level HWND under Wine, made, sized, pumped and destroyed. Without
// a display it is skipped, unless QUARN_VALIDATE_REQUIRE_DISPLAY=1 says the
// run is inside a virtual one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "validate/EditorWindow.h"

TEST(EditorWindowTest, MadeSizedPumpedAndDestroyed) {
    for (int round = 0; round < 2; ++round) {
        std::string why;
        auto window = EditorWindow::create(why);
        if (!window) {
            const char* required = std::getenv("QUARN_VALIDATE_REQUIRE_DISPLAY");
            if (required != nullptr && required[0] == '1') {
                FAIL() << why;
            }
            GTEST_SKIP() << why;
        }
        EXPECT_NE(window->handle(), nullptr);
        window->resize(207, 124);
        for (int i = 0; i < 5; ++i) {
            window->pump();
        }
        EXPECT_EQ(window->errors(), "");
    }
}

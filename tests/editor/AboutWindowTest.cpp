// The about window's open and close rule, driven by window messages: a
// complete click on it (press, then release, both on it) closes it; the
// release of the click that opened it does not.
#include "EditorTestSupport.h"
#include "WindowTestSupport.h"

#include "editor/ControlLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        loadEditorBitmaps();
        if (!host.create()) {
            // Wine without an X display cannot create windows; the display run
            // (QUARN_REQUIRE_WINDOWS set) must not skip.
            ASSERT_EQ(std::getenv("QUARN_REQUIRE_WINDOWS"), nullptr) << "no windows";
            GTEST_SKIP() << "this system cannot create windows";
        }
    }
    void TearDown() override { freeEditorBitmaps(); }

    // The press on the bare panel that opens the about window.
    HWND openByClick() {
        PostMessageA(host.panel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
        pumpMessages();
        return TestPanel::lastAbout();
    }

    void post(HWND window, UINT message) {
        PostMessageA(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                     MAKELPARAM(100, 10));
        pumpMessages();
    }

    TestPanel host;
};

TEST_F(AboutWindow, OpensAsTheTopSiblingOverThePanel) {
    HWND about = openByClick();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(IsWindow(about));
    EXPECT_EQ(GetParent(about), host.host());
    RECT r{};
    GetClientRect(about, &r);
    EXPECT_EQ(r.right - r.left, kControlTypes[kControlTypeMain].width);
    EXPECT_EQ(r.bottom - r.top, kControlTypes[kControlTypeMain].height);
    EXPECT_EQ(GetWindowLongPtrA(about, GWLP_USERDATA), 0); // not pressed yet
}

TEST_F(AboutWindow, ClickSequences) {
    enum Step { kPressOn, kReleaseOn, kReleaseOff };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool open;
    };
    const Case cases[] = {
        {"release of the opening click", {kReleaseOn}, true},
        {"press and release on it", {kReleaseOn, kPressOn, kReleaseOn}, false},
        {"press on it, release elsewhere", {kReleaseOn, kPressOn, kReleaseOff}, true},
        {"then the next release on it", {kReleaseOn, kPressOn, kReleaseOff, kReleaseOn}, false},
        {"moves change nothing", {kPressOn}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND about = openByClick();
        ASSERT_NE(about, nullptr);
        for (Step step : c.steps) {
            switch (step) {
            case kPressOn:
                post(about, WM_LBUTTONDOWN);
                post(about, WM_MOUSEMOVE);
                break;
            case kReleaseOn:
                post(about, WM_LBUTTONUP);
                break;
            case kReleaseOff:
                post(host.host(), WM_LBUTTONUP);
                break;
            }
        }
        EXPECT_EQ(IsWindow(about) != FALSE, c.open);
        if (IsWindow(about)) {
            DestroyWindow(about);
            pumpMessages();
        }
    }
}

} // namespace

// A small X11 host for the built quarn.so: the editor opened through the entry
// point in a window of the host's own, the host's idle calls pumping it, and
// real input through the X server (XTest). What the X window shows is
// compared pixel for pixel with the window layer's own render of the same
// state, made in this process by the same editor code driven with the same
// pointer positions. Run inside a virtual display (xvfb-run); screenshots go
// to the build folder.
#include "EditorFixture.h"
#include "PngWriter.h"

#include "host/PluginHost.h"
#include "platform/winapi/testing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>

namespace {

constexpr int kWidth = 207;
constexpr int kHeight = 124;
// The Feedback knob's pivot and the Delay knob's, in panel coordinates.
constexpr int kFeedbackX = 54 + 12 + 13;
constexpr int kFeedbackY = 72 + 1 + 12;
constexpr int kDelayX = 4 + 12 + 13;
constexpr int kDelayY = 22 + 1 + 12;
// Bare panel, above the upper row of knob groups.
constexpr int kBareX = 100;
constexpr int kBareY = 8;

using Rgb = std::vector<std::uint8_t>;

// One plug-in instance with its editor in a top-level X window of ours.
struct HostedEditor {
    std::unique_ptr<PluginInstance> instance;
    ::Window window = 0;
};

class X11EditorHost : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display (run it under xvfb-run)";
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
        std::string reason;
        module = PluginModule::load(executableDirectory() + "quarn.so", reason);
        ASSERT_NE(module, nullptr) << reason;
    }
    void TearDown() override {
        for (HostedEditor& hosted : hostedEditors) {
            hosted.instance->dispatch(effEditClose);
            hosted.instance.reset();
            XDestroyWindow(display, hosted.window);
        }
        hostedEditors.clear();
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        EditorFixture::TearDown();
    }

    HostedEditor& hostEditor(int x, float feedback) {
        HostedEditor hosted;
        std::string reason;
        hosted.instance = PluginInstance::create(*module, reason);
        EXPECT_NE(hosted.instance, nullptr) << reason;
        hosted.instance->setParameter(kFeedbackParameter, feedback);
        const int screen = DefaultScreen(display);
        hosted.window = XCreateSimpleWindow(display, RootWindow(display, screen), x, 10, kWidth,
                                            kHeight, 0, 0, WhitePixel(display, screen));
        XSelectInput(display, hosted.window, StructureNotifyMask);
        XMapWindow(display, hosted.window);
        for (XEvent e;;) {
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.window == hosted.window) {
                break;
            }
        }
        ERect* rect = nullptr;
        EXPECT_EQ(hosted.instance->dispatch(effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(
            hosted.instance->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(hosted.window)),
            1);
        hostedEditors.push_back(std::move(hosted));
        idle();
        return hostedEditors.back();
    }

    // The host's user-interface loop for a moment: idle calls every 10 ms.
    void idle(int calls = 4) {
        for (int i = 0; i < calls; ++i) {
            XSync(display, False);
            for (HostedEditor& hosted : hostedEditors) {
                hosted.instance->dispatch(effEditIdle);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Real pointer input at a point of a hosted editor's window.
    void pointerTo(const HostedEditor& hosted, int x, int y) {
        int rootX = 0;
        int rootY = 0;
        ::Window child;
        XTranslateCoordinates(display, hosted.window, DefaultRootWindow(display), x, y, &rootX,
                              &rootY, &child);
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
        idle();
    }
    void button(bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        idle();
    }

    Rgb screenshot(const HostedEditor& hosted, const char* name) {
        XImage* image =
            XGetImage(display, hosted.window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        Rgb rgb(std::size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                std::uint8_t* p = rgb.data() + (std::size_t(y) * kWidth + x) * 3;
                p[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
                p[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
                p[2] = static_cast<std::uint8_t>(pixel & image->blue_mask);
            }
        }
        XDestroyImage(image);
        EXPECT_TRUE(writePng(std::string(QUARN_SCREENSHOT_DIR) + "/" + name + ".png", kWidth,
                             kHeight, rgb));
        return rgb;
    }

    // The same state rendered by the window layer in this process.
    Rgb layerRender() {
        pump();
        Rgb rgb;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(quarnCopyWindowRgb(host, &rgb, &width, &height));
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        return rgb;
    }
    void layerPointer(UINT message, int x, int y, WPARAM keys) {
        quarnPostMouse(host, message, x, y, keys);
        pump();
    }

    Display* display = nullptr;
    std::unique_ptr<PluginModule> module;
    std::deque<HostedEditor> hostedEditors; // references stay valid as editors are added
};

TEST_F(X11EditorHost, ADragOnFeedbackShowsTheValueAndTheScreenMatchesTheLayersRender) {
    HostedEditor& hosted = hostEditor(10, 0.6f);
    effect->setParameter(kFeedbackParameter, 0.6f);
    openEditor();
    EXPECT_EQ(screenshot(hosted, "x11-editor-before"), layerRender());

    hosted.instance->host().clearRequests();
    pointerTo(hosted, kFeedbackX, kFeedbackY);
    button(true);
    layerPointer(WM_LBUTTONDOWN, kFeedbackX, kFeedbackY, MK_LBUTTON);
    for (int step = 1; step <= 9; ++step) {
        pointerTo(hosted, kFeedbackX, kFeedbackY - 5 * step);
        layerPointer(WM_MOUSEMOVE, kFeedbackX, kFeedbackY - 5 * step, MK_LBUTTON);
    }
    EXPECT_NEAR(hosted.instance->getParameter(kFeedbackParameter), 0.85f, 1e-6);
    EXPECT_EQ(text(kFeedbackGroup), "70%");
    EXPECT_EQ(screenshot(hosted, "x11-editor-during"), layerRender());

    button(false);
    layerPointer(WM_LBUTTONUP, kFeedbackX, kFeedbackY - 45, 0);
    EXPECT_EQ(text(kFeedbackGroup), "FEEDBACK");
    EXPECT_EQ(screenshot(hosted, "x11-editor-after"), layerRender());
    EXPECT_NEAR(hosted.instance->getParameter(kFeedbackParameter), 0.85f, 1e-6);
    bool automated = false;
    for (const HostRequest& request : hosted.instance->host().requests()) {
        automated = automated ||
                    (request.opcode == audioMasterAutomate && request.index == kFeedbackParameter);
    }
    EXPECT_TRUE(automated);
    EXPECT_EQ(hosted.instance->host().count(audioMasterBeginEdit), 1u);
    EXPECT_EQ(hosted.instance->host().count(audioMasterEndEdit), 1u);

    // The about window: a click on the bare panel opens it, a click on it
    // closes it again.
    pointerTo(hosted, kBareX, kBareY);
    button(true);
    button(false);
    layerPointer(WM_LBUTTONDOWN, kBareX, kBareY, MK_LBUTTON);
    layerPointer(WM_LBUTTONUP, kBareX, kBareY, 0);
    const Rgb about = layerRender();
    EXPECT_EQ(screenshot(hosted, "x11-editor-about"), about);
    pointerTo(hosted, 60, 60);
    button(true);
    button(false);
    layerPointer(WM_LBUTTONDOWN, 60, 60, MK_LBUTTON);
    layerPointer(WM_LBUTTONUP, 60, 60, 0);
    const Rgb closed = layerRender();
    EXPECT_NE(closed, about);
    EXPECT_EQ(screenshot(hosted, "x11-editor-about-closed"), closed);
}

TEST_F(X11EditorHost, TwoInstancesEditorsAreDrivenSeparately) {
    HostedEditor& first = hostEditor(10, 0.6f);
    HostedEditor& second = hostEditor(260, 0.6f);
    const float delayBefore = first.instance->getParameter(0);
    // Up 45 pixels on the second one's Feedback, down 18 on the first's Delay.
    pointerTo(second, kFeedbackX, kFeedbackY);
    button(true);
    pointerTo(second, kFeedbackX, kFeedbackY - 45);
    button(false);
    pointerTo(first, kDelayX, kDelayY);
    button(true);
    pointerTo(first, kDelayX, kDelayY + 18);
    button(false);
    EXPECT_NEAR(second.instance->getParameter(kFeedbackParameter), 0.85f, 1e-6);
    EXPECT_EQ(second.instance->getParameter(0), delayBefore);
    EXPECT_NEAR(first.instance->getParameter(0), delayBefore - 0.1f, 1e-6);
    EXPECT_EQ(first.instance->getParameter(kFeedbackParameter), 0.6f);
}

// Every open makes an X window, an image, a cursor and the panel's windows;
// every close gives them back (the ASan build reports what does not).
TEST_F(X11EditorHost, TwoHundredOpenAndCloseCyclesLeaveNothingBehind) {
    HostedEditor& hosted = hostEditor(10, 0.5f);
    for (int cycle = 0; cycle < 200; ++cycle) {
        hosted.instance->dispatch(effEditClose);
        ASSERT_EQ(
            hosted.instance->dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(hosted.window)),
            1);
        hosted.instance->dispatch(effEditIdle);
    }
    idle();
    effect->setParameter(kFeedbackParameter, 0.5f);
    openEditor();
    EXPECT_EQ(screenshot(hosted, "x11-editor-reopened"), layerRender());
}

// A host whose X window goes before it closes the editor: the plug-in's
// requests on the dead windows must not end the process.
TEST_F(X11EditorHost, TheHostsWindowDestroyedFirst) {
    HostedEditor& hosted = hostEditor(10, 0.5f);
    XDestroyWindow(display, hosted.window);
    XSync(display, False);
    idle();
    hosted.instance->setParameter(kFeedbackParameter, 0.9f);
    idle();
    hosted.instance->dispatch(effEditClose);
    hosted.window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
}

} // namespace

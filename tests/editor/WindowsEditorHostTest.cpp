// A Win32 host for the real DLL: its editor opened in a real top-level window
// with a running message loop, driven by real mouse input (SendInput, which
// Wine turns into X events), with screenshots a person can look at. Run under
// Wine with a virtual X display; without a display the test fails rather
// than skips, so a broken setup cannot pass unnoticed.
#include "PngWriter.h"

#include "host/PluginHost.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPanelWidth = 207;
constexpr int kPanelHeight = 124;
// The Feedback knob's pivot in the panel: its group at (54, 72), the knob at
// (12, 1) in the group, the pivot at (13, 12) in the knob.
constexpr POINT kFeedbackPivot{54 + 12 + 13, 72 + 1 + 12};
// A point of the bare panel, above the upper row of knob groups.
constexpr POINT kBarePanel{100, 8};

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowsEditorHost : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        module = PluginModule::load(executableDirectory() + QUARN_MODULE_FILE, error);
        ASSERT_NE(module, nullptr) << error;
        instance = PluginInstance::create(*module, error);
        ASSERT_NE(instance, nullptr) << error;
        instance->open();

        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = hostWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QuarnTestHostWindow";
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        RegisterClassExA(&windowClass);
        RECT frame{0, 0, kPanelWidth, kPanelHeight};
        AdjustWindowRect(&frame, WS_POPUP, FALSE);
        host = CreateWindowExA(WS_EX_TOPMOST, "QuarnTestHostWindow", "Quarn", WS_POPUP, 20, 20,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(host, nullptr) << "no window: is there an X display?";
        ShowWindow(host, SW_SHOWNORMAL);
        UpdateWindow(host);
        run(300);
    }

    void TearDown() override {
        if (instance != nullptr) {
            instance->dispatch(effEditClose);
        }
        instance.reset();
        if (host != nullptr) {
            DestroyWindow(host);
        }
        run(50);
    }

    // The host's user-interface loop: messages and the editor idle call about
    // every 20 ms, as hosts do.
    void run(int milliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (instance != nullptr) {
                instance->dispatch(effEditIdle);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Real pointer input at a point of the host window's client area.
    void pointer(POINT client, DWORD buttons) {
        POINT screen = client;
        ClientToScreen(host, &screen);
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
        run(60);
    }
    void click(POINT client) {
        pointer(client, 0);
        pointer(client, MOUSEEVENTF_LEFTDOWN);
        pointer(client, MOUSEEVENTF_LEFTUP);
    }

    HWND child(const char* className) { return FindWindowExA(host, nullptr, className, nullptr); }

    // What the window shows, read back from its device context, as a PNG in
    // the build folder.
    void screenshot(const char* name) {
        HDC windowDc = GetDC(host);
        HDC memory = CreateCompatibleDC(windowDc);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kPanelWidth;
        info.bmiHeader.biHeight = -kPanelHeight; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, kPanelWidth, kPanelHeight, windowDc, 0, 0, SRCCOPY);
        GdiFlush();
        std::vector<std::uint8_t> rgb(std::size_t(kPanelWidth) * kPanelHeight * 3);
        const auto* bgrx = static_cast<const std::uint8_t*>(bits);
        for (std::size_t i = 0; i < std::size_t(kPanelWidth) * kPanelHeight; ++i) {
            rgb[i * 3] = bgrx[i * 4 + 2];
            rgb[i * 3 + 1] = bgrx[i * 4 + 1];
            rgb[i * 3 + 2] = bgrx[i * 4];
        }
        SelectObject(memory, previous);
        DeleteObject(dib);
        DeleteDC(memory);
        ReleaseDC(host, windowDc);
        const std::string path = std::string(QUARN_SCREENSHOT_DIR) + "/" + name + "-" +
                                 (sizeof(void*) == 8 ? "win64" : "win32") + ".png";
        EXPECT_TRUE(writePng(path, kPanelWidth, kPanelHeight, rgb)) << path;
    }

    std::unique_ptr<PluginModule> module;
    std::unique_ptr<PluginInstance> instance;
    HWND host = nullptr;
};

TEST_F(WindowsEditorHost, ADragOnTheFeedbackKnobAutomatesItAndTheAboutWindowOpensAndCloses) {
    instance->setParameter(4, 0.6f);
    ERect* rect = nullptr;
    ASSERT_EQ(instance->dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host), 1);
    ASSERT_EQ(instance->dispatch(effEditGetRect, 0, 0, &rect), 1);
    run(200);
    ASSERT_NE(child("QuarnMain"), nullptr);
    screenshot("editor-open");

    // 45 pixels up at 180 pixels for the whole range: 0.6 + 0.25.
    instance->host().clearRequests();
    pointer(kFeedbackPivot, 0);
    pointer(kFeedbackPivot, MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 9; ++step) {
        pointer(POINT{kFeedbackPivot.x, kFeedbackPivot.y - 5 * step}, 0);
    }
    EXPECT_NEAR(instance->getParameter(4), 0.85f, 1e-6);
    screenshot("editor-mid-drag");
    pointer(POINT{kFeedbackPivot.x, kFeedbackPivot.y - 45}, MOUSEEVENTF_LEFTUP);
    EXPECT_NEAR(instance->getParameter(4), 0.85f, 1e-6);
    EXPECT_EQ(instance->parameterDisplay(4), "70%");
    bool automated = false;
    for (const HostRequest& request : instance->host().requests()) {
        automated = automated || (request.opcode == audioMasterAutomate && request.index == 4);
    }
    EXPECT_TRUE(automated);
    EXPECT_EQ(instance->host().count(audioMasterBeginEdit), 1u);
    EXPECT_EQ(instance->host().count(audioMasterEndEdit), 1u);

    click(kBarePanel);
    HWND about = child("QuarnAbout");
    ASSERT_NE(about, nullptr);
    screenshot("editor-about");
    click(POINT{100, 60});
    EXPECT_FALSE(IsWindow(about));

    // Close, then reopen into the same window: one panel again, no about.
    instance->dispatch(effEditClose);
    run(100);
    EXPECT_EQ(child("QuarnMain"), nullptr);
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host), 1);
    run(100);
    HWND panel = child("QuarnMain");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(FindWindowExA(host, panel, "QuarnMain", nullptr), nullptr);
    instance->dispatch(effEditClose);
    run(50);
    EXPECT_EQ(child("QuarnMain"), nullptr);
}

} // namespace

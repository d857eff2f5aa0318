// The headless window layer on its own: handles, posting across threads,
// capture, sibling clipping.
#include "platform/winapi/testing.h"
#include "platform/winapi/winapi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

std::vector<UINT> gSeen;
std::vector<WPARAM> gUserValues;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        gSeen.push_back(message);
    }
    if (message == WM_USER) {
        gSeen.push_back(WM_USER);
        gUserValues.push_back(wParam);
    }
    if (message == WM_PAINT) {
        // Fills the window with its GWLP_USERDATA colour.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HDC colour = CreateCompatibleDC(dc);
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrA(window, GWLP_USERDATA));
        HGDIOBJ previous = SelectObject(colour, bitmap);
        BitBlt(dc, 0, 0, 20, 20, colour, 0, 0, SRCCOPY);
        SelectObject(colour, previous);
        DeleteDC(colour);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            WNDCLASSEXA c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = recordingProc;
            c.lpszClassName = "QuarnLayerTest";
            return RegisterClassExA(&c) != 0;
        }();
        ASSERT_TRUE(registered);
        gSeen.clear();
        top = CreateWindowExA(0, "QuarnLayerTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                              nullptr, nullptr, nullptr);
        ASSERT_NE(top, nullptr);
        quarnPumpMessages(); // its first paint
        gUserValues.clear();
    }
    void TearDown() override { DestroyWindow(top); }

    HWND child(DWORD style, int x, int y, int size) {
        HWND w = CreateWindowExA(0, "QuarnLayerTest", "", WS_CHILD | WS_VISIBLE | style, x, y, size,
                                 size, top, nullptr, nullptr, nullptr);
        return w;
    }

    HWND top = nullptr;
};

TEST_F(WindowLayer, DestroyedHandlesAreRefused) {
    HWND w = child(0, 0, 0, 10);
    SetWindowLongPtrA(w, GWLP_USERDATA, 7);
    PostMessageA(w, WM_USER, 0, 0); // queued, then dropped with the window
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(PostMessageA(w, WM_USER, 0, 0));
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0);
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
    quarnPumpMessages();
    EXPECT_TRUE(gSeen.empty());
}

TEST_F(WindowLayer, MessagesPostedFromAnotherThreadArriveInOrder) {
    std::thread poster([this] {
        for (int i = 0; i < 100; ++i) {
            PostMessageA(top, WM_USER, WPARAM(i), 0);
        }
    });
    poster.join();
    EXPECT_EQ(quarnPumpMessages(), 100);
    ASSERT_EQ(gUserValues.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(gUserValues[i], WPARAM(i));
    }
}

// As on Windows, at most 10000 messages wait: a thread posting while nobody
// pumps cannot grow the queue without end.
TEST_F(WindowLayer, PostingStopsAtTenThousandWaitingMessages) {
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(PostMessageA(top, WM_USER, 0, 0)) << i;
    }
    EXPECT_FALSE(PostMessageA(top, WM_USER, 0, 0));
    EXPECT_EQ(quarnPumpMessages(), 10000);
    EXPECT_TRUE(PostMessageA(top, WM_USER, 0, 0));
    quarnPumpMessages();
}

TEST_F(WindowLayer, CaptureTakesThePointerEvenOutside) {
    HWND a = child(0, 0, 0, 10);
    HWND b = child(0, 20, 20, 10);
    SetCapture(a);
    EXPECT_EQ(GetCapture(), a);
    EXPECT_TRUE(quarnPostMouse(top, WM_MOUSEMOVE, 25, 25, MK_LBUTTON));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_EQ(LOWORD(msg.lParam), 25);
    ReleaseCapture();
    EXPECT_TRUE(quarnPostMouse(top, WM_MOUSEMOVE, 25, 25, 0));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    EXPECT_EQ(LOWORD(msg.lParam), 5);
}

TEST_F(WindowLayer, KeyStateHook) {
    EXPECT_EQ(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
    quarnSetKeyState(VK_MENU, true);
    EXPECT_NE(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
    quarnSetKeyState(VK_MENU, false);
}

// A WS_CLIPSIBLINGS window below a later sibling never paints over it; a
// window without the style, below another, paints over the overlap.
TEST_F(WindowLayer, ClipSiblingsKeepsTheUpperSiblingVisible) {
    auto filled = [](COLORREF colour) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 20);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                SetPixel(dc, x, y, colour);
            }
        }
        SelectObject(dc, previous);
        DeleteDC(dc);
        return bitmap;
    };
    HBITMAP red = filled(RGB(255, 0, 0));
    HBITMAP blue = filled(RGB(0, 0, 255));
    struct Case {
        DWORD lowerStyle;
        COLORREF overlap; // after the lower window alone repaints
    };
    for (const Case& c : {Case{WS_CLIPSIBLINGS, RGB(0, 0, 255)}, Case{0, RGB(255, 0, 0)}}) {
        HWND lower = child(c.lowerStyle, 0, 0, 20);
        HWND upper = child(0, 10, 10, 20);
        SetWindowLongPtrA(lower, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(red));
        SetWindowLongPtrA(upper, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(blue));
        quarnPumpMessages();
        EXPECT_EQ(quarnReadPixel(top, 15, 15), RGB(0, 0, 255));
        EXPECT_EQ(quarnReadPixel(top, 5, 5), RGB(255, 0, 0));
        InvalidateRect(lower, nullptr, FALSE);
        quarnPumpMessages();
        EXPECT_EQ(quarnReadPixel(top, 15, 15), c.overlap);
        DestroyWindow(lower);
        DestroyWindow(upper);
    }
    DeleteObject(red);
    DeleteObject(blue);
}

// A parent handle the layer does not know (the host's X11 window) stands for
// the host: its children share one surface, and a sibling created under
// GetParent lands beside them, as the about window does beside the panel.
TEST_F(WindowLayer, ForeignParentHoldsItsChildrenOnOneSurface) {
    HWND foreign = reinterpret_cast<HWND>(std::uintptr_t(0x2a00005));
    HWND panel = CreateWindowExA(0, "QuarnLayerTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 30, 20,
                                 foreign, nullptr, nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetParent(panel), foreign);
    HWND sibling = CreateWindowExA(0, "QuarnLayerTest", "", WS_CHILD | WS_VISIBLE, 10, 0, 30, 20,
                                   GetParent(panel), nullptr, nullptr, nullptr);
    EXPECT_EQ(GetParent(sibling), foreign);
    quarnPumpMessages();
    RECT r{};
    ASSERT_TRUE(GetClientRect(foreign, &r));
    EXPECT_EQ(r.right, 40); // grown to cover both children
    EXPECT_EQ(quarnReadPixel(sibling, 0, 0), quarnReadPixel(foreign, 10, 0));
    ASSERT_TRUE(DestroyWindow(foreign)); // the host's window goes, and its children with it
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_FALSE(IsWindow(sibling));
}

} // namespace

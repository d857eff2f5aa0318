#include "editor/AboutWindow.h"

#include "editor/BitmapFont.h"
#include "editor/BitmapSlots.h"
#include "editor/BitmapSource.h"
#include "editor/ControlLayout.h"
#include "editor/WindowClassNames.h"

#include <iterator>

#ifndef QUARN_VERSION_TEXT
#define QUARN_VERSION_TEXT "1.0.0"
#endif

namespace {

// __DATE__ is "Mmm dd yyyy": letters, digits and spaces, all in the font.
const char kProductLine[] = "Quarn " QUARN_VERSION_TEXT " built " __DATE__;

const ControlType& panelType() {
    return kControlTypes[kControlTypeMain];
}

} // namespace

const char* const kAboutLines[] = {
    kProductLine,
    "www.vunosk.example",
    "(C) 2026 Vunosk. All rights reserved.",
};
static_assert(std::size(kAboutLines) == kAboutLineCount, "three lines");

const int kAboutLineTops[] = {
    kControlTypes[kControlTypeMain].height - 50, // 74
    kControlTypes[kControlTypeMain].height - 30, // 94
    kControlTypes[kControlTypeMain].height - 10, // 114
};
static_assert(std::size(kAboutLineTops) == kAboutLineCount, "a top row per line");

LRESULT CALLBACK aboutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        BitmapSource(dc, gPanelBitmaps[kPanelAbout].handle)
            .copyTo(dc, 0, 0, panelType().width, panelType().height, 0, 0);
        for (int line = 0; line < kAboutLineCount; ++line) {
            drawTextCentred(0, kAboutLineTops[line], panelType().width, kGlyphHeight,
                            kAboutLines[line], kStripAboutFont, dc);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetWindowLongPtrA(window, GWLP_USERDATA, 1);
        return 0;
    case WM_LBUTTONUP:
        // The release of the click that opened the window finds the flag
        // still 0 and leaves it open; only a press inside arms it. Without
        // mouse capture, a press inside released outside leaves it armed.
        if (GetWindowLongPtrA(window, GWLP_USERDATA) == 1) {
            DestroyWindow(window);
        }
        return 0;
    case WM_ERASEBKGND:
    case WM_MOUSEMOVE:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void registerAboutClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_PARENTDC;
    windowClass.lpfnWndProc = aboutWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassAbout;
    RegisterClassExA(&windowClass);
}

HWND openAboutWindow(HWND panel, HINSTANCE instance) {
    HWND about = CreateWindowExA(0, kClassAbout, "", WS_CHILD, 0, 0, panelType().width,
                                 panelType().height, GetParent(panel), nullptr, instance, nullptr);
    if (about == nullptr) {
        return nullptr;
    }
    SetWindowLongPtrA(about, GWLP_USERDATA, 0);
    ShowWindow(about, SW_SHOWNORMAL);
    SetWindowPos(about, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow(about);
    return about;
}

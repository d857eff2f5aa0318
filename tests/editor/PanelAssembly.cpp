#include "PanelAssembly.h"

#include "EditorTestSupport.h"

#include "editor/BitmapFont.h"
#include "editor/BitmapSlots.h"
#include "editor/BitmapSource.h"
#include "editor/ControlLayout.h"
#include "editor/ReadoutBackground.h"

#include <map>

namespace {

// Per window: the frame shown (knob, slider) or the text shown (readout).
std::map<HWND, int> gFrames;
std::map<HWND, std::string> gTexts;

void paintFrame(HWND window, int type) {
    const ControlType& t = kControlTypes[type];
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    BitmapSource(dc, gStripBitmaps[t.bitmap].handle)
        .copyTo(dc, 0, 0, t.width, t.height, 0, t.height * gFrames[window]);
    EndPaint(window, &paint);
}

LRESULT CALLBACK knobProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        paintFrame(window, kControlTypeKnob);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK sliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        paintFrame(window, kControlTypeSlider);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK readoutProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        const ControlType& t = kControlTypes[kControlTypeReadout];
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        drawReadoutBackground(dc);
        drawTextCentred(0, 0, t.width, t.height, gTexts[window].c_str(), t.bitmap, dc);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK groupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* className(int type) {
    static const char* const kNames[kControlTypeCount] = {
        nullptr, "QuarnTestGroup", "QuarnTestKnob", "QuarnTestReadout", "QuarnTestSlider"};
    return kNames[type];
}

} // namespace

bool PanelAssembly::create() {
    static const bool registered = [] {
        const WNDPROC procs[kControlTypeCount] = {nullptr, groupProc, knobProc, readoutProc,
                                                  sliderProc};
        for (int type = 1; type < kControlTypeCount; ++type) {
            WNDCLASSEXA c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = procs[type];
            c.hInstance = resourceInstance();
            c.lpszClassName = className(type);
            RegisterClassExA(&c);
        }
        return true;
    }();
    (void)registered;
    if (!panel_.create()) {
        return false;
    }
    windows_[0] = panel_.panel();
    for (int k = 1; k < kControlCount; ++k) {
        const ControlDescriptor& d = kControlLayout[k];
        const ControlType& t = kControlTypes[d.type];
        windows_[k] = CreateWindowExA(0, className(d.type), kControlLabels[k], t.style, d.x, d.y,
                                      t.width, t.height, windows_[d.parent],
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(k)),
                                      resourceInstance(), nullptr);
        gFrames[windows_[k]] = 0;
        ShowWindow(windows_[k], SW_SHOWNORMAL);
    }
    for (int k = 1; k <= 7; ++k) {
        show(k, 0, kControlLabels[k]);
    }
    pumpMessages();
    return true;
}

void PanelAssembly::show(int control, int frame, const std::string& text) {
    if (kControlLayout[control].type == kControlTypeSlider) {
        gFrames[windows_[control]] = frame;
    } else {
        gFrames[windows_[control + 7]] = frame; // the group's knob: rows 8..14
        gTexts[windows_[control + 15]] = text;  // the group's readout: rows 16..22
    }
    InvalidateRect(windows_[control], nullptr, FALSE);
}

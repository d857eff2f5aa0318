// The 50 x 9 text under a knob: the readout background and its group's text
// (the label while idle, the value text during a gesture) centred in the
// readout face. A click on it does nothing.
#include "editor/BitmapFont.h"
#include "editor/ControlWindow.h"
#include "editor/ReadoutBackground.h"
#include "editor/WindowClasses.h"
#include "editor/siEffEditor.h"

LRESULT CALLBACK readoutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        siEffEditor* editor = editorOf(window);
        const int k = controlIndexOf(GetParent(window));
        if (editor == nullptr || k <= 0 || k >= kControlCount) {
            break;
        }
        const ControlType& type = controlTypeOf(window);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        drawReadoutBackground(dc);
        drawTextCentred(0, 0, type.width, type.height, editor->controls[k].text, type.bitmap, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_MOUSEMOVE:
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

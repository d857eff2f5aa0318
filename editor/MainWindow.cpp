// The panel: the background image, the about window on a click on its bare
// part, and the control events of the knobs and the slider turned into calls
// on the editor.
#include "editor/AboutWindow.h"
#include "editor/BitmapSlots.h"
#include "editor/BitmapSource.h"
#include "editor/ControlWindow.h"
#include "editor/EditorMessages.h"
#include "editor/WindowClasses.h"
#include "editor/siEffEditor.h"

namespace {

void handleControlEvent(HWND window, WPARAM control, LPARAM event) {
    siEffEditor* editor = editorOf(window);
    if (editor == nullptr || control >= static_cast<WPARAM>(kControlCount)) {
        return;
    }
    const int k = static_cast<int>(control);
    switch (event) {
    case kEventBeginEdit:
        editor->controlPressed(k);
        break;
    case kEventEndEdit:
        editor->controlReleased(k);
        break;
    case kEventClick:
        editor->controlClicked(k);
        break;
    case kEventValueChanged:
        editor->controlChanged(k);
        break;
    default:
        break;
    }
}

} // namespace

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        const ControlType& type = kControlTypes[kControlTypeMain];
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        BitmapSource(dc, gPanelBitmaps[kPanelBackground].handle)
            .copyTo(dc, 0, 0, type.width, type.height, 0, 0);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_MOUSEMOVE:
        return 0;
    case WM_LBUTTONDOWN:
        // Only the bare panel, not covered by a control, receives the press.
        openAboutWindow(window,
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)));
        return 0;
    case kMsgControlEvent:
        handleControlEvent(window, wParam, lParam);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

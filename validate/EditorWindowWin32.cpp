// The host's window on Windows: a real top-level window with a message pump
// on the thread that made it, as Windows hosts hand one to effEditOpen.
#include "validate/EditorWindow.h"

#include <windows.h>

namespace {

constexpr char kHostClass[] = "QuarnValidateHost";

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class Win32Window : public EditorWindow {
public:
    explicit Win32Window(HWND window) : window(window) {}
    ~Win32Window() override {
        DestroyWindow(window);
        pump();
    }
    void* handle() const override { return window; }
    void resize(int width, int height) override {
        RECT frame = {0, 0, width, height};
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    void pump() override {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

private:
    HWND window;
};

} // namespace

std::unique_ptr<EditorWindow> EditorWindow::create(std::string& why) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = hostProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kHostClass;
        registered = RegisterClassA(&windowClass) != 0;
    }
    HWND window = CreateWindowExA(0, kHostClass, "quarn-validate", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        why = "no display (a window cannot be made, Windows error " +
              std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    auto made = std::make_unique<Win32Window>(window);
    made->pump();
    return made;
}

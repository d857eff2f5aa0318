// The message queue: sent messages call the window procedure at once, posted
// ones wait in one process-wide queue until the user-interface thread pumps
// it. Paint messages are made up when the queue is empty and a window has an
// update region, so everything posted is handled before the repaint it causes.
#include "platform/winapi/layer.h"

#include <algorithm>
#include <atomic>

namespace quarn::winapi {

namespace {

std::atomic<bool> gKeyDown[256];

bool inRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return message >= filterMin && message <= filterMax;
}

} // namespace

void purgeMessages(HWND handle) {
    Layer& l = layer();
    std::lock_guard<std::recursive_mutex> lock(l.mutex);
    l.queue.erase(std::remove_if(l.queue.begin(), l.queue.end(),
                                 [handle](const MSG& m) { return m.hwnd == handle; }),
                  l.queue.end());
}

bool keyDown(int virtualKey) {
    return virtualKey >= 0 && virtualKey < 256 && gKeyDown[virtualKey].load();
}

void setKeyDown(int virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256) {
        gKeyDown[virtualKey].store(down);
    }
}

} // namespace quarn::winapi

using namespace quarn::winapi;

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(handle);
    if (w == nullptr || w->proc == nullptr) {
        return 0;
    }
    return w->proc(handle, message, wParam, lParam);
}

BOOL PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Layer& l = layer();
    std::lock_guard<std::recursive_mutex> lock(l.mutex);
    if (handle != nullptr && findWindow(handle) == nullptr) {
        return FALSE;
    }
    // Windows refuses posts beyond 10000 waiting messages; so does the layer,
    // so a thread posting while the user-interface thread does not pump
    // cannot grow the queue without end.
    constexpr std::size_t kQueueLimit = 10000;
    if (l.queue.size() >= kQueueLimit) {
        return FALSE;
    }
    l.queue.push_back(MSG{handle, message, wParam, lParam, 0, POINT{0, 0}});
    return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND handle, UINT filterMin, UINT filterMax, UINT removeMessage) {
    if (msg == nullptr) {
        return FALSE;
    }
    Layer& l = layer();
    {
        std::lock_guard<std::recursive_mutex> lock(l.mutex);
        for (auto it = l.queue.begin(); it != l.queue.end(); ++it) {
            if ((handle == nullptr || it->hwnd == handle) &&
                inRange(it->message, filterMin, filterMax)) {
                *msg = *it;
                if (removeMessage & PM_REMOVE) {
                    l.queue.erase(it);
                }
                return TRUE;
            }
        }
    }
    if (inRange(WM_PAINT, filterMin, filterMax)) {
        if (Window* target = findPaintTarget(handle)) {
            *msg = MSG{target->handle, WM_PAINT, 0, 0, 0, POINT{0, 0}};
            return TRUE;
        }
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* /*msg*/) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

HWND SetCapture(HWND handle) {
    Layer& l = layer();
    HWND previous = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(l.mutex);
        if (findWindow(handle) == nullptr) {
            return l.capture;
        }
        previous = l.capture;
        l.capture = handle;
    }
    if (previous != nullptr && previous != handle) {
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    }
    return previous;
}

BOOL ReleaseCapture() {
    Layer& l = layer();
    HWND previous = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(l.mutex);
        previous = l.capture;
        l.capture = nullptr;
    }
    if (previous != nullptr) {
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    Layer& l = layer();
    std::lock_guard<std::recursive_mutex> lock(l.mutex);
    return l.capture;
}

// The top bit (0x8000) is set while the key is down.
SHORT GetAsyncKeyState(int virtualKey) {
    return keyDown(virtualKey) ? static_cast<SHORT>(-32768) : static_cast<SHORT>(0);
}

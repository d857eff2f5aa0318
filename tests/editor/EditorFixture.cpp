#include "EditorFixture.h"

#include "WindowTestSupport.h"

#include "platform/winapi/testing.h"

#include <cstring>

namespace {

std::vector<RecordedRequest>* gRequests = nullptr;

intptr_t VSTCALL recordingHost(AEffect* /*effect*/, int32_t opcode, int32_t index,
                               intptr_t /*value*/, void* /*ptr*/, float opt) {
    if (gRequests != nullptr) {
        gRequests->push_back({opcode, index, opt});
    }
    return opcode == audioMasterVersion ? 2400 : 1;
}

// Control k's window origin in the host window's client area.
POINT originInHost(int k) {
    POINT p{0, 0};
    for (int c = k; c > 0; c = kControlLayout[c].parent) {
        p.x += kControlLayout[c].x;
        p.y += kControlLayout[c].y;
    }
    return p;
}

} // namespace

void EditorFixture::SetUp() {
    gRequests = &requests;
    effect = std::make_unique<siEffect>(recordingHost);
    host = createHostWindow();
    ASSERT_NE(host, nullptr);
    requests.clear();
}

void EditorFixture::TearDown() {
    effect.reset();
    DestroyWindow(host);
    pump();
    gRequests = nullptr;
    quarnSetKeyState(VK_MENU, false);
}

void EditorFixture::openEditor(HWND hostWindow) {
    ASSERT_TRUE(editor().open(hostWindow != nullptr ? hostWindow : host));
    pump();
}

void EditorFixture::pump() {
    quarnPumpMessages();
}

void EditorFixture::mouse(int k, UINT message, int x, int y, WPARAM keys) {
    const POINT origin = originInHost(k);
    quarnPostMouse(host, message, origin.x + x, origin.y + y, keys);
    pump();
}

void EditorFixture::drag(int k, int x0, int y0, int x1, int y1, WPARAM keys) {
    mouse(k, WM_LBUTTONDOWN, x0, y0, keys | MK_LBUTTON);
    mouse(k, WM_MOUSEMOVE, x1, y1, keys | MK_LBUTTON);
    mouse(k, WM_LBUTTONUP, x1, y1, keys);
}

std::string EditorFixture::display(int parameter) {
    char buffer[32] = {};
    effect->getParameterDisplay(parameter, buffer);
    return buffer;
}

std::vector<RecordedRequest> EditorFixture::requestsOf(int32_t opcode) const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : requests) {
        if (r.opcode == opcode) {
            found.push_back(r);
        }
    }
    return found;
}

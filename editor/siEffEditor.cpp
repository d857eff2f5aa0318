#include "editor/siEffEditor.h"

#include "editor/AboutWindow.h"
#include "editor/BitmapSlots.h"
#include "editor/ControlWindow.h"
#include "editor/EditorMessages.h"
#include "editor/WindowClasses.h"
#include "platform/ModuleInstance.h"

#include <cstring>

int gOpenCount = 0;
// The panel's size is the rectangle every host is given, for every instance.
ERect gEditorRect = {0, 0, kControlTypes[kControlTypeMain].height,
                     kControlTypes[kControlTypeMain].width};
int gAltToggled = 0;

namespace {

HINSTANCE moduleInstance() {
    return reinterpret_cast<HINSTANCE>(gModuleInstance);
}

void copyLabel(int control, char* text) {
    static_assert(kControlLabelSize <= kControlTextSize, "labels fit the readout text");
    std::memcpy(text, kControlLabels[control], kControlLabelSize);
    text[kControlLabelSize - 1] = '\0';
}

} // namespace

siEffEditor::siEffEditor(AudioEffectX* effect) : AEffEditor(effect) {
    updateFlag = false;
    knobMode = 0;
}

siEffEditor::~siEffEditor() {
    close();
}

// effEditGetRect, before or after open.
bool siEffEditor::getRect(ERect** rect) {
    *rect = &gEditorRect;
    return true;
}

// effEditOpen: a fresh panel in the host's window.
bool siEffEditor::open(void* hostWindow) {
    // A second open without a close would stack a second panel over the first
    // and count one editor twice.
    close();
    const ControlType& panel = kControlTypes[kControlTypeMain];
    panelParent = embedding.attach(hostWindow, panel.width, panel.height);
    if (panelParent == nullptr && hostWindow != nullptr) {
        // Linux without an X display: nothing to show the panel on.
        return false;
    }
    systemWindow = hostWindow;
    if (++gOpenCount == 1) {
        registerClasses(moduleInstance());
        loadBitmaps(moduleInstance());
    }
    createWindows(moduleInstance(), panelParent, SW_SHOWNORMAL);
    // Raised before the refresh: a parameter change from another thread from
    // here on posts its own refresh, and one made before has stored the value
    // the refresh reads.
    opened.store(true, std::memory_order_release);
    update();
    embedding.idle();
    return true;
}

// effEditIdle, some 15 to 50 times a second on the host's user-interface
// thread.
void siEffEditor::idle() {
    AEffEditor::idle();
    if (isOpen()) {
        embedding.idle();
    }
}

// effEditClose, and the editor's destruction: a close without an open
// changes nothing.
void siEffEditor::close() {
    if (!opened.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    // A gesture the host cut short by closing would leave the parameter marked
    // as under edit, and the host's automation of it ignored for good.
    if (heldControl >= 0) {
        if (gAltToggled == 1) {
            gAltToggled = 0;
            knobMode = knobMode != 0 ? 0 : 1;
        }
        controlReleased(heldControl);
    }
    destroyWindows();
    embedding.detach();
    if (gOpenCount > 0 && --gOpenCount == 0) {
        freeBitmaps();
    }
    systemWindow = nullptr;
    panelParent = nullptr;
}

void siEffEditor::destroyWindows() {
    // Hosts that keep their window after closing the editor (and reopen into
    // it) must not keep windows whose user data points at this editor. A host
    // that destroyed its window first has already taken them with it.
    HWND host = panelParent;
    if (host != nullptr) {
        for (HWND about = FindWindowExA(host, nullptr, kClassAbout, nullptr); about != nullptr;) {
            HWND next = FindWindowExA(host, about, kClassAbout, nullptr);
            DestroyWindow(about);
            about = next;
        }
    }
    HWND panel = controls[0].window.load();
    if (panel != nullptr && IsWindow(panel) && editorOf(panel) == this) {
        DestroyWindow(panel);
    }
    for (ControlState& control : controls) {
        control.window.store(nullptr);
    }
}

// Sent by open: every parameter control takes the frame of its value.
void siEffEditor::update() {
    for (int p = 0; p < kParameterControlCount; ++p) {
        SendMessageA(controls[kParameterControls[p]].window.load(), kMsgRefresh, 0, 0);
    }
}

bool siEffEditor::onKeyDown(VstKeyCode& /*key*/) {
    return true;
}

bool siEffEditor::onKeyUp(VstKeyCode& /*key*/) {
    return true;
}

// effSetEditKnobMode: the host's two circular modes (absolute and relative)
// both follow the mouse's angle; its linear mode 2 uses relative motion.
bool siEffEditor::setKnobMode(int mode) {
    knobMode = mode < 2 ? 1 : 0;
    return true;
}

void siEffEditor::parameterChanged(int index, float value) {
    if (index < 0 || index >= kParameterControlCount) {
        return;
    }
    ControlState& control = controls[kParameterControls[index]];
    control.value.store(value, std::memory_order_relaxed);
    if (isOpen()) {
        PostMessageA(control.window.load(), kMsgRefresh, 0, 0);
    }
}

void siEffEditor::controlPressed(int control) {
    const int parameter = kControlLayout[control].parameter;
    if (parameter < 0) {
        return;
    }
    owner()->getParameterDisplay(parameter, controls[control].text);
    heldControl = control;
    owner()->beginEdit(parameter);
}

void siEffEditor::controlChanged(int control) {
    const int parameter = kControlLayout[control].parameter;
    if (parameter < 0) {
        return;
    }
    owner()->setParameterAutomated(parameter, controls[control].value.load());
    owner()->getParameterDisplay(parameter, controls[control].text);
}

void siEffEditor::controlReleased(int control) {
    const int parameter = kControlLayout[control].parameter;
    if (parameter < 0) {
        return;
    }
    copyLabel(control, controls[control].text);
    heldControl = -1;
    owner()->endEdit(parameter);
}

void siEffEditor::controlClicked(int /*control*/) {}

// Once per process, on the first open; a class already registered stays in
// use.
void siEffEditor::registerClasses(HINSTANCE instance) {
    for (int row = 0; row < kWindowClassCount; ++row) {
        const WindowClassEntry& entry = kWindowClasses[row];
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_PARENTDC;
        windowClass.lpfnWndProc = entry.windowProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = row == 0 ? LoadIconA(instance, MAKEINTRESOURCEA(IDI_QUARN)) : nullptr;
        windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(entry.cursorId));
        windowClass.lpszClassName = entry.className;
        RegisterClassExA(&windowClass);
    }
    registerAboutClass(instance);
}

void siEffEditor::loadBitmaps(HINSTANCE instance) {
    for (BitmapSlot& slot : gStripBitmaps) {
        slot.handle = LoadBitmapA(instance, MAKEINTRESOURCEA(slot.resourceId));
    }
    for (BitmapSlot& slot : gPanelBitmaps) {
        slot.handle = LoadBitmapA(instance, MAKEINTRESOURCEA(slot.resourceId));
    }
}

void siEffEditor::freeBitmaps() {
    for (BitmapSlot& slot : gStripBitmaps) {
        DeleteObject(slot.handle);
        slot.handle = nullptr;
    }
    for (BitmapSlot& slot : gPanelBitmaps) {
        DeleteObject(slot.handle);
        slot.handle = nullptr;
    }
}

void siEffEditor::createWindows(HINSTANCE instance, HWND hostWindow, int showCommand) {
    const auto self = reinterpret_cast<LONG_PTR>(this);

    copyLabel(0, controls[0].text);
    const ControlType& panelType = kControlTypes[kControlLayout[0].type];
    HWND panel = CreateWindowExA(0, kWindowClasses[panelType.classIndex].className,
                                 controls[0].text, panelType.style, 0, 0, panelType.width,
                                 panelType.height, hostWindow, nullptr, instance, nullptr);
    controls[0].window.store(panel);
    SetWindowLongPtrA(panel, GWLP_USERDATA, self);

    for (int p = 0; p < kParameterControlCount; ++p) {
        kControlLayout[kParameterControls[p]].parameter = p;
    }

    // Parents precede their children in the table.
    for (int k = 1; k < kControlCount; ++k) {
        const ControlDescriptor& d = kControlLayout[k];
        const ControlType& type = kControlTypes[d.type];
        ControlState& control = controls[k];
        control.frame = 0;
        if (d.parameter != -1) {
            control.value.store(owner()->getParameter(d.parameter));
        }
        copyLabel(k, control.text);
        HWND window =
            CreateWindowExA(0, kWindowClasses[type.classIndex].className, control.text, type.style,
                            d.x, d.y, type.width, type.height, controls[d.parent].window.load(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(k)), instance, nullptr);
        control.window.store(window);
        SetWindowLongPtrA(window, GWLP_USERDATA, self);
        SetPropA(window, kTypeProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(d.type)));
        ShowWindow(window, showCommand);
    }

    ShowWindow(panel, showCommand);
    UpdateWindow(panel);
}

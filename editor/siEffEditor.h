// The plug-in's own editor: a fixed 207 x 124 panel of child windows in the
// host's window. One per effect, created by the effect's constructor and
// deleted with it. The host's editor requests (rectangle, open, close, idle,
// keys, knob mode) arrive on its user-interface thread, which also pumps the
// panel's window messages; parameterChanged may come from any thread.
#pragma once

#include "editor/ControlLayout.h"
#include "editor/ControlState.h"
#include "platform/embed/EmbeddedPanel.h"
#include "platform/winapi/winapi.h"
#include "plugin/AEffEditor.h"
#include "plugin/AudioEffect.h"

#include <atomic>
#include <cstdint>

class siEffEditor : public AEffEditor {
public:
    explicit siEffEditor(AudioEffectX* effect);
    // Closes an editor the host left open, so no window outlives the editor
    // its user data points at.
    ~siEffEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* hostWindow) override;
    void close() override;
    // Besides the inherited update request: input, queued window messages and
    // painted changes of the panel where the host relies on its idle calls
    // for them (the X11 window on Linux).
    void idle() override;
    void update() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;
    bool setKnobMode(int mode) override;

    // Called by the effect's setParameter after the value is applied, on any
    // thread: stores the value and, while the panel is open, posts a refresh
    // to the parameter's control. Never paints and never waits.
    void parameterChanged(int index, float value);

    // The panel's four reactions to control events (user-interface thread).
    void controlPressed(int control);
    void controlChanged(int control);
    void controlReleased(int control);
    void controlClicked(int control);

    // Process-wide: the classes stay registered for the process's life, the
    // bitmaps are shared by every editor (user-interface thread).
    static void registerClasses(HINSTANCE instance);
    static void loadBitmaps(HINSTANCE instance);
    static void freeBitmaps();
    void createWindows(HINSTANCE instance, HWND hostWindow, int showCommand);

    bool isOpen() const { return opened.load(std::memory_order_acquire); }

    ControlState controls[kControlCount];
    // 1: the knob follows the mouse's angle around its centre; 0: relative
    // motion. User-interface thread only.
    std::int32_t knobMode = 0;

private:
    AudioEffectX* owner() const { return static_cast<AudioEffectX*>(effect); }
    // Destroys the panel and any about window over it that still exist.
    void destroyWindows();

    // The window the panel lives in, inside the host's window (the host's
    // window itself on Windows).
    EmbeddedPanel embedding;
    HWND panelParent = nullptr;
    // Raised at the end of open, cleared by close; read by parameterChanged.
    std::atomic<bool> opened{false};
    // The control between a press and its release (-1: none), so a close in
    // the middle of a gesture still ends it. User-interface thread only.
    int heldControl = -1;
};

// Process-wide, shared by every editor of the module (user-interface thread).
extern int gOpenCount;
extern ERect gEditorRect;
// 1 between a knob press that flipped knobMode because Alt was held and the
// next knob release.
extern int gAltToggled;

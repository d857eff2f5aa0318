// Base class of an effect's own editor window. The effect's dispatcher
// forwards the host's editor requests here; they all arrive on the host's
// user-interface thread.
#pragma once

#include "plugin/vst_types.h"

class AudioEffect;

class AEffEditor {
public:
    // Registers the editor with its effect, which raises effFlagsHasEditor.
    explicit AEffEditor(AudioEffect* effect);
    virtual ~AEffEditor() = default;

    // effEditGetRect: where the editor's rectangle is; 0 when unknown.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // effEditOpen: the host's window to live in.
    virtual bool open(void* hostWindow) {
        systemWindow = hostWindow;
        return false;
    }
    // effEditClose.
    virtual void close() { systemWindow = nullptr; }
    // effEditIdle: the host's periodic call on its user-interface thread.
    virtual void idle() {
        if (updateFlag) {
            updateFlag = false;
            update();
        }
    }
    virtual void update() {}
    virtual void postUpdate() { updateFlag = true; }
    // effEditKeyDown / effEditKeyUp: true when the editor used the key.
    virtual bool onKeyDown(VstKeyCode& /*key*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*key*/) { return false; }
    // effSetEditKnobMode: 0 circular, 1 relative circular, 2 linear.
    virtual bool setKnobMode(int /*mode*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    bool updateFlag = false;
};

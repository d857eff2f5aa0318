// The module's single export. A host calls it once per new instance.
#include <new>

#include "plugin/siEffect.h"

#if defined(_WIN32)
// Exported undecorated as both "VSTPluginMain" and "main" by quarn.def.
#define QUARN_EXPORT
#else
#define QUARN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" QUARN_EXPORT AEffect* VSTCALL VSTPluginMain(audioMasterCallback host) {
    // A host that cannot say which interface version it speaks is unusable.
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    siEffect* effect = new (std::nothrow) siEffect(host);
    if (effect == nullptr) {
        return nullptr;
    }
    if (!effect->hasPrograms()) {
        // Without its programs the effect has nowhere to keep its values.
        delete effect;
        return nullptr;
    }
    return effect->getAeffect();
}

#if !defined(_WIN32)
// Older hosts look for "main". A C++ function cannot carry that name, so a
// second entry takes it as its assembler name.
extern "C" QUARN_EXPORT AEffect* quarnMainEntry(audioMasterCallback host) __asm__("main");
extern "C" AEffect* quarnMainEntry(audioMasterCallback host) {
    return VSTPluginMain(host);
}
#endif

// The shared object's one export, lv2_descriptor, and the plug-in's functions
// as the host calls them. Each forwards to the instance (Lv2Plugin.h says on
// which thread each arrives).
#include <cstring>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include "lv2/Lv2Plugin.h"
#include "lv2/Lv2Uris.h"

namespace {

Lv2Plugin& plugin(LV2_Handle instance) {
    return *static_cast<Lv2Plugin*>(instance);
}

// Instantiation class (the host's loading thread), as are activate,
// deactivate, cleanup and restore.
LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate,
                       const char* /*bundlePath*/, const LV2_Feature* const* features) {
    return Lv2Plugin::create(sampleRate, features);
}

// Audio class: before run, on the audio thread or while inactive.
void connectPort(LV2_Handle instance, uint32_t port, void* data) {
    plugin(instance).connect(port, data);
}

void activate(LV2_Handle instance) {
    plugin(instance).activate();
}

// Audio class: the host's audio thread, one call per block.
void run(LV2_Handle instance, uint32_t frames) {
    plugin(instance).run(frames);
}

void deactivate(LV2_Handle /*instance*/) {}

void cleanup(LV2_Handle instance) {
    delete static_cast<Lv2Plugin*>(instance);
}

// Any thread, also while run is running (it reads atomics only).
LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t /*flags*/, const LV2_Feature* const* /*features*/) {
    return plugin(instance).save(store, handle);
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, uint32_t /*flags*/,
                         const LV2_Feature* const* /*features*/) {
    return plugin(instance).restore(retrieve, handle);
}

const LV2_State_Interface kStateInterface = {save, restore};

// Host's discovery class: the interfaces the plug-in offers beyond the core.
const void* extensionData(const char* uri) {
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptor = {kPluginUri, instantiate, connectPort, activate,
                                    run,        deactivate,  cleanup,     extensionData};

} // namespace

// Host's discovery class: one plug-in in this bundle.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}

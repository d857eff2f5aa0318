// The plug-in's state beyond its ports: the last MIDI note of "midi note" mode
// and the last tempo the host reported. The ports hold the eight parameters;
// the host saves those itself. Without these two a project reopened in a host
// that does not play the note again (or has no transport) would come back
// with another delay time.
//
//   <https://vunosk.example/plugins/quarn#note>   atom:Int, MIDI note 0..127
//   <https://vunosk.example/plugins/quarn#tempo>  atom:Float, beats per minute
#include <cmath>
#include <cstring>

#include <lv2/atom/atom.h>

#include "lv2/Lv2Plugin.h"

namespace {

constexpr double kHighestNote = 127.0;

// A saved value as a double, when it has one of the number types.
bool savedNumber(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, LV2_URID key,
                 const NumberTypes& types, double& value) {
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    const void* data = retrieve(handle, key, &size, &type, &flags);
    if (data == nullptr || size > UINT32_MAX) {
        return false;
    }
    // Rebuilt as an atom header followed by its body, for the one reader of
    // number atoms.
    struct {
        LV2_Atom atom;
        unsigned char body[8];
    } atom{};
    atom.atom.size = static_cast<uint32_t>(size);
    atom.atom.type = type;
    std::memcpy(atom.body, data, size < sizeof atom.body ? size : sizeof atom.body);
    return readNumber(&atom.atom, types, value);
}

} // namespace

// Host's thread of choice, possibly during run: reads what run last applied.
LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (!mapped) {
        return LV2_STATE_ERR_NO_FEATURE;
    }
    const auto note = static_cast<int32_t>(currentNote.load(std::memory_order_relaxed));
    const float tempo = currentTempo.load(std::memory_order_relaxed);
    const uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    const LV2_State_Status noteStatus =
        store(handle, urids.stateNote, &note, sizeof note, urids.numbers.atomInt, flags);
    const LV2_State_Status tempoStatus =
        store(handle, urids.stateTempo, &tempo, sizeof tempo, urids.numbers.atomFloat, flags);
    return noteStatus != LV2_STATE_SUCCESS ? noteStatus : tempoStatus;
}

// Host's instantiation class. Values that are missing, of another type or out
// of range keep the current ones; the next run applies them to the engine.
LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (!mapped) {
        return LV2_STATE_ERR_NO_FEATURE;
    }
    float note = currentNote.load(std::memory_order_relaxed);
    float tempo = currentTempo.load(std::memory_order_relaxed);
    double value = 0.0;
    if (savedNumber(retrieve, handle, urids.stateNote, urids.numbers, value) && value >= 0.0 &&
        value <= kHighestNote) {
        note = static_cast<float>(std::nearbyint(value));
    }
    if (savedNumber(retrieve, handle, urids.stateTempo, urids.numbers, value) &&
        std::isfinite(static_cast<float>(value)) && value > 0.0) {
        tempo = static_cast<float>(value);
    }
    restoredNote.store(note, std::memory_order_relaxed);
    restoredTempo.store(tempo, std::memory_order_relaxed);
    currentNote.store(note, std::memory_order_relaxed);
    currentTempo.store(tempo, std::memory_order_relaxed);
    restorePending.store(true, std::memory_order_release);
    return LV2_STATE_SUCCESS;
}

// MIDI events and the host's tempo.
#include <algorithm>
#include <cmath>

#include "plugin/siEffect.h"

namespace {

constexpr int kNoteOn = 0x9;
constexpr int kProgramChange = 0xC;

// Ascending signed frame offsets; null entries (a broken host list) go last.
bool earlierEvent(const VstEvent* a, const VstEvent* b) {
    if (a == nullptr || b == nullptr) {
        return a != nullptr && b == nullptr;
    }
    return a->deltaFrames < b->deltaFrames;
}

} // namespace

// Normally on the audio thread, before the block the events belong to. Every
// event takes effect now; the frame offsets only order them.
int32_t siEffect::processEvents(VstEvents* events) {
    if (suspended.load(std::memory_order_acquire)) {
        return 0;
    }
    if (events == nullptr || events->numEvents < 0) {
        return 1;
    }
    EffectLockGuard guard(lock);
    // Sorted in place on the host's own array: no allocation on this path.
    VstEvent** list = events->events;
    std::sort(list, list + events->numEvents, earlierEvent);
    for (int32_t i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (event == nullptr || event->type != kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const int kind = static_cast<unsigned char>(midi->midiData[0]) >> 4;
        const int data1 = static_cast<unsigned char>(midi->midiData[1]);
        const int data2 = static_cast<unsigned char>(midi->midiData[2]);
        if (kind == kNoteOn && data2 > 0) {
            // Only the "midi note" mode remembers the note.
            if (engine.mode == kMidiNoteMode) {
                engine.note = static_cast<float>(data1);
                engine.setDelay(engine.delayValue);
                publishShownValues();
            }
        } else if (kind == kProgramChange) {
            // Re-enters the lock eight times through applyParameter.
            setProgram(data1);
        }
    }
    return 1;
}

// Before the lock: the only host call on the audio path.
VstTimeInfo* siEffect::fetchTempo() {
    return getTimeInfo(kVstTempoValid);
}

// Under the lock, in the same span as the block's kernel run. The record's
// flags are not consulted; a tempo that is not a positive finite number is
// treated like no answer.
void siEffect::applyTempo(const VstTimeInfo& timeInfo) {
    const float tempo = static_cast<float>(timeInfo.tempo);
    if (!std::isfinite(tempo) || !(tempo > 0.0f) || tempo == engine.tempo) {
        return;
    }
    engine.tempo = tempo;
    engine.setDelay(engine.delayValue);
    publishShownValues();
}

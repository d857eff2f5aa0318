#include "validate/EventList.h"

#include "host/MidiEvent.h"

#include <cstring>

EventList::EventList() {
    list.resize(sizeof(VstEvents) + sizeof(VstEvent*) * (kCapacity + sysex.size()));
    order.reserve(kCapacity + sysex.size());
    sysexBytes.fill(0);
    sysexBytes[0] = static_cast<char>(0xF0);
    sysexBytes[sysexBytes.size() - 1] = static_cast<char>(0xF7);
}

void EventList::clear() {
    midiCount = 0;
    sysexCount = 0;
    order.clear();
}

void EventList::addMidi(int32_t deltaFrames, unsigned char status, unsigned char data1,
                        unsigned char data2) {
    if (midiCount == midi.size()) {
        return;
    }
    VstMidiEvent& event = midi[midiCount++];
    event = makeMidiEvent(deltaFrames, status, data1, data2);
    order.push_back(reinterpret_cast<VstEvent*>(&event));
}

void EventList::addSysex(int32_t deltaFrames) {
    if (sysexCount == sysex.size()) {
        return;
    }
    VstSysexEvent& event = sysex[sysexCount++];
    event = VstSysexEvent{};
    event.type = kVstSysExType;
    event.byteSize = sizeof(VstSysexEvent) - 2 * sizeof(int32_t);
    event.deltaFrames = deltaFrames;
    event.dumpBytes = static_cast<int32_t>(sysexBytes.size());
    event.sysexDump = sysexBytes.data();
    order.push_back(reinterpret_cast<VstEvent*>(&event));
}

VstEvents* EventList::events() {
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = static_cast<int32_t>(order.size());
    events->reserved = 0;
    std::memcpy(events->events, order.data(), order.size() * sizeof(VstEvent*));
    return events;
}

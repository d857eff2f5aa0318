// A short MIDI message as the VST 2 event record a host hands to
// effProcessEvents: 32 bytes, the three message bytes, everything else 0.
#pragma once

#include <cstdint>

#include "plugin/vst_types.h"

inline VstMidiEvent makeMidiEvent(int32_t deltaFrames, int status, int data1, int data2) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

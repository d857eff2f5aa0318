// An event list a host hands to effProcessEvents, kept in fixed storage so
// filling it on the audio thread allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "plugin/vst_types.h"

class EventList {
public:
    static constexpr int kCapacity = 64;
    EventList();
    void clear();
    // Ignored once the list is full.
    void addMidi(int32_t deltaFrames, unsigned char status, unsigned char data1,
                 unsigned char data2);
    void addSysex(int32_t deltaFrames);
    // The list in the host's layout, valid until the next change.
    VstEvents* events();
    int count() const { return static_cast<int>(order.size()); }

private:
    std::array<VstMidiEvent, kCapacity> midi{};
    std::array<VstSysexEvent, 8> sysex{};
    std::array<char, 16> sysexBytes{};
    size_t midiCount = 0;
    size_t sysexCount = 0;
    std::vector<VstEvent*> order; // reserved once, never grown past kCapacity
    std::vector<unsigned char> list;
};

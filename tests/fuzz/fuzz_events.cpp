// Event lists given to effProcessEvents: counts (negative ones too), types,
// byte sizes, frame offsets, flags, MIDI bytes, sysex dumps of any length,
// holes in the pointer array; each list followed by a block of audio. Every
// event sits in memory of exactly its record's size.
#include "tests/fuzz/FuzzPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto plugin = fuzzInstance();
    FuzzReader input(data, size);
    const uint8_t setup = input.byte();
    const int32_t frames = 1 + input.take<uint16_t>() % 1024;
    if (setup & 1) {
        plugin->setParameter(7, static_cast<float>(setup >> 5) / 4.0f); // a mode, for notes
    }
    std::vector<std::vector<unsigned char>> storage;
    std::vector<std::vector<char>> dumps;
    std::vector<VstEvent*> pointers;
    while (!input.empty() && pointers.size() < 256) {
        const uint8_t kind = input.byte();
        if (kind % 16 == 15) {
            pointers.push_back(nullptr); // a hole in the list
            continue;
        }
        const bool sysex = kind % 4 == 1;
        storage.emplace_back(sysex ? sizeof(VstSysexEvent) : sizeof(VstMidiEvent));
        unsigned char* record = storage.back().data();
        if (sysex) {
            VstSysexEvent event{};
            event.type = kVstSysExType;
            event.byteSize = input.take<int32_t>();
            event.deltaFrames = input.take<int32_t>() % (2 * frames + 1);
            event.flags = input.take<int32_t>();
            const int32_t length = input.take<int8_t>();
            dumps.emplace_back(static_cast<size_t>(length > 0 ? length : 0));
            for (char& byte : dumps.back()) {
                byte = static_cast<char>(input.byte());
            }
            event.dumpBytes = length;
            event.sysexDump = dumps.back().empty() ? nullptr : dumps.back().data();
            std::memcpy(record, &event, sizeof(event));
        } else {
            VstMidiEvent event{};
            event.type = kind % 4 == 0 ? kVstMidiType : input.take<int32_t>();
            event.byteSize = kind & 0x40 ? input.take<int32_t>() : int32_t(sizeof(VstMidiEvent));
            const int32_t offset = input.take<int32_t>();
            event.deltaFrames = kind & 0x80 ? offset : offset % frames;
            event.flags = input.take<uint8_t>();
            for (char& byte : event.midiData) {
                byte = static_cast<char>(input.byte());
            }
            event.detune = static_cast<char>(input.byte());
            std::memcpy(record, &event, sizeof(event));
        }
        pointers.push_back(reinterpret_cast<VstEvent*>(record));
    }
    // The list with exactly as many slots as it holds (at least the two the
    // record declares).
    std::vector<unsigned char> list(sizeof(VstEvents) +
                                    sizeof(VstEvent*) * std::max<size_t>(pointers.size(), 2));
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    events->numEvents = static_cast<int32_t>(pointers.size());
    if (setup & 2) {
        events->numEvents = -static_cast<int32_t>(pointers.size()) - 1;
    }
    if (!pointers.empty()) {
        std::memcpy(events->events, pointers.data(), pointers.size() * sizeof(VstEvent*));
    }
    if (setup & 4) {
        plugin->suspend();
        plugin->processEvents(events);
        plugin->resume();
    } else {
        plugin->processEvents(events);
    }
    processAndCheck(*plugin, frames, true);
    // Back to the start: program 0 in its first mode.
    plugin->setProgram(0);
    plugin->setParameter(7, 0.0f);
    return 0;
}

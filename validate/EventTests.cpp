// Event lists as hosts send them before a block: notes, program changes,
// controllers, pitch bend, sysex-typed events, empty lists, offsets across
// the whole block, unsorted lists.
#include "validate/AudioChecks.h"
#include "validate/EventList.h"
#include "validate/TestList.h"

namespace {

// One list of each kind the field sends, for a block of `frames`.
void buildList(Session& session, EventList& list, int kind, int32_t frames) {
    list.clear();
    auto offset = [&] { return session.uniformInt(0, frames - 1); };
    const auto note = [&] { return static_cast<unsigned char>(session.uniformInt(0, 127)); };
    const auto channel = [&] { return static_cast<unsigned char>(session.uniformInt(0, 15)); };
    switch (kind % 7) {
    case 0: // empty list
        break;
    case 1: // chords on and off
        for (int i = 0; i < 8; ++i) {
            list.addMidi(offset(), 0x90 | channel(), note(), 100);
            list.addMidi(offset(), 0x80 | channel(), note(), 0);
        }
        break;
    case 2: // program changes, in range and beyond it
        list.addMidi(offset(), 0xC0 | channel(), static_cast<unsigned char>(kind % 128), 0);
        list.addMidi(offset(), 0xC0, 127, 0);
        break;
    case 3: // controllers, pitch bend, aftertouch, all notes off
        list.addMidi(offset(), 0xB0 | channel(), 1, note());
        list.addMidi(offset(), 0xE0 | channel(), note(), note());
        list.addMidi(offset(), 0xD0 | channel(), note(), 0);
        list.addMidi(offset(), 0xB0, 123, 0);
        break;
    case 4: // sysex-typed events among notes
        list.addSysex(offset());
        list.addMidi(offset(), 0x90, note(), 1);
        list.addSysex(0);
        break;
    case 5: // a full list, unsorted, velocity-0 note-ons
        for (int i = 0; i < EventList::kCapacity - 4; ++i) {
            list.addMidi(frames - 1 - (i % frames), 0x90 | channel(), note(),
                         static_cast<unsigned char>(i % 2 == 0 ? 0 : 64));
        }
        break;
    default: // bytes that are not status bytes, and a running-status note
        list.addMidi(offset(), 0x45, 0x7f, 0x7f);
        list.addMidi(offset(), 0xF8, 0, 0);
        list.addMidi(offset(), 0xFF, 0xFF, 0xFF);
        break;
    }
}

void midiEvents(Session& session) {
    auto plugin = session.instance(true, 44100.0f, 256);
    const AEffect& record = *plugin->effect();
    constexpr int32_t kBlock = 256;
    ChannelBuffers in(record.numInputs, kBlock);
    ChannelBuffers out(record.numOutputs, kBlock);
    EventList list;
    plugin->resume();
    const int lists = session.scaled(70, 700);
    for (int i = 0; i < lists; ++i) {
        buildList(session, list, i, kBlock);
        plugin->processEvents(list.events());
        fillSignal(in, kBlock, session.random());
        session.process(*plugin, in, out, kBlock);
        checkOutput(out, kBlock, "after event list " + std::to_string(i));
    }
    plugin->suspend();
    // Events while suspended are legal too (hosts send them at any time).
    buildList(session, list, 1, kBlock);
    plugin->processEvents(list.events());
}

} // namespace

void addEventTests(std::vector<TestCase>& tests) {
    tests.push_back({"midi", 3, midiEvents});
}

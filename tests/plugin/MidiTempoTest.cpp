// MIDI events and the host's tempo, heard in the module's output.
#include <cmath>

#include "tests/plugin/EchoProbe.h"

namespace {

using MidiTempoTest = ModuleTest;

constexpr float kMidiNoteMode = 1.0f;
constexpr float kTempo11Mode = 0.5f;

// One period of the note's pitch at the sample rate, Delay 0.5 (no detune).
double notePeriod(int note, double sampleRate) {
    return sampleRate / (440.0 * std::pow(2.0, (note - 69) / 12.0));
}

std::unique_ptr<PluginInstance> makeEchoInstance(ModuleTest& /*fixture*/,
                                                 std::unique_ptr<PluginInstance> instance,
                                                 float mode, float delay = 0.5f) {
    setEchoSettings(*instance, delay, mode);
    settleAndReset(*instance);
    return instance;
}

TEST_F(MidiTempoTest, LatestNoteOnInFrameOrderSetsTheNote) {
    auto instance = makeEchoInstance(*this, makeRunning(), kMidiNoteMode);
    EventList list({midiEvent(100, 0x90, 72, 100), midiEvent(10, 0x90, 60, 100)});
    EXPECT_EQ(instance->processEvents(list.header()), 1);
    EXPECT_EQ(list.at(0)->deltaFrames, 10); // the host's array, reordered
    EXPECT_EQ(list.at(1)->deltaFrames, 100);
    EXPECT_NEAR(echoCentre(impulseResponse(*instance, 400)), notePeriod(72, 44100), 0.05);
}

TEST_F(MidiTempoTest, EventsThatChangeNothing) {
    auto instance = makeEchoInstance(*this, makeRunning(), kMidiNoteMode);
    EventList list({midiEvent(0, 0x90, 72, 0),   // note-on with velocity 0
                    midiEvent(1, 0x80, 72, 64),  // note-off
                    midiEvent(2, 0xB0, 7, 100),  // controller
                    midiEvent(3, 0xE0, 0, 64)}); // pitch bend
    EXPECT_EQ(instance->processEvents(list.header()), 1);
    EXPECT_NEAR(echoCentre(impulseResponse(*instance, 400)), 168.56, 0.05); // note 60 still
}

TEST_F(MidiTempoTest, NoteOnOutsideMidiNoteModeIsNotRemembered) {
    auto instance = makeRunning();
    instance->setParameter(7, kTempo11Mode);
    instance->sendMidi({{0, 0x90, 72, 100}});
    auto probe = makeEchoInstance(*this, std::move(instance), kMidiNoteMode);
    EXPECT_NEAR(echoCentre(impulseResponse(*probe, 400)), 168.56, 0.05);
}

TEST_F(MidiTempoTest, OtherEventTypesAreSortedButSkipped) {
    auto instance = makeEchoInstance(*this, makeRunning(), kMidiNoteMode);
    EventList list({midiEvent(50, 0x90, 84, 100, kVstSysExType), midiEvent(5, 0x90, 72, 100)});
    EXPECT_EQ(instance->processEvents(list.header()), 1);
    EXPECT_EQ(list.at(0)->type, kVstMidiType);
    EXPECT_NEAR(echoCentre(impulseResponse(*instance, 400)), notePeriod(72, 44100), 0.05);
}

TEST_F(MidiTempoTest, BrokenAndEmptyListsAndSuspension) {
    auto instance = makeEchoInstance(*this, makeRunning(), kMidiNoteMode);
    EXPECT_EQ(instance->processEvents(nullptr), 1);
    EventList empty({});
    EXPECT_EQ(instance->processEvents(empty.header()), 1);
    EventList negative({midiEvent(0, 0x90, 72, 100)});
    negative.header()->numEvents = -3;
    EXPECT_EQ(instance->processEvents(negative.header()), 1);
    EventList withHole({midiEvent(9, 0xC0, 2, 0), midiEvent(3, 0x90, 72, 100)});
    withHole.header()->events[0] = nullptr;
    EXPECT_EQ(instance->processEvents(withHole.header()), 1);
    EXPECT_EQ(instance->program(), 0);
    EXPECT_NEAR(echoCentre(impulseResponse(*instance, 400)), notePeriod(72, 44100), 0.05);

    instance->suspend();
    EXPECT_EQ(instance->sendMidi({{0, 0x90, 60, 100}, {0, 0xC0, 4, 0}}), 0);
    instance->resume();
    EXPECT_EQ(instance->program(), 0);
    EXPECT_NEAR(echoCentre(impulseResponse(*instance, 400)), notePeriod(72, 44100), 0.05);
}

TEST_F(MidiTempoTest, MidiNoteEchoesAtOnePeriodOfThePitch) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        auto instance = makeInstance();
        instance->setSampleRate(static_cast<float>(rate));
        instance->resume();
        auto probe = makeEchoInstance(*this, std::move(instance), kMidiNoteMode);
        for (int note = 36; note <= 96; ++note) {
            probe->sendMidi({{0, 0x90, static_cast<unsigned char>(note), 100}});
            probe->suspend(); // silent lines for each note
            probe->resume();
            const double expected = notePeriod(note, rate);
            const auto frames = static_cast<int32_t>(expected) + 16;
            EXPECT_NEAR(echoCentre(impulseResponse(*probe, frames)), expected, 0.05)
                << "note " << note << " at " << rate << " Hz";
        }
    }
}

TEST_F(MidiTempoTest, NoteSixtyNineIsFourHundredFortyHertz) {
    auto instance = makeEchoInstance(*this, makeRunning(), kMidiNoteMode);
    instance->sendMidi({{0, 0x90, 69, 100}});
    EXPECT_NEAR(echoCentre(impulseResponse(*instance, 300)), 100.227, 0.05);
}

TEST_F(MidiTempoTest, TempoModesAskTheHostOncePerBlock) {
    const struct {
        float mode;
        size_t requests;
    } cases[] = {{0.0f, 0}, {0.25f, 3}, {0.5f, 3}, {0.75f, 3}, {1.0f, 0}};
    for (const auto& c : cases) {
        auto instance = makeRunning();
        instance->setParameter(7, c.mode);
        instance->host().clearRequests();
        Stereo block(128);
        for (int i = 0; i < 3; ++i) {
            instance->processReplacing(block.ptrs(), block.ptrs(), block.frames());
        }
        EXPECT_EQ(instance->host().count(audioMasterGetTime), c.requests) << "mode " << c.mode;
        for (const HostRequest& request : instance->host().requests()) {
            EXPECT_EQ(request.value, kVstTempoValid);
        }
    }
}

TEST_F(MidiTempoTest, NullTimeInfoKeepsTheTempo) {
    // 126 BPM from construction: a half-beat at Delay 0.5 is 10500 samples.
    auto instance = makeEchoInstance(*this, makeRunning(), kTempo11Mode);
    EXPECT_NEAR(echoCentre(impulseResponse(*instance, 11000)), 10500.0, 0.05);
}

TEST_F(MidiTempoTest, NewTempoMovesTheEchoFromTheNextBlock) {
    auto instance = makeRunning();
    instance->host().setTempo(120.0);
    auto probe = makeEchoInstance(*this, std::move(instance), kTempo11Mode);
    probe->suspend();
    probe->resume();
    EXPECT_NEAR(echoCentre(impulseResponse(*probe, 11500)), 11025.0, 0.05);
    probe->host().setTempo(90.0);
    probe->suspend();
    probe->resume();
    EXPECT_NEAR(echoCentre(impulseResponse(*probe, 15000)), 14700.0, 0.05);
    // A tempo that is not a positive number counts as no answer.
    probe->host().setTempo(0.0);
    probe->suspend();
    probe->resume();
    EXPECT_NEAR(echoCentre(impulseResponse(*probe, 15000)), 14700.0, 0.05);
}

} // namespace

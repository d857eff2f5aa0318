// Loads the built module once per test program and makes instances of it,
// the way a host does: through the exported entry point and the record only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/MidiEvent.h"
#include "host/PluginHost.h"

// The module built beside the test program, or the one QUARN_MODULE names.
inline std::string modulePath() {
    const char* chosen = std::getenv("QUARN_MODULE");
    return chosen != nullptr && chosen[0] != '\0' ? chosen
                                                  : executableDirectory() + QUARN_MODULE_FILE;
}

class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        module = PluginModule::load(modulePath(), error).release();
        ASSERT_NE(module, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete module;
        module = nullptr;
    }

    // A new instance, as a host creates one.
    std::unique_ptr<PluginInstance> makeInstance(void (*prepare)(HostState&) = nullptr) {
        std::string error;
        auto instance = PluginInstance::create(*module, error, prepare);
        expectCreated(instance, error);
        return instance;
    }
    // A new instance, opened and resumed at 44100 Hz.
    std::unique_ptr<PluginInstance> makeRunning() {
        auto instance = makeInstance();
        instance->open();
        instance->setSampleRate(44100.0f);
        instance->setBlockSize(512);
        instance->resume();
        return instance;
    }

    static PluginModule* module;

private:
    static void expectCreated(const std::unique_ptr<PluginInstance>& instance,
                              const std::string& error) {
        ASSERT_NE(instance, nullptr) << error;
    }
};

inline PluginModule* ModuleTest::module = nullptr;

// An event list a test owns, so it can look at the order the effect left the
// host's pointer array in.
struct EventList {
    explicit EventList(std::vector<VstMidiEvent> list) : events(std::move(list)) {
        bytes.resize(sizeof(VstEvents) + sizeof(VstEvent*) * events.size());
        header()->numEvents = static_cast<int32_t>(events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            header()->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
    }
    VstEvents* header() { return reinterpret_cast<VstEvents*>(bytes.data()); }
    const VstMidiEvent* at(size_t i) {
        return reinterpret_cast<VstMidiEvent*>(header()->events[i]);
    }
    std::vector<VstMidiEvent> events;
    std::vector<unsigned char> bytes;
};

inline VstMidiEvent midiEvent(int32_t deltaFrames, int status, int data1, int data2,
                              int32_t type = kVstMidiType) {
    VstMidiEvent event = makeMidiEvent(deltaFrames, status, data1, data2);
    event.type = type;
    return event;
}

// Two channels of audio and the pointer array a host passes.
struct Stereo {
    explicit Stereo(size_t frames, float fill = 0.0f) : left(frames, fill), right(frames, fill) {
        channels[0] = left.data();
        channels[1] = right.data();
    }
    float** ptrs() { return channels; }
    int32_t frames() const { return static_cast<int32_t>(left.size()); }
    std::vector<float> left, right;
    float* channels[2];
};

// Loading, opening and closing, what the record and the info requests say,
// suspend and resume, and many instances at once.
#include <algorithm>
#include <cstring>

#include "validate/AudioChecks.h"
#include "validate/TestList.h"

namespace {

// What a host checks of a record before it lists the plug-in.
void checkRecord(const AEffect& record) {
    if (record.magic != kEffectMagic) {
        fail("the record's magic is not 'VstP'");
    }
    if (record.dispatcher == nullptr || record.setParameter == nullptr ||
        record.getParameter == nullptr) {
        fail("the record lacks its dispatcher or parameter entries");
    }
    if ((record.flags & effFlagsCanReplacing) == 0 || record.processReplacing == nullptr) {
        fail("the plug-in cannot process replacing (every current host needs it)");
    }
    // Host tables are sized from these; anything past them is a broken record.
    if (record.numInputs < 0 || record.numInputs > 64 || record.numOutputs < 0 ||
        record.numOutputs > 64) {
        fail("pin counts " + std::to_string(record.numInputs) + "/" +
             std::to_string(record.numOutputs) + " are outside 0..64");
    }
    if (record.numParams < 0 || record.numParams > 100000 || record.numPrograms < 0 ||
        record.numPrograms > 100000) {
        fail("parameter or program count outside 0..100000");
    }
}

// Load, create, open, close, unload: a host scanning its plug-in folder.
void openCold(Session& session) {
    const int rounds = session.scaled(2, 8);
    for (int round = 0; round < rounds; ++round) {
        std::string error;
        auto module = PluginModule::load(session.options().modulePath, error);
        if (!module) {
            fail(error);
        }
        auto plugin = PluginInstance::create(*module, error);
        if (!plugin) {
            fail(error);
        }
        checkRecord(*plugin->effect());
        plugin->open();
        plugin->close();
        plugin.reset();
    }
}

// With the module held loaded, more loads of it and instances made and
// closed in turn, some never opened (hosts probe and drop instances).
void openWarm(Session& session) {
    PluginModule& held = session.module();
    const int rounds = session.scaled(2, 8);
    for (int round = 0; round < rounds; ++round) {
        std::string error;
        auto again = PluginModule::load(session.options().modulePath, error);
        if (!again) {
            fail(error);
        }
        auto first = PluginInstance::create(*again, error);
        auto second = PluginInstance::create(held, error);
        if (!first || !second) {
            fail(error);
        }
        checkRecord(*first->effect());
        first->open();
        // Some hosts (JUCE) send effOpen twice.
        first->open();
        first->close();
        first.reset();
        second.reset(); // never opened: only effClose
    }
}

void info(Session& session) {
    auto plugin = session.instance();
    const AEffect& record = *plugin->effect();
    checkRecord(record);
    const std::string name = askText(*plugin, effGetEffectName, 0, kEffectNameBuffer, "the name");
    askText(*plugin, effGetVendorString, 0, kVendorBuffer, "the vendor");
    askText(*plugin, effGetProductString, 0, kVendorBuffer, "the product");
    if (name.empty() && record.uniqueID == 0) {
        fail("neither a name nor a unique id: hosts cannot tell the plug-in apart");
    }
    const intptr_t version = plugin->dispatch(effGetVstVersion);
    if (version != 0 && (version < 1000 || version > 9999)) {
        fail("effGetVstVersion answers " + std::to_string(version));
    }
    plugin->dispatch(effGetVendorVersion);
    const intptr_t category = plugin->dispatch(effGetPlugCategory);
    if (category < 0 || category > 11) {
        fail("effGetPlugCategory answers " + std::to_string(category));
    }
    for (int output = 0; output < 2; ++output) {
        const int32_t count = output ? record.numOutputs : record.numInputs;
        for (int32_t pin = 0; pin < count; ++pin) {
            VstPinProperties properties;
            std::memset(&properties, 0x7f, sizeof(properties));
            properties.label[0] = '\0';
            if (plugin->dispatch(output ? effGetOutputProperties : effGetInputProperties, pin, 0,
                                 &properties) == 0) {
                continue;
            }
            if (std::memchr(properties.label, '\0', sizeof(properties.label)) == nullptr) {
                fail("pin " + std::to_string(pin) + "'s label is not terminated");
            }
        }
    }
    static const char* const kCapabilities[] = {"sendVstEvents",
                                                "sendVstMidiEvent",
                                                "receiveVstEvents",
                                                "receiveVstMidiEvent",
                                                "receiveVstTimeInfo",
                                                "offline",
                                                "midiProgramNames",
                                                "bypass",
                                                "plugAsChannelInsert",
                                                "plugAsSend",
                                                "mixDryWet",
                                                "noRealTime",
                                                "multipass",
                                                "metapass",
                                                "1in1out",
                                                "2in2out",
                                                "",
                                                "anUnknownCapabilityOfNoHost"};
    for (const char* capability : kCapabilities) {
        const intptr_t answer = plugin->canDo(capability);
        if (answer < -1 || answer > 1) {
            fail(std::string("canDo(\"") + capability + "\") answers " + std::to_string(answer));
        }
    }
    plugin->dispatch(effGetTailSize);
    plugin->dispatch(effGetNumProgramCategories);
}

// Hosts suspend and resume on every transport stop, bypass and sample-rate
// change; sound must go on after each.
void suspendResume(Session& session) {
    auto plugin = session.instance(true, 44100.0f, 256);
    const AEffect& record = *plugin->effect();
    ChannelBuffers in(record.numInputs, 256);
    ChannelBuffers out(record.numOutputs, 256);
    const int rounds = session.scaled(20, 400);
    for (int round = 0; round < rounds; ++round) {
        plugin->resume();
        if (round % 3 == 0) {
            plugin->resume(); // resumed twice: hosts do that too
        }
        fillSignal(in, 256, session.random());
        session.process(*plugin, in, out, 256);
        checkOutput(out, 256, "after resume number " + std::to_string(round + 1));
        plugin->suspend();
        if (round % 5 == 0) {
            plugin->suspend();
        }
    }
}

// Many instances of the plug-in alive and processing at once, closed in
// another order than they were made.
void manyInstances(Session& session) {
    const int count = session.scaled(8, 64);
    std::vector<std::unique_ptr<PluginInstance>> plugins;
    for (int i = 0; i < count; ++i) {
        plugins.push_back(session.instance(true, 48000.0f, 128));
        plugins.back()->resume();
    }
    const AEffect& record = *plugins.front()->effect();
    ChannelBuffers in(record.numInputs, 128);
    ChannelBuffers out(record.numOutputs, 128);
    for (int block = 0; block < 16; ++block) {
        for (auto& plugin : plugins) {
            fillSignal(in, 128, session.random());
            session.process(*plugin, in, out, 128);
            checkOutput(out, 128, "with " + std::to_string(count) + " instances");
        }
    }
    std::shuffle(plugins.begin(), plugins.end(), session.random());
    for (auto& plugin : plugins) {
        plugin->suspend();
        plugin.reset();
    }
}

} // namespace

void addLifecycleTests(std::vector<TestCase>& tests) {
    tests.push_back({"open.cold", 1, openCold});
    tests.push_back({"open.warm", 1, openWarm});
    tests.push_back({"info", 1, info});
    tests.push_back({"suspend-resume", 2, suspendResume});
    tests.push_back({"instances.many", 4, manyInstances});
}

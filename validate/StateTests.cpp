// Saving and restoring state as hosts do with a project: the chunk (or, for
// plug-ins without chunks, the parameter values) taken, the settings
// scrambled, the state given back, and a new instance restored from it.
#include <cmath>
#include <cstdio>

#include "validate/AudioChecks.h"
#include "validate/TestList.h"

namespace {

bool hasChunks(PluginInstance& plugin) {
    return (plugin.effect()->flags & effFlagsProgramChunks) != 0;
}

std::vector<float> values(PluginInstance& plugin) {
    std::vector<float> read;
    for (int32_t index = 0; index < plugin.parameterCount(); ++index) {
        read.push_back(plugin.getParameter(index));
    }
    return read;
}

void randomise(Session& session, PluginInstance& plugin) {
    for (int32_t index = 0; index < plugin.parameterCount(); ++index) {
        session.setParameter(plugin, index, session.uniform());
    }
}

void compareValues(const std::vector<float>& expected, const std::vector<float>& read,
                   const std::string& when) {
    for (size_t index = 0; index < expected.size(); ++index) {
        if (!(std::fabs(expected[index] - read[index]) <= 1e-6f)) {
            fail("parameter " + std::to_string(index) + " reads " + std::to_string(read[index]) +
                 " " + when + ", saved was " + std::to_string(expected[index]));
        }
    }
}

// Gives the state back: the chunk when the plug-in has one, else the values.
void restore(Session& session, PluginInstance& plugin, const std::vector<unsigned char>& chunk,
             const std::vector<float>& saved, bool preset) {
    if (hasChunks(plugin)) {
        plugin.setChunk(chunk, preset);
    } else {
        for (size_t index = 0; index < saved.size(); ++index) {
            session.setParameter(plugin, static_cast<int32_t>(index), saved[index]);
        }
    }
}

void stateRoundTrip(Session& session) {
    auto plugin = session.instance();
    for (const bool preset : {false, true}) {
        const char* kind = preset ? "program chunk" : "bank chunk";
        randomise(session, *plugin);
        const std::vector<float> saved = values(*plugin);
        std::vector<unsigned char> chunk;
        if (hasChunks(*plugin)) {
            chunk = plugin->chunk(preset);
            if (chunk.empty()) {
                fail(std::string("the plug-in declares chunks but its ") + kind + " is empty");
            }
        }
        randomise(session, *plugin);
        restore(session, *plugin, chunk, saved, preset);
        compareValues(saved, values(*plugin),
                      std::string("after restoring the ") + (chunk.empty() ? "values" : kind));
    }
}

// Renders the same signal through a plug-in; the result for comparing.
std::vector<float> render(Session& session, PluginInstance& plugin, uint64_t signalSeed) {
    const AEffect& record = *plugin.effect();
    constexpr int32_t kBlock = 512;
    ChannelBuffers in(record.numInputs, kBlock);
    ChannelBuffers out(record.numOutputs, kBlock);
    std::mt19937_64 signal(signalSeed);
    std::vector<float> result;
    plugin.resume();
    for (int block = 0; block < 24; ++block) {
        fillSignal(in, kBlock, signal);
        session.process(plugin, in, out, kBlock);
        checkOutput(out, kBlock, "rendering the restored state");
        for (const auto& channel : out.storage) {
            result.insert(result.end(), channel.begin(), channel.end());
        }
    }
    plugin.suspend();
    return result;
}

// A project reopened: a new instance given only the saved state (the chunk
// alone, as most hosts restore it) sounds like the one that saved it.
void stateInNewInstance(Session& session) {
    auto first = session.instance();
    randomise(session, *first);
    const std::vector<float> saved = values(*first);
    std::vector<unsigned char> chunk;
    if (hasChunks(*first)) {
        chunk = first->chunk(false);
    }
    auto second = session.instance();
    restore(session, *second, chunk, saved, false);
    compareValues(saved, values(*second), "in the new instance");
    const uint64_t signalSeed = session.random()();
    const std::vector<float> expected = render(session, *first, signalSeed);
    const std::vector<float> heard = render(session, *second, signalSeed);
    const size_t frames = expected.size() / std::max<size_t>(1, first->effect()->numOutputs);
    for (size_t n = 0; n < expected.size(); ++n) {
        if (!(std::fabs(expected[n] - heard[n]) <= 1e-5f)) {
            char text[160];
            std::snprintf(text, sizeof(text),
                          "the new instance sounds different after the %s alone (output %zu, "
                          "frame %zu: %.6f instead of %.6f)",
                          chunk.empty() ? "values" : "chunk", n / frames, n % frames, heard[n],
                          expected[n]);
            fail(text);
        }
    }
}

} // namespace

void addStateTests(std::vector<TestCase>& tests) {
    tests.push_back({"state.round-trip", 3, stateRoundTrip});
    tests.push_back({"state.new-instance", 4, stateInNewInstance});
}

// Programs, parameters and their texts, hostile values, and automation in
// short sub-blocks as hosts with sample-accurate automation send it.
#include <cmath>
#include <cstdio>
#include <limits>

#include "validate/AudioChecks.h"
#include "validate/TestList.h"

namespace {

std::string parameterWhat(int32_t index, const char* what) {
    return "parameter " + std::to_string(index) + "'s " + what;
}

// Reads a parameter and fails unless it is a number in 0..1.
float readParameter(PluginInstance& plugin, int32_t index, const std::string& when) {
    const float value = plugin.getParameter(index);
    if (!(value >= 0.0f && value <= 1.0f)) {
        fail("parameter " + std::to_string(index) + " reads " + std::to_string(value) + " " + when);
    }
    return value;
}

void programs(Session& session) {
    auto plugin = session.instance();
    const int32_t count = plugin->programCount();
    const int32_t original = plugin->program();
    if (count > 0 && (original < 0 || original >= count)) {
        fail("the current program is " + std::to_string(original) + " of " + std::to_string(count));
    }
    for (int32_t program = 0; program < count; ++program) {
        char name[512];
        std::fill(name, name + sizeof(name), '\x7f');
        name[0] = '\0';
        if (plugin->dispatch(effGetProgramNameIndexed, program, 0, name) != 0 &&
            std::find(name, name + kProgramNameBuffer, '\0') == name + kProgramNameBuffer) {
            fail("program " + std::to_string(program) + "'s indexed name is longer than " +
                 std::to_string(kProgramNameBuffer - 1) + " characters");
        }
        plugin->setProgram(program);
        if (plugin->program() != program) {
            fail("selecting program " + std::to_string(program) + " leaves program " +
                 std::to_string(plugin->program()) + " current");
        }
        askText(*plugin, effGetProgramName, 0, kProgramNameBuffer,
                "program " + std::to_string(program) + "'s name");
        for (int32_t index = 0; index < plugin->parameterCount(); ++index) {
            readParameter(*plugin, index, "in program " + std::to_string(program));
        }
    }
    if (count > 0) {
        plugin->setProgram(original);
        if (plugin->program() != original) {
            fail("the original program " + std::to_string(original) + " cannot be restored");
        }
    }
}

// Every parameter's name, label and text, every value from 0 to 1 in steps,
// and back to where it was.
void parameters(Session& session) {
    auto plugin = session.instance();
    const int32_t count = plugin->parameterCount();
    const int steps = session.scaled(4, 100);
    for (int32_t index = 0; index < count; ++index) {
        askText(*plugin, effGetParamName, index, kParameterTextBuffer,
                parameterWhat(index, "name"));
        askText(*plugin, effGetParamLabel, index, kParameterTextBuffer,
                parameterWhat(index, "label"));
        const float original = readParameter(*plugin, index, "at first");
        for (int step = 0; step <= steps; ++step) {
            const float value = static_cast<float>(step) / static_cast<float>(steps);
            session.setParameter(*plugin, index, value);
            readParameter(*plugin, index, "after writing " + std::to_string(value));
            askText(*plugin, effGetParamDisplay, index, kParameterTextBuffer,
                    parameterWhat(index, "text") + " at " + std::to_string(value));
        }
        session.setParameter(*plugin, index, original);
        const float back = plugin->getParameter(index);
        if (!(std::fabs(back - original) <= 1e-6f)) {
            fail("parameter " + std::to_string(index) + " reads " + std::to_string(back) +
                 " after restoring " + std::to_string(original));
        }
    }
}

// Values no host should send but some do (a broken automation lane, a
// division by zero in a controller mapping): the plug-in survives them,
// ignores or limits NaN and infinity, and sounds again once sane values
// and a reset follow.
void hostileValues(Session& session) {
    auto plugin = session.instance(true, 44100.0f, 256);
    const AEffect& record = *plugin->effect();
    ChannelBuffers in(record.numInputs, 256);
    ChannelBuffers out(record.numOutputs, 256);
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    // NaN and infinity first, while the parameter still holds a sane value:
    // they must be ignored or limited, so the sound stays finite. Then values
    // a little outside 0..1, which must sound finite too, then huge ones,
    // which need only be survived.
    struct Hostile {
        float value;
        bool soundsFinite;
    };
    const Hostile kHostile[] = {{kNaN, true},    {kInf, true},   {-kInf, true},
                                {-1e-30f, true}, {-0.5f, true},  {1.0f + 1e-6f, true},
                                {1.5f, true},    {1e30f, false}, {-1e30f, false}};
    plugin->resume();
    for (int32_t index = 0; index < record.numParams; ++index) {
        const float original = plugin->getParameter(index);
        for (const Hostile& hostile : kHostile) {
            const float value = hostile.value;
            session.setParameter(*plugin, index, value);
            const float read = plugin->getParameter(index);
            if (!std::isfinite(value) && !std::isfinite(read)) {
                fail("parameter " + std::to_string(index) + " keeps " + std::to_string(value) +
                     " (NaN and infinity must be ignored or limited)");
            }
            askText(*plugin, effGetParamDisplay, index, kParameterTextBuffer,
                    parameterWhat(index, "text") + " at " + std::to_string(value));
            fillSignal(in, 256, session.random());
            session.process(*plugin, in, out, 256);
            if (hostile.soundsFinite) {
                checkOutput(out, 256,
                            "parameter " + std::to_string(index) + " sent " +
                                std::to_string(value));
            }
        }
        session.setParameter(*plugin, index, original);
        if (plugin->getParameter(index) != original) {
            fail("parameter " + std::to_string(index) + " cannot be restored after huge values");
        }
        // The sane value sounds at once: no glide from the huge one.
        fillSignal(in, 256, session.random());
        session.process(*plugin, in, out, 256);
        const std::string after = "the first block after parameter " + std::to_string(index) +
                                  " came back from a huge value";
        checkOutput(out, 256, after);
        // A signal at half scale through an effect at its own settings: far
        // below 60 dB above full scale, unless a huge gain is still at work.
        if (peak(out, 256) > 1000.0f) {
            char text[48];
            std::snprintf(text, sizeof(text), "a peak of %.3g in ", peak(out, 256));
            fail(text + after);
        }
        // What the huge values may have left in the plug-in's memory is
        // cleared as a host's stop does.
        plugin->suspend();
        plugin->resume();
    }
    plugin->suspend();
    plugin->resume();
    for (int block = 0; block < 8; ++block) {
        fillSignal(in, 256, session.random());
        session.process(*plugin, in, out, 256);
        checkOutput(out, 256, "after restoring every parameter and a reset");
    }
}

// Sample-accurate automation: the host cuts each block at every automation
// point, so the plug-in sees sub-blocks of 1 to 32 frames with parameter
// writes in between.
void automation(Session& session) {
    auto plugin = session.instance(true, 48000.0f, 512);
    const AEffect& record = *plugin->effect();
    if (record.numParams == 0) {
        skip("the plug-in has no parameters");
    }
    ChannelBuffers in(record.numInputs, 32);
    ChannelBuffers out(record.numOutputs, 32);
    plugin->resume();
    const int total = session.scaled(48000, 480000);
    for (int done = 0; done < total;) {
        const int32_t frames = session.uniformInt(1, 32);
        const int writes = session.uniformInt(0, 3);
        for (int w = 0; w < writes; ++w) {
            session.setParameter(*plugin, session.uniformInt(0, record.numParams - 1),
                                 session.uniform());
        }
        fillSignal(in, frames, session.random());
        session.process(*plugin, in, out, frames);
        checkOutput(out, frames, "automation at frame " + std::to_string(done));
        done += frames;
    }
}

} // namespace

void addParameterTests(std::vector<TestCase>& tests) {
    tests.push_back({"programs", 2, programs});
    tests.push_back({"parameters", 2, parameters});
    tests.push_back({"parameters.hostile", 5, hostileValues});
    tests.push_back({"automation", 3, automation});
}

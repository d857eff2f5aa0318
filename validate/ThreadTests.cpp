// One instance used from several threads at once, as hosts do: the audio
// thread processes while an automation thread writes and reads parameters
// and a user-interface thread reads texts, names and the state and gives
// the state back.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "validate/AudioChecks.h"
#include "validate/EventList.h"
#include "validate/TestList.h"

namespace {

// The first problem any thread met; the others stop soon after.
struct Problem {
    std::mutex mutex;
    std::string text;
    std::atomic<bool> seen{false};
    void set(const std::string& what) {
        std::lock_guard<std::mutex> guard(mutex);
        if (text.empty()) {
            text = what;
        }
        seen = true;
    }
};

void threadsTogether(Session& session, bool withState) {
    auto plugin = session.instance(true, 44100.0f, 128);
    plugin->host().setTempo(110.0);
    const AEffect& record = *plugin->effect();
    const bool chunks = (record.flags & effFlagsProgramChunks) != 0;
    const int rounds = session.scaled(200, 2000);
    plugin->resume();
    Problem problem;
    std::atomic<bool> othersDone{false};
    std::atomic<uint64_t> blocks{0};
    std::atomic<uint64_t> writes{0};
    const uint64_t seed = session.random()();

    std::thread audio([&] {
        std::mt19937_64 random(seed);
        ChannelBuffers in(record.numInputs, 128);
        ChannelBuffers out(record.numOutputs, 128);
        EventList list;
        for (uint64_t block = 0; !problem.seen && (!othersDone || block < 64); ++block) {
            if (block % 8 == 0) {
                list.clear();
                list.addMidi(static_cast<int32_t>(block % 128), 0x90,
                             static_cast<unsigned char>(40 + block % 40), 90);
                plugin->processEvents(list.events());
            }
            fillSignal(in, 128, random);
            plugin->processReplacing(in.data(), out.data(), 128);
            ++blocks;
            const std::string found = outputProblem(out, 128);
            if (!found.empty()) {
                problem.set(found + " (audio thread, block " + std::to_string(block) + ")");
            }
        }
    });
    std::thread automation([&] {
        std::mt19937_64 random(seed + 1);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        for (int i = 0; i < rounds && !problem.seen && record.numParams > 0; ++i) {
            const int32_t index = static_cast<int32_t>(random() % record.numParams);
            plugin->setParameter(index, value(random));
            ++writes;
            const float read = plugin->getParameter(index);
            if (!(read >= 0.0f && read <= 1.0f)) {
                problem.set("parameter " + std::to_string(index) + " reads " +
                            std::to_string(read) + " during processing");
            }
        }
    });
    std::thread interface([&] {
        for (int i = 0; i < rounds && !problem.seen; ++i) {
            try {
                for (int32_t index = 0; index < std::min(record.numParams, 32); ++index) {
                    askText(*plugin, effGetParamDisplay, index, kParameterTextBuffer,
                            "parameter " + std::to_string(index) + "'s text");
                    askText(*plugin, effGetParamName, index, kParameterTextBuffer,
                            "parameter " + std::to_string(index) + "'s name");
                }
                askText(*plugin, effGetProgramName, 0, kProgramNameBuffer, "the program name");
                if (withState && chunks && i % 4 == 0) {
                    const auto chunk = plugin->chunk(i % 8 == 0);
                    if (!chunk.empty()) {
                        plugin->setChunk(chunk, i % 8 == 0);
                    }
                }
                if (withState && record.numPrograms > 0 && i % 16 == 0) {
                    plugin->setProgram(plugin->program());
                }
            } catch (const TestFailure& failure) {
                problem.set(failure.what());
            }
        }
    });
    automation.join();
    interface.join();
    othersDone = true;
    audio.join();
    session.addBlocks(blocks);
    session.addParameterWrites(writes);
    plugin->suspend();
    if (problem.seen) {
        fail(problem.text);
    }
}

void parametersWhileProcessing(Session& session) {
    threadsTogether(session, false);
}

void stateWhileProcessing(Session& session) {
    threadsTogether(session, true);
}

} // namespace

void addThreadTests(std::vector<TestCase>& tests) {
    tests.push_back({"threads.parameters", 7, parametersWhileProcessing});
    tests.push_back({"threads.state", 8, stateWhileProcessing});
}

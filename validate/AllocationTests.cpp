// The audio path allocates nothing: on an audio thread of its own, each call
// a host makes there (processEvents, setParameter, processReplacing,
// process) runs with the allocation trap armed, and any heap operation
// fails the test.
#include <thread>

#include "validate/AllocationTrap.h"
#include "validate/AudioChecks.h"
#include "validate/EventList.h"
#include "validate/TestList.h"

namespace {

// Heap operations seen during the calls of one kind.
struct CallCounts {
    const char* call;
    allocationTrap::Counts seen;
    int firstBlock = -1;
};

template <typename Call> void trapped(CallCounts& counts, int block, Call&& call) {
    allocationTrap::reset();
    allocationTrap::arm();
    call();
    allocationTrap::disarm();
    const allocationTrap::Counts now = allocationTrap::counts();
    if ((now.allocations != 0 || now.frees != 0) && counts.firstBlock < 0) {
        counts.firstBlock = block;
    }
    counts.seen.allocations += now.allocations;
    counts.seen.frees += now.frees;
}

void audioPathAllocatesNothing(Session& session) {
    std::string why;
    PluginModule& module = session.module();
    if (!allocationTrap::install(module, why)) {
        skip(why);
    }
    // The trap must see an allocation made the way the plug-in makes one.
    allocationTrap::reset();
    allocationTrap::arm();
    allocationTrap::probe();
    allocationTrap::disarm();
    if (allocationTrap::counts().allocations == 0) {
        fail("the allocation trap does not fire");
    }

    auto plugin = session.instance(true, 44100.0f, 256);
    plugin->host().setTempo(120.0);
    const AEffect& record = *plugin->effect();
    constexpr int32_t kBlock = 256;
    ChannelBuffers in(record.numInputs, kBlock);
    ChannelBuffers out(record.numOutputs, kBlock);
    plugin->resume();
    const bool deliberate = session.options().allocateInAudioPath;
    const int blocks = session.scaled(200, 2000);
    CallCounts calls[] = {
        {"processEvents", {}}, {"setParameter", {}}, {"processReplacing", {}}, {"process", {}}};
    // Everything the thread needs is made before it starts.
    EventList list;
    std::vector<int32_t> indices(static_cast<size_t>(blocks));
    std::vector<float> values(static_cast<size_t>(blocks));
    for (int block = 0; block < blocks; ++block) {
        indices[block] = record.numParams > 0 ? session.uniformInt(0, record.numParams - 1) : 0;
        values[block] = session.uniform();
    }
    fillSignal(in, kBlock, session.random());
    std::string problem;
    std::thread audio([&] {
        for (int block = 0; block < blocks && problem.empty(); ++block) {
            list.clear();
            list.addMidi(block % kBlock, 0x90, static_cast<unsigned char>(36 + block % 60), 100);
            if (block % 16 == 0) {
                list.addMidi(0, 0xC0, static_cast<unsigned char>(block % 8), 0);
            }
            VstEvents* events = list.events();
            trapped(calls[0], block, [&] { plugin->processEvents(events); });
            if (record.numParams > 0) {
                trapped(calls[1], block,
                        [&] { plugin->setParameter(indices[block], values[block]); });
            }
            trapped(calls[2], block, [&] {
                plugin->processReplacing(in.data(), out.data(), kBlock);
                if (deliberate) {
                    allocationTrap::probe();
                }
            });
            problem = outputProblem(out, kBlock);
            if (record.process != nullptr) {
                trapped(calls[3], block, [&] { plugin->process(in.data(), out.data(), kBlock); });
            }
        }
    });
    audio.join();
    session.addBlocks(static_cast<uint64_t>(blocks) * (record.process != nullptr ? 2 : 1));
    session.addParameterWrites(record.numParams > 0 ? static_cast<uint64_t>(blocks) : 0);
    plugin->suspend();
    if (!problem.empty()) {
        fail(problem);
    }
    for (const CallCounts& call : calls) {
        if (call.seen.allocations != 0 || call.seen.frees != 0) {
            fail(std::string(call.call) + " allocated " + std::to_string(call.seen.allocations) +
                 " and freed " + std::to_string(call.seen.frees) + " times on the audio thread " +
                 "(first in block " + std::to_string(call.firstBlock) + ")");
        }
    }
}

} // namespace

void addAllocationTests(std::vector<TestCase>& tests) {
    tests.push_back({"allocation", 5, audioPathAllocatesNothing});
}

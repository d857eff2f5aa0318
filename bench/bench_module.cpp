// processReplacing through the loaded module, as a host calls it, in
// nanoseconds per stereo frame, for every case of ModuleCases.h; the Debian
// peer delays measured in the same run for comparison (noise and silence
// after signal, their own default settings).
#include <benchmark/benchmark.h>

#include <string>

#include "ModuleCases.h"

namespace {

void measure(benchmark::State& state, const std::string& path, const ModuleCase& which,
             bool quarnParameters) {
    std::string error;
    auto runner = CaseRunner::open(path, which, quarnParameters, error);
    if (!runner) {
        state.SkipWithError(error.c_str());
        return;
    }
    int64_t frames = 0;
    int64_t totalFrames = 0;
    double totalSeconds = 0.0;
    for (auto _ : state) {
        const double seconds = std::chrono::duration<double>(runner->run(frames)).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
        totalFrames += frames;
    }
    // Time per stereo frame of the timed blocks alone.
    state.counters["ns_per_frame"] = totalFrames > 0 ? 1e9 * totalSeconds / totalFrames : 0.0;
}

struct Peer {
    const char* name;
    const char* path;
};

const Peer kPeers[] = {
    {"zamDelay", "/usr/lib/vst/ZamDelay-vst.so"},
    {"lspSlapbackDelay", "/usr/lib/vst/lsp-plugins/slap-delay-stereo.so"},
};

const int kRegistered = [] {
    for (int i = 0; i < kModuleCaseCount; ++i) {
        const ModuleCase& which = kModuleCases[i];
        benchmark::RegisterBenchmark((std::string("quarnModule/") + which.name).c_str(),
                                     [&which](benchmark::State& state) {
                                         measure(state, executableDirectory() + "quarn.so", which,
                                                 true);
                                     })
            ->UseManualTime();
    }
    for (const Peer& peer : kPeers) {
        for (int i = 0; i < 2; ++i) {
            const ModuleCase& which = kModuleCases[i];
            benchmark::RegisterBenchmark((std::string(peer.name) + "/" + which.name).c_str(),
                                         [&peer, &which](benchmark::State& state) {
                                             measure(state, peer.path, which, false);
                                         })
                ->UseManualTime();
        }
    }
    return 0;
}();

} // namespace

BENCHMARK_MAIN();

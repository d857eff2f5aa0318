// processReplacing through the loaded module, as a host calls it, in
// nanoseconds per stereo frame; the Debian peer delays measured in the same
// run for comparison. Settings as for the kernel benchmark: block 512,
// 44.1 kHz, Rate 0.5, Depth 0.5, Feedback 0.8, Dampen 0.3, Mix 0.5, Phase 0.5,
// mode 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "host/ChannelBuffers.h"
#include "host/PluginHost.h"

namespace {

constexpr int32_t kBlock = 512;

void measure(benchmark::State& state, const std::string& path, bool setQuarnParameters) {
    if (!std::ifstream(path).good()) {
        state.SkipWithError((path + " is not there").c_str());
        return;
    }
    std::string error;
    auto module = PluginModule::load(path, error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto instance = PluginInstance::create(*module, error);
    if (!instance) {
        state.SkipWithError(error.c_str());
        return;
    }
    instance->host().setRecording(false);
    instance->open();
    instance->setSampleRate(44100.0f);
    instance->setBlockSize(kBlock);
    if (setQuarnParameters) {
        const float values[] = {0.16f, 0.5f, 0.5f, 0.5f, 0.8f, 0.3f, 0.5f, 0.0f};
        for (int32_t i = 0; i < 8; ++i) {
            instance->setParameter(i, values[i]);
        }
    }
    instance->resume();
    const AEffect& record = *instance->effect();
    ChannelBuffers in(record.numInputs, kBlock);
    ChannelBuffers out(record.numOutputs, kBlock);
    for (auto& channel : in.storage) {
        for (int32_t n = 0; n < kBlock; ++n) {
            channel[n] = 0.5f * std::sin(0.031f * n);
        }
    }
    for (auto _ : state) {
        instance->processReplacing(in.data(), out.data(), kBlock);
        benchmark::DoNotOptimize(out.storage[0][kBlock - 1]);
    }
    // Seconds per stereo frame; printed with its SI prefix ("8.3ns").
    state.counters["ns_per_frame"] = benchmark::Counter(
        kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    instance->suspend();
}

void quarnModule(benchmark::State& state) {
    measure(state, executableDirectory() + "quarn.so", true);
}

void zamDelay(benchmark::State& state) {
    measure(state, "/usr/lib/vst/ZamDelay-vst.so", false);
}

void lspSlapbackDelay(benchmark::State& state) {
    measure(state, "/usr/lib/vst/lsp-plugins/slap-delay-stereo.so", false);
}

} // namespace

BENCHMARK(quarnModule);
BENCHMARK(zamDelay);
BENCHMARK(lspSlapbackDelay);
BENCHMARK_MAIN();

#include "dsp/DelayEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kBlockFrames = 512;

// renderReplacing on 512-frame blocks of noise at 44.1 kHz with every part of
// the path busy: Rate 0.5 (1 Hz), Depth 0.5 (10 ms), Phase 0.5 (60 degrees),
// Feedback 0.8 (gain 0.6), Dampen 0.3, Mix 0.5, mode 0 with the programs'
// default Delay 0.16 (22.6 ms).
void renderReplacingBlock(benchmark::State& state) {
    const auto engine = std::make_unique<DelayEngine>();
    engine->setSampleRate(44100.0f);
    engine->mode = 0;
    engine->setDelay(0.16f);
    engine->setRate(0.5f);
    engine->setDepth(0.5f);
    engine->setPhase(0.5f);
    engine->setFeedback(0.8f);
    engine->setDampen(0.3f);
    engine->setMix(0.5f);
    engine->reset();

    std::mt19937 generator(1);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    std::vector<float> inL(kBlockFrames), inR(kBlockFrames), outL(kBlockFrames), outR(kBlockFrames);
    for (int i = 0; i < kBlockFrames; ++i) {
        inL[i] = distribution(generator);
        inR[i] = distribution(generator);
    }
    for (auto _ : state) {
        engine->renderReplacing(inL.data(), inR.data(), outL.data(), outR.data(), kBlockFrames);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        benchmark::ClobberMemory();
    }
    // Frames per second, inverted: time per stereo frame (printed in ns).
    state.counters["ns_per_frame"] = benchmark::Counter(
        kBlockFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(renderReplacingBlock);

} // namespace

BENCHMARK_MAIN();

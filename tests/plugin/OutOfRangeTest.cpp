// Values a little outside 0..1, as automation curves that overshoot send
// them: the sound must stay finite. Before the engine limited them, a
// Dampen just below 0 gave NaN at once (the root of a negative number) and
// a Feedback above 1 a loop gain beyond 1 that reached infinity in seconds.
// And after a huge value (a broken automation lane) a sane one must sound
// sane from the next block on: the Mix ramp used to glide from the huge
// gain across that block, with samples near 1e38 and, with louder echoes,
// infinity (found by the fuzz_values target).
#include <algorithm>
#include <cmath>

#include "tests/plugin/ModuleFixture.h"

namespace {

struct OutOfRange {
    int32_t parameter;
    float value;
};

class OutOfRangeTest : public ModuleTest, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(OutOfRangeTest, SoundStaysFinite) {
    auto instance = makeRunning();
    instance->setParameter(GetParam().parameter, GetParam().value);
    // Five seconds at 44100 Hz: with a loop gain of 2 every 22.6 ms echo
    // doubles, and 2^128 overflows a float after about 3 s.
    constexpr int32_t kFrames = 512;
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[] = {left.data(), right.data()};
    for (int block = 0; block < 5 * 44100 / kFrames; ++block) {
        for (int32_t n = 0; n < kFrames; ++n) {
            left[n] = right[n] = 0.5f * std::sin(0.05f * static_cast<float>(block * kFrames + n));
        }
        instance->processReplacing(channels, channels, kFrames);
        for (int32_t n = 0; n < kFrames; ++n) {
            ASSERT_TRUE(std::isfinite(left[n]) && std::isfinite(right[n]))
                << "block " << block << ", frame " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EngineLimits, OutOfRangeTest,
                         ::testing::Values(OutOfRange{5, -1e-30f}, OutOfRange{5, -0.5f},
                                           OutOfRange{5, 1.5f}, OutOfRange{4, 1.5f},
                                           OutOfRange{4, -0.5f}, OutOfRange{4, 1.0f + 1e-6f}));

class HugeThenSaneTest : public ModuleTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(HugeThenSaneTest, TheNextBlockSoundsSane) {
    auto instance = makeRunning();
    const int32_t parameter = GetParam();
    const float sane = instance->getParameter(parameter);
    constexpr int32_t kFrames = 256;
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[] = {left.data(), right.data()};
    // A full-scale tone: (input + echo) times a huge gain overflows.
    int32_t played = 0;
    auto fill = [&] {
        for (int32_t n = 0; n < kFrames; ++n, ++played) {
            left[n] = std::sin(0.3f * static_cast<float>(played));
            right[n] = -left[n];
        }
    };
    for (const float huge : {3.4e38f, -3.4e38f, 8.5e37f}) {
        fill();
        instance->processReplacing(channels, channels, kFrames);
        instance->setParameter(parameter, huge);
        fill();
        instance->processReplacing(channels, channels, kFrames);
        instance->setParameter(parameter, sane);
        fill();
        instance->processReplacing(channels, channels, kFrames);
        // Finite, and not astronomically loud: the input is at full scale,
        // the echoes with the default feedback add less than as much again.
        for (int32_t n = 0; n < kFrames; ++n) {
            ASSERT_TRUE(std::fabs(left[n]) < 100.0f && std::fabs(right[n]) < 100.0f)
                << "after " << huge << ", frame " << n << ": " << left[n];
        }
        // What the huge value left in the lines is cleared as a host's stop
        // does; the ramps must not need it.
        instance->suspend();
        instance->resume();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryParameter, HugeThenSaneTest, ::testing::Range(0, 8));

} // namespace

#include "dsp/SineTable.h"
#include "dsp/DelayEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Landmark {
    int index;
    float value;
};

// Phase 0, a quarter, a half and three quarters of a period. The table's step
// is pi/8192 rounded to single precision, so the half and three-quarter entries
// are one rounding away from 0.5 and 0 (0.49999997 and 4e-15).
const Landmark kLandmarks[] = {{0, 0.5f}, {4096, 1.0f}, {8192, 0.5f}, {12288, 0.0f}};

TEST(SineTable, LandmarkEntries) {
    const auto engine = std::make_unique<DelayEngine>();
    const SineTable& table = sineTable();
    for (const Landmark& landmark : kLandmarks) {
        EXPECT_NEAR(table.values[landmark.index], landmark.value, 6e-8) << landmark.index;
    }
    EXPECT_EQ(table.values[0], 0.5f);
    EXPECT_EQ(table.values[4096], 1.0f);
}

TEST(SineTable, EveryEntryIsTheRaisedSine) {
    const double step = static_cast<float>(3.14159265358979323846 / 8192.0);
    const SineTable& table = sineTable();
    for (int i = 0; i < kSineTableLength; ++i) {
        const double expected = 0.5 * (1.0 + std::sin(i * step));
        ASSERT_NEAR(table.values[i], expected, 3e-8) << i;
    }
}

} // namespace

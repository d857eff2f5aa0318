#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

TEST(EngineConstruction, StartsWithTheDocumentedDefaults) {
    const auto engine = makeEngine();
    EXPECT_EQ(engine->sampleRate, 44100.0f);
    EXPECT_EQ(engine->tempo, 126.0f);
    EXPECT_EQ(engine->note, 60.0f);
    EXPECT_EQ(engine->mixTarget, 0.5f);
    EXPECT_EQ(engine->mixSmoothed, 0.5f);
    EXPECT_EQ(engine->phaseSmoothed, 0.0f);
    EXPECT_EQ(engine->depthSmoothed, 0.0f);
    EXPECT_EQ(engine->lfoPhase, 0.0f);
    EXPECT_EQ(engine->writeIndex, 0);
    EXPECT_EQ(engine->readOffset, 65536.0f - engine->delayTarget);
    for (int i = 0; i < kLineLength; ++i) {
        ASSERT_EQ(engine->lineL[i], 0.0f);
        ASSERT_EQ(engine->lineR[i], 0.0f);
    }
}

struct DelayCase {
    const char* name;
    int mode;
    float sampleRate;
    float tempo;
    float note;
    float value;
    float expected; // delayTarget in samples
};

const DelayCase kDelayCases[] = {
    {"smoothed Delay 0", 0, 44100, 126, 60, 0.0f, 2.0f},
    {"smoothed Delay 0.5", 0, 44100, 126, 60, 0.5f, 9726.05f},
    {"smoothed Delay 1", 0, 44100, 126, 60, 1.0f, 38898.2f}, // 0.882 x 44100 + 2
    {"smoothed Delay 1 at 96 kHz bounded", 0, 96000, 126, 60, 1.0f, 65535.0f},
    {"tempo 1/1 eighth at 120 bpm", 2, 44100, 120, 60, 0.5f, 11025.0f}, // 0.25 s
    {"tempo 2/3 thirty-second", 1, 44100, 120, 60, 0.0f, 1837.5f},
    {"tempo 3/2 half bounded", 3, 44100, 120, 60, 1.0f, 65535.0f}, // 66150
    {"division 0.375 rounds to even 2", 2, 44100, 120, 60, 0.375f, 11025.0f},
    {"division 0.625 rounds to even 2", 2, 44100, 120, 60, 0.625f, 11025.0f},
    {"division 0.125 rounds to even 0", 2, 44100, 120, 60, 0.125f, 2756.25f},
    {"division above 1 clamps to a half note", 2, 44100, 120, 60, 3.0f, 44100.0f},
    {"division below 0 clamps to a 32nd", 2, 44100, 120, 60, -2.0f, 2756.25f},
    {"tempo 0 bounded", 2, 44100, 0, 60, 0.5f, 65535.0f},
    {"midi note 69 is 440 Hz", 4, 44100, 126, 69, 0.5f, 100.227f},
    {"midi note 60", 4, 44100, 126, 60, 0.5f, 168.56f},
    {"midi note 69 plus 50 cents", 4, 44100, 126, 69, 1.0f, 97.376f}, // 452.89 Hz
};

void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class SetDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(SetDelay, ComputesTheDelayOfEachMode) {
    const DelayCase& c = GetParam();
    const auto engine = makeEngine();
    engine->setSampleRate(c.sampleRate);
    engine->tempo = c.tempo;
    engine->note = c.note;
    engine->mode = c.mode;
    engine->readOffset = 1234.5f;
    engine->setDelay(c.value);
    EXPECT_EQ(engine->delayValue, c.value);
    EXPECT_NEAR(engine->delayTarget, c.expected, 0.005f);
    if (c.mode == 0) {
        EXPECT_EQ(engine->readOffset, 1234.5f); // left for the kernel's glide
    } else {
        EXPECT_EQ(engine->readOffset + engine->delayTarget, 65536.0f); // jumps at once
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SetDelay, ::testing::ValuesIn(kDelayCases),
                         [](const ::testing::TestParamInfo<DelayCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST(SetDelay, ModeOutsideTheTableOnlyRecordsTheValue) {
    for (const int mode : {-1, 5, 99}) {
        const auto engine = makeEngine();
        engine->setDelay(0.5f);
        const float target = engine->delayTarget;
        engine->readOffset = 1234.5f;
        engine->mode = mode;
        engine->setDelay(0.75f);
        EXPECT_EQ(engine->delayValue, 0.75f);
        EXPECT_EQ(engine->delayTarget, target);
        EXPECT_EQ(engine->readOffset, 1234.5f);
    }
}

TEST(SetDelay, SampleRateChangeKeepsEarlierSampleCounts) {
    const auto engine = makeEngine();
    engine->setDelay(0.5f);
    engine->setDepth(0.5f);
    engine->setSampleRate(48000.0f);
    EXPECT_NEAR(engine->delayTarget, 9726.05f, 0.005f);
    EXPECT_NEAR(engine->depthTarget, 441.0f, 0.001f);
    engine->setDelay(0.5f);
    EXPECT_NEAR(engine->delayTarget, 0.25f * 0.882f * 48000.0f + 2.0f, 0.005f);
}

struct SetterCase {
    const char* name;
    void (DelayEngine::*setter)(float);
    float value;
    float DelayEngine::*field;
    float expected;
};

const SetterCase kSetterCases[] = {
    {"Rate 0 is 0.1 Hz", &DelayEngine::setRate, 0.0f, &DelayEngine::rateHz, 0.1f},
    {"Rate 0.5 is 1 Hz", &DelayEngine::setRate, 0.5f, &DelayEngine::rateHz, 1.0f},
    {"Rate 1 is 10 Hz", &DelayEngine::setRate, 1.0f, &DelayEngine::rateHz, 10.0f},
    {"Rate 0.5 steps 16384/44100", &DelayEngine::setRate, 0.5f, &DelayEngine::lfoIncrement,
     0.371519f},
    {"Depth 0.5 is 10 ms", &DelayEngine::setDepth, 0.5f, &DelayEngine::depthTarget, 441.0f},
    {"Depth 1 is 40 ms", &DelayEngine::setDepth, 1.0f, &DelayEngine::depthTarget, 1764.0f},
    {"Phase 1 is 120 degrees", &DelayEngine::setPhase, 1.0f, &DelayEngine::phaseTarget, 5461.3335f},
    {"Phase 0.2", &DelayEngine::setPhase, 0.2f, &DelayEngine::phaseTarget, 1092.2667f},
    {"Feedback 0 is -1", &DelayEngine::setFeedback, 0.0f, &DelayEngine::feedback, -1.0f},
    {"Feedback 0.5 is 0", &DelayEngine::setFeedback, 0.5f, &DelayEngine::feedback, 0.0f},
    {"Feedback 1 is +1", &DelayEngine::setFeedback, 1.0f, &DelayEngine::feedback, 1.0f},
    {"Dampen 0 passes all", &DelayEngine::setDampen, 0.0f, &DelayEngine::dampGain, 1.0f},
    {"Dampen 0 coefficient", &DelayEngine::setDampen, 0.0f, &DelayEngine::dampCoeff, 0.0f},
    {"Dampen 1 coefficient", &DelayEngine::setDampen, 1.0f, &DelayEngine::dampCoeff, 0.95f},
    {"Dampen 1 gain", &DelayEngine::setDampen, 1.0f, &DelayEngine::dampGain, 0.025641f},
    {"Dampen 0.25 root", &DelayEngine::setDampen, 0.25f, &DelayEngine::dampenRoot, 0.5f},
    {"Mix 0.25 keeps 75 % dry", &DelayEngine::setMix, 0.25f, &DelayEngine::mixTarget, 0.75f},
    {"Mix 1 is all wet", &DelayEngine::setMix, 1.0f, &DelayEngine::mixTarget, 0.0f},
};

TEST(Setters, ConvertNormalisedValuesToEngineUnits) {
    for (const SetterCase& c : kSetterCases) {
        const auto engine = makeEngine();
        ((*engine).*c.setter)(c.value);
        EXPECT_NEAR((*engine).*c.field, c.expected, 2e-6f * (1.0f + c.expected)) << c.name;
    }
}

} // namespace

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Whatever a setter, the sample rate, the tempo, the note or a field the owner
// writes directly is given, the kernel must end every block (no endless phase
// wrap) and stay inside its tables and lines. Run under the address sanitizer
// this also proves the indices; here the invariants the kernel relies on are
// checked after each block.

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kHostileValues[] = {std::numeric_limits<float>::quiet_NaN(),
                                kInf,
                                -kInf,
                                3.4e38f,
                                -3.4e38f,
                                1e20f,
                                -1e20f,
                                1e6f,
                                -1e6f,
                                1e-30f,
                                -1e-30f,
                                0.0f};

struct Target {
    const char* name;
    void (*apply)(DelayEngine& engine, float value);
    bool setterBoundsDelay = true; // false where the value is written into the field itself
};

const Target kTargets[] = {
    {"Delay", [](DelayEngine& e, float v) { e.setDelay(v); }},
    {"Delay in a tempo mode",
     [](DelayEngine& e, float v) {
         e.mode = 2;
         e.setDelay(v);
     }},
    {"Delay in the note mode",
     [](DelayEngine& e, float v) {
         e.mode = 4;
         e.setDelay(v);
     }},
    {"Rate", [](DelayEngine& e, float v) { e.setRate(v); }},
    {"Depth", [](DelayEngine& e, float v) { e.setDepth(v); }},
    {"Phase", [](DelayEngine& e, float v) { e.setPhase(v); }},
    {"Feedback", [](DelayEngine& e, float v) { e.setFeedback(v); }},
    {"Dampen", [](DelayEngine& e, float v) { e.setDampen(v); }},
    {"Mix", [](DelayEngine& e, float v) { e.setMix(v); }},
    {"Sample rate",
     [](DelayEngine& e, float v) {
         e.setSampleRate(v);
         e.setDelay(0.5f);
         e.setRate(0.5f);
         e.setDepth(0.5f);
     }},
    {"Tempo",
     [](DelayEngine& e, float v) {
         e.mode = 3;
         e.tempo = v;
         e.setDelay(0.5f);
     }},
    {"Note",
     [](DelayEngine& e, float v) {
         e.mode = 4;
         e.note = v;
         e.setDelay(0.5f);
     }},
    // Fields the owner may write directly.
    {"readOffset", [](DelayEngine& e, float v) { e.readOffset = v; }, false},
    {"delayTarget", [](DelayEngine& e, float v) { e.delayTarget = v; }, false},
    {"depthTarget", [](DelayEngine& e, float v) { e.depthTarget = v; }, false},
    {"phaseTarget", [](DelayEngine& e, float v) { e.phaseTarget = v; }, false},
};

TEST(HostileValues, KernelEndsEveryBlockInsideItsTables) {
    const auto fresh = makeEngine();
    const Settings settings = busySettings();
    applySettings(*fresh, settings);
    const int blocks[] = {512, kMaxBlockFrames, 1, 0, 333};
    StereoBuffer input(kMaxBlockFrames);
    input.left = noise(kMaxBlockFrames, 5);
    input.right = noise(kMaxBlockFrames, 6);
    for (const Target& target : kTargets) {
        for (const float value : kHostileValues) {
            SCOPED_TRACE(::testing::Message() << target.name << " = " << value);
            const auto engine = copyEngine(*fresh);
            target.apply(*engine, value);
            StereoBuffer output(kMaxBlockFrames);
            for (const int frames : blocks) {
                engine->renderReplacing(input.left.data(), input.right.data(), output.left.data(),
                                        output.right.data(), frames);
                engine->renderAdding(input.left.data(), input.right.data(), output.left.data(),
                                     output.right.data(), frames);
                ASSERT_GE(engine->writeIndex, 0);
                ASSERT_LT(engine->writeIndex, kLineLength);
                ASSERT_GE(engine->lfoPhase, 0.0f);
                ASSERT_LT(engine->lfoPhase, 16384.0f);
                if (target.setterBoundsDelay) {
                    ASSERT_LE(engine->delayTarget, 65535.0f);
                }
            }
        }
    }
}

} // namespace

namespace {

bool allFinite(const std::vector<float>& samples) {
    for (const float sample : samples) {
        if (!std::isfinite(sample)) {
            return false;
        }
    }
    return true;
}

TEST(HostileValues, SaneSettingsAndAResetBringTheSoundBack) {
    // An extreme setting may make the output unusable while it lasts; once the
    // settings are sane again and the lines are cleared, the engine must sound
    // normally, with no infinity or NaN left in its ramps or filters.
    const Settings settings = busySettings();
    StereoBuffer input(512);
    input.left = noise(512, 7);
    input.right = noise(512, 8);
    for (size_t t = 0; t < 9; ++t) { // the setters
        for (const float value : kHostileValues) {
            SCOPED_TRACE(::testing::Message() << kTargets[t].name << " = " << value);
            const auto engine = makeEngine();
            applySettings(*engine, settings);
            kTargets[t].apply(*engine, value);
            StereoBuffer output(512);
            for (int block = 0; block < 3; ++block) {
                engine->renderReplacing(input.left.data(), input.right.data(), output.left.data(),
                                        output.right.data(), 512);
            }
            engine->mode = 0;
            applySettings(*engine, settings);
            engine->reset();
            for (int block = 0; block < 2; ++block) {
                engine->renderReplacing(input.left.data(), input.right.data(), output.left.data(),
                                        output.right.data(), 512);
                ASSERT_TRUE(allFinite(output.left));
                ASSERT_TRUE(allFinite(output.right));
            }
        }
    }
}

} // namespace

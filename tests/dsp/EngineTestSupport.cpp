#include "EngineTestSupport.h"

#include <algorithm>
#include <random>

std::unique_ptr<DelayEngine> makeEngine() {
    return std::make_unique<DelayEngine>();
}

std::unique_ptr<DelayEngine> copyEngine(const DelayEngine& engine) {
    return std::make_unique<DelayEngine>(engine);
}

void applySettings(DelayEngine& engine, const Settings& settings) {
    engine.setDelay(settings.delay);
    engine.setRate(settings.rate);
    engine.setDepth(settings.depth);
    engine.setPhase(settings.phase);
    engine.setFeedback(settings.feedback);
    engine.setDampen(settings.dampen);
    engine.setMix(settings.mix);
}

void settle(DelayEngine& engine, const Settings& settings) {
    applySettings(engine, settings);
    StereoBuffer silence(kMaxBlockFrames);
    engine.renderReplacing(silence.left.data(), silence.right.data(), silence.left.data(),
                           silence.right.data(), silence.frames());
    engine.reset();
}

std::vector<float> noise(int frames, unsigned seed, float amplitude) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> values(frames);
    for (float& value : values) {
        value = distribution(generator);
    }
    return values;
}

StereoBuffer renderAll(DelayEngine& engine, const StereoBuffer& input, int blockFrames) {
    StereoBuffer output(input.frames());
    for (int start = 0; start < input.frames(); start += blockFrames) {
        const int frames = std::min(blockFrames, input.frames() - start);
        engine.renderReplacing(input.left.data() + start, input.right.data() + start,
                               output.left.data() + start, output.right.data() + start, frames);
    }
    return output;
}

Settings busySettings() {
    Settings s;
    s.delay = 0.1f;
    s.rate = 0.7f;
    s.depth = 0.6f;
    s.phase = 0.5f;
    s.feedback = 0.9f;
    s.dampen = 0.4f;
    s.mix = 0.4f;
    return s;
}

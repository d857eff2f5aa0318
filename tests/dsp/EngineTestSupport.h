#pragma once

#include "dsp/DelayEngine.h"

#include <memory>
#include <vector>

// An engine is more than half a megabyte: tests keep it on the heap.
std::unique_ptr<DelayEngine> makeEngine();
std::unique_ptr<DelayEngine> copyEngine(const DelayEngine& engine);

// The seven normalised parameter values the owner routes to the setters.
// Defaults: a plain 2-sample delay whose output is -w alone (Mix 1) and whose
// feedback gain is 0.
struct Settings {
    float delay = 0.0f;
    float rate = 0.0f;
    float depth = 0.0f;
    float phase = 0.0f;
    float feedback = 0.5f;
    float dampen = 0.0f;
    float mix = 1.0f;
};

void applySettings(DelayEngine& engine, const Settings& settings);

// Settings with every part of the path active: modulation, feedback, damping.
Settings busySettings();

// Applies the settings, runs one block so that the depth, mix and phase ramps
// reach their targets, then resets: silent lines, read point at the delay.
void settle(DelayEngine& engine, const Settings& settings);

// Repeatable noise in -amplitude .. +amplitude.
std::vector<float> noise(int frames, unsigned seed, float amplitude = 0.5f);

// A stereo buffer pair of one block.
struct StereoBuffer {
    explicit StereoBuffer(int frames, float value = 0.0f)
        : left(frames, value), right(frames, value) {}
    std::vector<float> left;
    std::vector<float> right;
    int frames() const { return static_cast<int>(left.size()); }
};

// Runs renderReplacing over the input, split into blocks of blockFrames.
StereoBuffer renderAll(DelayEngine& engine, const StereoBuffer& input, int blockFrames);

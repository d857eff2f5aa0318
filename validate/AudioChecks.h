// Signals the validator feeds a plug-in and the checks on what comes out.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "host/ChannelBuffers.h"

// Fills the first `frames` of every channel with noise of amplitude 0.5 and a
// slow sine under it, different per channel, from the given generator.
void fillSignal(ChannelBuffers& buffers, int32_t frames, std::mt19937_64& random);

// Fails when any of the first `frames` samples of any channel is NaN,
// infinite or subnormal; `where` says which call produced them.
void checkOutput(const ChannelBuffers& buffers, int32_t frames, const std::string& where);

// The same check without failing: empty when every sample is fine, else why.
std::string outputProblem(const ChannelBuffers& buffers, int32_t frames);

// The largest magnitude among the first `frames` samples of every channel.
float peak(const ChannelBuffers& buffers, int32_t frames);

// Silence as a listener hears it: below -120 dB full scale.
constexpr float kSilence = 1e-6f;

// Sizes and rates hosts in the field use, and the edges around them.
constexpr float kSampleRates[] = {44100.0f, 48000.0f, 96000.0f, 192000.0f};
constexpr int32_t kBlockSizes[] = {1, 7, 32, 64, 128, 256, 512, 1024, 4096, 4097, 8192};

#include "validate/AudioChecks.h"

#include <cfloat>
#include <cmath>

#include "validate/Session.h"

void fillSignal(ChannelBuffers& buffers, int32_t frames, std::mt19937_64& random) {
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    for (size_t channel = 0; channel < buffers.storage.size(); ++channel) {
        auto& samples = buffers.storage[channel];
        const float step = 0.01f * static_cast<float>(channel + 1);
        for (int32_t n = 0; n < frames; ++n) {
            samples[n] = noise(random) + 0.25f * std::sin(step * static_cast<float>(n));
        }
    }
}

std::string outputProblem(const ChannelBuffers& buffers, int32_t frames) {
    for (size_t channel = 0; channel < buffers.storage.size(); ++channel) {
        const auto& samples = buffers.storage[channel];
        for (int32_t n = 0; n < frames; ++n) {
            const float sample = samples[n];
            const char* kind = nullptr;
            if (std::isnan(sample)) {
                kind = "NaN";
            } else if (std::isinf(sample)) {
                kind = "infinity";
            } else if (sample != 0.0f && std::fabs(sample) < FLT_MIN) {
                kind = "a subnormal number";
            }
            if (kind != nullptr) {
                return std::string(kind) + " in output " + std::to_string(channel) + " at frame " +
                       std::to_string(n);
            }
        }
    }
    return {};
}

void checkOutput(const ChannelBuffers& buffers, int32_t frames, const std::string& where) {
    const std::string problem = outputProblem(buffers, frames);
    if (!problem.empty()) {
        fail(problem + " (" + where + ")");
    }
}

float peak(const ChannelBuffers& buffers, int32_t frames) {
    float largest = 0.0f;
    for (const auto& samples : buffers.storage) {
        for (int32_t n = 0; n < frames; ++n) {
            largest = std::fmax(largest, std::fabs(samples[n]));
        }
    }
    return largest;
}

#include "render/ChannelMap.h"

#include <algorithm>

void spreadToInputs(const float* interleaved, int fileChannels, int32_t frames,
                    float* const* inputs, int inputCount) {
    for (int pin = 0; pin < inputCount; ++pin) {
        float* input = inputs[pin];
        if (inputCount == 1 && fileChannels == 2) {
            for (int32_t n = 0; n < frames; ++n) {
                input[n] = 0.5f * (interleaved[2 * n] + interleaved[2 * n + 1]);
            }
        } else if (pin < 2) {
            const int channel = std::min(pin, fileChannels - 1);
            for (int32_t n = 0; n < frames; ++n) {
                input[n] = interleaved[n * fileChannels + channel];
            }
        } else {
            std::fill_n(input, frames, 0.0f);
        }
    }
}

void interleave(const float* const* channels, int channelCount, int32_t frames,
                float* interleaved) {
    for (int channel = 0; channel < channelCount; ++channel) {
        for (int32_t n = 0; n < frames; ++n) {
            interleaved[n * channelCount + channel] = channels[channel][n];
        }
    }
}

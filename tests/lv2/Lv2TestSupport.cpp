#include "Lv2TestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

#include "dsp/DelayEngine.h"

Values defaultValues() {
    Values values{};
    for (int i = 0; i < kParameterCount; ++i) {
        values[i] = kParameters[i].defaultValue;
    }
    return values;
}

Values portValuesFor(const Values& values, float sampleRate) {
    auto engine = std::make_unique<DelayEngine>();
    engine->setSampleRate(sampleRate);
    engine->mode = modeIndexOf(values[7]);
    DelayEngine& settings = *engine;
    for (int i = 0; i < kParameterCount; ++i) {
        const auto setter = kParameters[i].setter;
        if (setter != nullptr) {
            (settings.*setter)(values[i]);
        }
    }
    const double msPerSample = 1000.0 / sampleRate;
    Values ports{};
    const int mode = engine->mode;
    ports[0] = mode == 0   ? static_cast<float>(engine->delayTarget * msPerSample)
               : mode <= 3 ? static_cast<float>(kNoteDivisions[modeIndexOf(values[0])])
                           : static_cast<float>((values[0] - 0.5) * 100.0);
    ports[1] = engine->rateHz;
    ports[2] = static_cast<float>(engine->depthTarget * msPerSample);
    ports[3] = static_cast<float>(engine->phaseTarget * 360.0 * 0.00006103515625);
    ports[4] = static_cast<float>(engine->feedback * 100.0);
    ports[5] = static_cast<float>(engine->dampenRoot * 100.0);
    ports[6] = static_cast<float>((1.0 - engine->mixTarget) * 100.0);
    ports[7] = static_cast<float>(mode);
    return ports;
}

float largestDifference(const std::vector<float>& expected, const std::vector<float>& actual) {
    if (expected.size() != actual.size()) {
        return std::numeric_limits<float>::infinity();
    }
    float largest = 0.0f;
    for (size_t i = 0; i < expected.size(); ++i) {
        largest = std::max(largest, std::fabs(expected[i] - actual[i]));
    }
    return largest;
}

std::string firstDifference(const std::vector<float>& expected, const std::vector<float>& actual) {
    std::ostringstream text;
    if (expected.size() != actual.size()) {
        text << expected.size() << " samples expected, " << actual.size() << " rendered";
        return text.str();
    }
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != actual[i]) {
            first = differing == 0 ? i : first;
            ++differing;
        }
    }
    if (differing == 0) {
        return "";
    }
    text.precision(9);
    text << differing << " of " << expected.size() << " samples differ, first at sample " << first
         << " (frame " << first / 2 << "): " << expected[first] << " expected, " << actual[first];
    return text.str();
}

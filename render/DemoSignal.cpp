#include "render/DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// A fixed linear congruential generator (the constants of Numerical Recipes'
// ranqd1): the same noise on every platform, unlike std::rand.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed) {}
    // From -1 to 1.
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    uint32_t state;
};

struct Pluck {
    double start;     // seconds
    double frequency; // Hz
    float gain;
};

// An A minor arpeggio climbing over two seconds, then a chord at 2 s that
// has faded out by 3.8 s, leaving the end for the echoes. A3 220 Hz, C4 261.63, E4 329.63, A4 440,
// C5 523.25, E5 659.26.
const Pluck kPlucks[] = {
    {0.00, 220.00, 0.55}, {0.25, 261.63, 0.45}, {0.50, 329.63, 0.45}, {0.75, 440.00, 0.40},
    {1.00, 523.25, 0.35}, {1.25, 659.26, 0.35}, {1.50, 440.00, 0.40}, {2.00, 220.00, 0.30},
    {2.00, 329.63, 0.30}, {2.00, 523.25, 0.30},
};
constexpr size_t kPluckCount = 10;
static_assert(sizeof(kPlucks) / sizeof(kPlucks[0]) == kPluckCount, "one entry per pluck");

enum class Drum { kick, snare };

struct Hit {
    double start;
    Drum drum;
    float gain;
};

const Hit kHits[] = {
    {0.00, Drum::kick, 0.6f}, {1.00, Drum::snare, 0.35f}, {1.75, Drum::kick, 0.5f},
    {2.00, Drum::kick, 0.6f}, {2.75, Drum::snare, 0.4f},
};
constexpr size_t kHitCount = 5;
static_assert(sizeof(kHits) / sizeof(kHits[0]) == kHitCount, "one entry per drum hit");

constexpr double kPi = 3.14159265358979323846;
constexpr float kDemoPeak = 0.7f;

// Karplus-Strong: a burst of noise circulating in a line one period long,
// averaged with its neighbour on each pass (a gentle low-pass, so the tone
// darkens as it fades). 0.996 per pass lets a 220 Hz string ring about 1.5 s.
void addPluck(std::vector<float>& out, const Pluck& pluck, uint32_t seed) {
    const size_t begin = static_cast<size_t>(pluck.start * kDemoSampleRate);
    const size_t period = static_cast<size_t>(std::lround(kDemoSampleRate / pluck.frequency));
    std::vector<float> line(period);
    Noise noise(seed);
    for (float& sample : line) {
        sample = noise.next();
    }
    // 1.8 s of ring, the last 0.2 s faded out linearly so no string stops
    // with a click.
    const size_t length = static_cast<size_t>(1.8 * kDemoSampleRate);
    const size_t fade = static_cast<size_t>(0.2 * kDemoSampleRate);
    for (size_t n = 0; n < length && begin + n < out.size(); ++n) {
        const size_t i = n % period;
        const float current = line[i];
        line[i] = 0.996f * 0.5f * (current + line[(i + 1) % period]);
        const float envelope =
            n + fade < length ? 1.0f : static_cast<float>(length - n) / static_cast<float>(fade);
        out[begin + n] += pluck.gain * envelope * current;
    }
}

// Kick: a sine gliding from 150 Hz down to 45 Hz with a 0.15 s decay.
// Snare: noise with a 0.06 s decay over a short 190 Hz body.
void addHit(std::vector<float>& out, const Hit& hit, uint32_t seed) {
    const size_t begin = static_cast<size_t>(hit.start * kDemoSampleRate);
    const size_t length = static_cast<size_t>(0.5 * kDemoSampleRate);
    Noise noise(seed);
    double phase = 0.0;
    for (size_t n = 0; n < length && begin + n < out.size(); ++n) {
        const double t = static_cast<double>(n) / kDemoSampleRate;
        double sample = 0.0;
        if (hit.drum == Drum::kick) {
            const double frequency = 45.0 + 105.0 * std::exp(-t / 0.03);
            phase += 2.0 * kPi * frequency / kDemoSampleRate;
            sample = std::sin(phase) * std::exp(-t / 0.15);
        } else {
            sample = 0.7 * noise.next() * std::exp(-t / 0.06) +
                     0.5 * std::sin(2.0 * kPi * 190.0 * t) * std::exp(-t / 0.04);
        }
        out[begin + n] += hit.gain * static_cast<float>(sample);
    }
}

} // namespace

std::vector<float> makeDemoSignal() {
    std::vector<float> out(static_cast<size_t>(kDemoSeconds * kDemoSampleRate), 0.0f);
    uint32_t seed = 1;
    for (const Pluck& pluck : kPlucks) {
        addPluck(out, pluck, seed++);
    }
    for (const Hit& hit : kHits) {
        addHit(out, hit, seed++);
    }
    // Where strings and drums meet they add up past full scale; scaled so
    // the loudest sample is at 0.7 (-3 dB), leaving the effect's feedback
    // headroom before the output file's full scale.
    float peak = 0.0f;
    for (float sample : out) {
        peak = std::max(peak, std::fabs(sample));
    }
    for (float& sample : out) {
        sample *= kDemoPeak / peak;
    }
    return out;
}

#include "params/FactoryPresets.h"

// How the normalised values were chosen (the texts the effect shows):
//   Delay  (smoothed) ms = 882.04 v;       tempo modes: 1/32 1/16 1/8 1/4 1/2 at
//          v = 0, 0.25, 0.5, 0.75, 1;      "midi note": cents = 100 (v - 0.5)
//   Rate   Hz = 0.1 e^(4.6052 v)           (0.8 Hz: v = ln 8 / 4.6052 = 0.4515)
//   Depth  ms = 40 v^2                     (3 ms: v = sqrt(3/40) = 0.2739)
//   Phase  degrees = 120 v                 (the right channel's lead)
//   Feedback  % = 100 (2v - 1)             (+50%: 0.75; -70%: 0.15)
//   Dampen    % shown = 100 sqrt(v)        (30%: v = 0.09)
//   Mix    wet share = v                   (1: fully wet)
//   Mode   smoothed 0, tempo 2/3 0.25, tempo 1/1 0.5, tempo 3/2 0.75, midi note 1
const FactoryPreset kFactoryPresets[] = {
    // 20 ms, 0.8 Hz, 3 ms, 90°, +10%, 30%
    {"Lush Chorus",
     "thickens guitars, keys and pads: two voices drifting apart",
     {0.0227f, 0.4515f, 0.2739f, 0.75f, 0.55f, 0.09f, 0.5f, 0.0f}},
    // 25 ms, 0.2 Hz, 5 ms, 120°
    {"Slow Wide Chorus",
     "a slow, wide shimmer for pads and clean arpeggios",
     {0.0283f, 0.1505f, 0.3536f, 1.0f, 0.5f, 0.04f, 0.45f, 0.0f}},
    // 5 ms, 5 Hz, 1.5 ms
    {"Vibrato",
     "pitch wobble only, fully wet: no dry signal left",
     {0.0057f, 0.8495f, 0.1936f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f}},
    // 1.5 ms, 0.25 Hz, 3 ms, 30°, +75%
    {"Jet Flanger",
     "the classic sweeping jet-plane whoosh on drums and guitars",
     {0.0017f, 0.199f, 0.2739f, 0.25f, 0.875f, 0.0f, 0.5f, 0.0f}},
    // 0.5 ms, 0.25 Hz, 2 ms, -70%
    {"Through-Zero Flanger",
     "negative feedback: hollow, tape-style flanging with deep notches",
     {0.0006f, 0.199f, 0.2236f, 0.0f, 0.15f, 0.0f, 0.5f, 0.0f}},
    // 110 ms, +10%, 30%
    {"Slapback",
     "one short rockabilly echo for vocals and guitars",
     {0.1247f, 0.0f, 0.0f, 0.0f, 0.55f, 0.09f, 0.3f, 0.0f}},
    // 30 ms, 0.4 Hz, 1 ms, 60°
    {"Doubler",
     "a second, slightly detuned take beside the first",
     {0.034f, 0.301f, 0.1581f, 0.5f, 0.5f, 0.04f, 0.4f, 0.0f}},
    // tempo 3/2, 1/8, +45%, 40%
    {"Dotted Eighth Echo",
     "tempo echo on the dotted eighth: the rhythmic guitar delay",
     {0.5f, 0.0f, 0.0f, 0.0f, 0.725f, 0.16f, 0.3f, 0.75f}},
    // tempo 1/1, 1/4, +40%, 30%
    {"Quarter Note Echo",
     "tempo echo on every beat",
     {0.75f, 0.0f, 0.0f, 0.0f, 0.7f, 0.09f, 0.3f, 0.5f}},
    // tempo 2/3, 1/8, +40%, 40%
    {"Triplet Eighth Echo",
     "tempo echo in eighth-note triplets, for shuffles",
     {0.5f, 0.0f, 0.0f, 0.0f, 0.7f, 0.16f, 0.3f, 0.25f}},
    // tempo 1/1, 1/2, +70%, 60%
    {"Half Note Dub Echo",
     "long, darkening dub repeats on half notes",
     {1.0f, 0.2386f, 0.0866f, 0.0f, 0.85f, 0.36f, 0.35f, 0.5f}},
    // 300 ms, 0.3 Hz, 1 ms, 120°, +50%, 25%
    {"Wide Stereo Echo",
     "echoes that move across the stereo field, right channel leading",
     {0.3401f, 0.2386f, 0.1581f, 1.0f, 0.75f, 0.0625f, 0.35f, 0.0f}},
    // 350 ms, 0.6 Hz, 0.4 ms, 10°, +60%, 75%
    {"Dark Tape Echo",
     "warm, wobbling repeats that lose their highs like worn tape",
     {0.3968f, 0.3891f, 0.1f, 0.0833f, 0.8f, 0.5625f, 0.35f, 0.0f}},
    // 600 ms, 0.2 Hz, 6 ms, 120°, +80%, 50%
    {"Ambient Wash",
     "long modulated trails that turn a phrase into a pad",
     {0.6802f, 0.1505f, 0.3873f, 1.0f, 0.9f, 0.25f, 0.45f, 0.0f}},
    // 3 ms, 6 Hz, 0.8 ms, 90°
    {"Rotary Shimmer",
     "a fast, swirling warble in the manner of a rotating speaker",
     {0.0034f, 0.8891f, 0.1414f, 0.75f, 0.5f, 0.0f, 0.5f, 0.0f}},
    // 2 ms, 0.5 ms, -85%
    {"Metallic Resonator",
     "a hollow, ringing tube sound from a short negative comb",
     {0.0023f, 0.0f, 0.1118f, 0.0f, 0.075f, 0.0f, 0.5f, 0.0f}},
    // The feedback path (interpolation, DC blocker) always loses a little, so
    // even at +100% the ring fades, over tens of seconds, and never grows.
    // 10 ms (100 Hz), +100%
    {"Self-Oscillating Comb",
     "full feedback: a 100 Hz comb that rings on long after the input stops",
     {0.0113f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f}},
    // midi note, 0 cents, +95%, 10%
    {"MIDI-Tuned Comb",
     "a comb tuned to the last MIDI note played: pitched resonance",
     {0.5f, 0.0f, 0.0f, 0.0f, 0.975f, 0.01f, 0.5f, 1.0f}},
};
static_assert(sizeof(kFactoryPresets) / sizeof(kFactoryPresets[0]) == kFactoryPresetCount,
              "one row per factory preset");

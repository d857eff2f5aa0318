// The built-in test signal of --demo: a few seconds of plucked strings and
// drum hits, made in code and identical on every run and machine, with gaps
// of silence so the effect's echoes and modulation stand out.
#pragma once

#include <vector>

constexpr int kDemoSampleRate = 44100;
constexpr double kDemoSeconds = 4.0;

// Mono, kDemoSeconds long, at kDemoSampleRate, its loudest sample at 0.7.
std::vector<float> makeDemoSignal();

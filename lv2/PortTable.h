// The plug-in's ports as hosts see them: the eight parameters as control
// inputs in the units of their value texts, stereo audio, and one event input.
// One table read by the plug-in (ranges for clamping) and by the bundle
// generator (the Turtle description).
#pragma once

#include <cstdint>

#include "params/ParameterTable.h"

// Control port i carries parameter i; the audio and event ports follow.
constexpr uint32_t kAudioInLeft = kParameterCount;
constexpr uint32_t kAudioInRight = kParameterCount + 1;
constexpr uint32_t kAudioOutLeft = kParameterCount + 2;
constexpr uint32_t kAudioOutRight = kParameterCount + 3;
constexpr uint32_t kEventsIn = kParameterCount + 4;
constexpr uint32_t kPortCount = kParameterCount + 5;

enum class PortUnit : int8_t { none, milliseconds, hertz, degrees, percent };

struct ControlPort {
    const char* symbol;
    const char* name;
    float minimum;
    float maximum;
    PortUnit unit;
    bool logarithmic; // hosts draw the control on a logarithmic scale
    bool enumeration; // integer values with names: the mode names
    const char* comment;
};

extern const ControlPort kControlPorts[kParameterCount];

struct AudioPort {
    uint32_t index;
    const char* symbol;
    const char* name;
    bool output;
};

constexpr int kAudioPortCount = 4;
extern const AudioPort kAudioPorts[kAudioPortCount];

// The port's value inside its range; NaN is the caller's to refuse first.
float clampToPort(int index, float value);

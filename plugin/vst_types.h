// The records and entry-point signatures of the VST 2 plug-in interface, laid
// out byte for byte as hosts and modules in the field exchange them, on 32-bit
// and 64-bit targets alike. Every function crossing the boundary uses the C
// calling convention; pointer-sized values are intptr_t.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/vst_opcodes.h"

#if defined(_WIN32) && !defined(_WIN64)
#define VSTCALL __cdecl
#else
#define VSTCALL
#endif

struct AEffect;

using audioMasterCallback = intptr_t(VSTCALL*)(AEffect* effect, int32_t opcode, int32_t index,
                                               intptr_t value, void* ptr, float opt);
using AEffectDispatcherProc = intptr_t(VSTCALL*)(AEffect* effect, int32_t opcode, int32_t index,
                                                 intptr_t value, void* ptr, float opt);
using AEffectProcessProc = void(VSTCALL*)(AEffect* effect, float** inputs, float** outputs,
                                          int32_t sampleFrames);
using AEffectProcessDoubleProc = void(VSTCALL*)(AEffect* effect, double** inputs, double** outputs,
                                                int32_t sampleFrames);
using AEffectSetParameterProc = void(VSTCALL*)(AEffect* effect, int32_t index, float value);
using AEffectGetParameterProc = float(VSTCALL*)(AEffect* effect, int32_t index);
// The module's exported entry point, "VSTPluginMain" and "main".
using VstPluginMainProc = AEffect*(VSTCALL*)(audioMasterCallback host);

// The host-visible effect record. The host reads it after the entry point
// returns and calls through its function pointers from then on.
struct AEffect {
    int32_t magic; // kEffectMagic
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // accumulating audio entry
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;   // EffectFlags
    intptr_t resvd1; // reserved for the host
    intptr_t resvd2; // reserved for the host
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object; // the effect object behind the record
    void* user;   // free for the host
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// One entry of an event list; every kind of event starts with these fields.
struct VstEvent {
    int32_t type;        // VstEventType
    int32_t byteSize;    // size of the whole event, less the first two fields
    int32_t deltaFrames; // offset into the coming block
    int32_t flags;
    char data[16];
};

// A short MIDI message.
struct VstMidiEvent {
    int32_t type; // kVstMidiType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4]; // status, first data byte, second data byte, 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A system-exclusive event (kVstSysExType): the common head, then the dump's
// length and address. The effect skips these; hosts and tests send them.
struct VstSysexEvent {
    int32_t type; // kVstSysExType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t dumpBytes;
    intptr_t resvd1;
    char* sysexDump;
    intptr_t resvd2;
};

// The list handed to effProcessEvents. The host allocates as many pointers as
// numEvents says; the declared two are only the minimum.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

// The host's answer to audioMasterGetTime.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo; // beats per minute
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags; // VstTimeInfoFlags
};

// The editor's rectangle, as effEditGetRect hands it out.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Answer record of effGetInputProperties and effGetOutputProperties.
struct VstPinProperties {
    char label[64];
    int32_t flags; // VstPinFlags
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// A key the host forwards to the editor.
struct VstKeyCode {
    int32_t character;
    unsigned char virt;
    unsigned char modifier;
};

// Sizes and offsets hosts depend on, as found in modules in the field.
constexpr bool kIs64Bit = sizeof(void*) == 8;
static_assert(sizeof(AEffect) == (kIs64Bit ? 192 : 144), "effect record size");
static_assert(offsetof(AEffect, dispatcher) == (kIs64Bit ? 8 : 4), "dispatcher offset");
static_assert(offsetof(AEffect, numPrograms) == (kIs64Bit ? 40 : 20), "numPrograms offset");
static_assert(offsetof(AEffect, flags) == (kIs64Bit ? 56 : 36), "flags offset");
static_assert(offsetof(AEffect, object) == (kIs64Bit ? 96 : 64), "object offset");
static_assert(offsetof(AEffect, uniqueID) == (kIs64Bit ? 112 : 72), "uniqueID offset");
static_assert(offsetof(AEffect, processReplacing) == (kIs64Bit ? 120 : 80),
              "processReplacing offset");
static_assert(sizeof(VstSysexEvent) == (kIs64Bit ? 48 : 32), "sysex event size");
static_assert(sizeof(VstTimeInfo) == 88, "time-info record size");
static_assert(offsetof(VstTimeInfo, tempo) == 32, "tempo offset");
static_assert(offsetof(VstTimeInfo, flags) == 84, "time-info flags offset");
static_assert(offsetof(VstEvents, events) == (kIs64Bit ? 16 : 8), "event pointer array offset");
static_assert(sizeof(VstEvent) == 32, "event size");
static_assert(sizeof(VstMidiEvent) == 32, "MIDI event size");
static_assert(offsetof(VstMidiEvent, midiData) == 24, "MIDI bytes offset");
static_assert(sizeof(ERect) == 8, "editor rectangle size");
static_assert(sizeof(VstPinProperties) == 128, "pin properties size");
static_assert(offsetof(VstPinProperties, shortLabel) == 72, "pin short label offset");
static_assert(sizeof(VstKeyCode) == 8, "key code size");

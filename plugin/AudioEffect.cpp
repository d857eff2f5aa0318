#include "plugin/AudioEffect.h"

#include <cstdio>
#include <cstring>

namespace {

AudioEffect* effectOf(AEffect* record) {
    return static_cast<AudioEffect*>(record->object);
}

// The record's entry points. A host calls them with the record it got from
// the entry point; `object` leads back to the effect.
intptr_t VSTCALL dispatchEntry(AEffect* record, int32_t opcode, int32_t index, intptr_t value,
                               void* ptr, float opt) {
    if (record == nullptr || record->object == nullptr) {
        return 0;
    }
    AudioEffect* effect = effectOf(record);
    if (opcode == effClose) {
        // The host must not touch the record after this: it dies with the effect.
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void VSTCALL processEntry(AEffect* record, float** inputs, float** outputs, int32_t frames) {
    effectOf(record)->process(inputs, outputs, frames);
}

void VSTCALL processReplacingEntry(AEffect* record, float** inputs, float** outputs,
                                   int32_t frames) {
    effectOf(record)->processReplacing(inputs, outputs, frames);
}

void VSTCALL setParameterEntry(AEffect* record, int32_t index, float value) {
    effectOf(record)->setParameter(index, value);
}

float VSTCALL getParameterEntry(AEffect* record, int32_t index) {
    return effectOf(record)->getParameter(index);
}

} // namespace

AEffEditor::AEffEditor(AudioEffect* owner) : effect(owner) {
    owner->setEditor(this);
}

AudioEffect::AudioEffect(audioMasterCallback host, int32_t programCount, int32_t parameterCount)
    : audioMaster(host), numPrograms(programCount), numParams(parameterCount) {
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.numPrograms = programCount;
    cEffect.numParams = parameterCount;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() {
    delete editor;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    if (editor != nullptr) {
        cEffect.flags |= effFlagsHasEditor;
    } else {
        cEffect.flags &= ~effFlagsHasEditor;
    }
}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
    setParameter(index, value);
    if (audioMaster != nullptr) {
        audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
    }
}

void AudioEffect::float2string(float value, char* text) {
    // Seven significant characters, rounded; effects usually override this.
    std::snprintf(text, kVstMaxParamStrLen, "%.3f", static_cast<double>(value));
}

void AudioEffect::ms2string(float samples, char* text) {
    const double ms = static_cast<double>(samples) * 1000.0 / static_cast<double>(getSampleRate());
    float2string(static_cast<float>(ms), text);
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        if (value >= 0 && value < numPrograms) {
            setProgram(static_cast<int32_t>(value));
        }
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text != nullptr) {
            setProgramName(text);
        }
        return 0;
    case effGetProgramName:
        if (text != nullptr) {
            getProgramName(text);
        }
        return 0;
    case effGetParamLabel:
        if (text != nullptr) {
            getParameterLabel(index, text);
        }
        return 0;
    case effGetParamDisplay:
        if (text != nullptr) {
            getParameterDisplay(index, text);
        }
        return 0;
    case effGetParamName:
        if (text != nullptr) {
            getParameterName(index, text);
        }
        return 0;
    case effGetVu:
        return static_cast<intptr_t>(getVu() * 32767.0f);
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32_t>(value));
        return 0;
    case effMainsChanged:
        if (value == 0) {
            suspend();
        } else {
            resume();
        }
        return 0;
    case effEditGetRect:
        if (editor == nullptr || ptr == nullptr) {
            return 0;
        }
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor != nullptr && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor != nullptr) {
            editor->close();
        }
        return 0;
    case effEditIdle:
        if (editor != nullptr) {
            editor->idle();
        }
        return 0;
    case effIdentify:
        return ('N' << 24) | ('v' << 16) | ('E' << 8) | 'f';
    case effGetChunk:
        if (ptr == nullptr) {
            return 0;
        }
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        // The size is pointer-wide on 64-bit hosts; anything beyond 32 bits is
        // more than any chunk needs, so it is capped rather than truncated.
        return setChunk(ptr, value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value),
                        index != 0);
    default:
        return 0;
    }
}

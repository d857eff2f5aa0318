#include "params/ProgramBank.h"

#include <cstring>

ProgramRecord::ProgramRecord() : name{} {
    for (int i = 0; i < kParameterCount; ++i) {
        values[i].store(kParameters[i].defaultValue, std::memory_order_relaxed);
    }
    setName("Untitled");
}

void ProgramRecord::copyFrom(const ProgramRecord& other) {
    for (int i = 0; i < kParameterCount; ++i) {
        setValue(i, other.value(i));
    }
    std::memcpy(name, other.name, sizeof(name));
}

void ProgramRecord::setName(const char* text) {
    std::memset(name, 0, sizeof(name));
    // strnlen stops at the field's length: a longer text is cut, never overrun.
    std::memcpy(name, text, strnlen(text, kProgramNameSize - 1));
}

// The eight programs. A program is eight normalised values and a name; the
// current one is where every parameter write is stored and where the host's
// reads are answered from.
#pragma once

#include <atomic>
#include <cstdint>

#include "params/ParameterTable.h"

// 23 characters and the terminator.
constexpr int kProgramNameSize = 24;

struct ProgramRecord {
    // Read without the effect's lock (getParameter, value texts) while the
    // host or the editor writes them on another thread, so each value is one
    // atomic float: a reader never sees half a write.
    std::atomic<float> values[kParameterCount];
    char name[kProgramNameSize];

    // A new record: the defaults of the parameter table, named "Untitled".
    ProgramRecord();
    ProgramRecord(const ProgramRecord&) = delete;
    ProgramRecord& operator=(const ProgramRecord&) = delete;

    float value(int index) const { return values[index].load(std::memory_order_relaxed); }
    void setValue(int index, float v) { values[index].store(v, std::memory_order_relaxed); }

    // Copies all eight values and the whole name field.
    void copyFrom(const ProgramRecord& other);
    // Copies text, cut to 23 characters; the rest of the field becomes zeros.
    void setName(const char* text);
};

struct ProgramBank {
    ProgramRecord programs[kProgramCount];
};

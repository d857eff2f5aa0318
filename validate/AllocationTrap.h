// Counts heap operations made on one thread while it is armed: the
// validator arms the audio thread around each call into the plug-in's audio
// path, where a real-time plug-in may neither allocate nor free.
//
// Linux: the validator program replaces malloc, calloc, realloc, free and
// the aligned forms (operator new and delete reach them), forwarding to the
// C library's own; in sanitizer builds, where the sanitizer owns the
// allocator, its allocation hooks count instead.
// Windows: a DLL brings its own C runtime calls, so the trap replaces the
// module's imported allocator entries (msvcrt and the kernel's heap calls).
#pragma once

#include <cstdint>
#include <string>

class PluginModule;

namespace allocationTrap {

// Prepares the trap for a loaded module. False, and why, when it cannot
// watch that module's allocations.
bool install(PluginModule& module, std::string& why);

// Counting on the calling thread.
void arm();
void disarm();

struct Counts {
    uint64_t allocations = 0;
    uint64_t frees = 0;
};
// What armed threads did since the last reset.
Counts counts();
void reset();

// Allocates and frees a few bytes the way the plug-in's code would reach the
// allocator, to prove the trap sees it.
void probe();

} // namespace allocationTrap

// Arms the calling thread for as long as it lives.
struct ArmedScope {
    ArmedScope() { allocationTrap::arm(); }
    ~ArmedScope() { allocationTrap::disarm(); }
    ArmedScope(const ArmedScope&) = delete;
    ArmedScope& operator=(const ArmedScope&) = delete;
};

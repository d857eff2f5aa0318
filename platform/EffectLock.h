// The recursive lock each effect serialises engine changes with. A thread that
// holds it may take it again (a MIDI program change inside the event walk
// re-enters it eight times). On Windows a critical section, elsewhere a
// recursive mutex.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <mutex>
#endif

class EffectLock {
public:
    EffectLock();
    ~EffectLock();
    EffectLock(const EffectLock&) = delete;
    EffectLock& operator=(const EffectLock&) = delete;

    void lock();
    void unlock();

private:
#if defined(_WIN32)
    CRITICAL_SECTION section;
#else
    std::recursive_mutex mutex;
#endif
};

// Holds an EffectLock for the life of a scope.
class EffectLockGuard {
public:
    explicit EffectLockGuard(EffectLock& held) : lockHeld(held) { lockHeld.lock(); }
    ~EffectLockGuard() { lockHeld.unlock(); }
    EffectLockGuard(const EffectLockGuard&) = delete;
    EffectLockGuard& operator=(const EffectLockGuard&) = delete;

private:
    EffectLock& lockHeld;
};

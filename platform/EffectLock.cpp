#include "platform/EffectLock.h"

#if defined(_WIN32)

EffectLock::EffectLock() {
    InitializeCriticalSection(&section);
}
EffectLock::~EffectLock() {
    DeleteCriticalSection(&section);
}
void EffectLock::lock() {
    EnterCriticalSection(&section);
}
void EffectLock::unlock() {
    LeaveCriticalSection(&section);
}

#else

EffectLock::EffectLock() = default;
EffectLock::~EffectLock() = default;
void EffectLock::lock() {
    mutex.lock();
}
void EffectLock::unlock() {
    mutex.unlock();
}

#endif

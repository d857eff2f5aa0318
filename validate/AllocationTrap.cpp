#include "validate/AllocationTrap.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "host/PluginHost.h"

namespace {

// Plain atomics and a constant-initialised thread-local: nothing here may
// itself allocate, since the allocator calls it.
std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gFrees{0};
thread_local bool tArmed = false;

inline void noteAllocation() {
    if (tArmed) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}

inline void noteFree(const void* pointer) {
    if (tArmed && pointer != nullptr) {
        gFrees.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

namespace allocationTrap {

void arm() {
    tArmed = true;
}

void disarm() {
    tArmed = false;
}

Counts counts() {
    return {gAllocations.load(), gFrees.load()};
}

void reset() {
    gAllocations = 0;
    gFrees = 0;
}

} // namespace allocationTrap

// ---- Linux with a sanitizer: its hooks ------------------------------------
#if !defined(_WIN32) && defined(QUARN_SANITIZED)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
void mallocHook(const volatile void* /*pointer*/, size_t /*size*/) {
    noteAllocation();
}
void freeHook(const volatile void* pointer) {
    noteFree(const_cast<const void*>(pointer));
}
} // namespace

bool allocationTrap::install(PluginModule& /*module*/, std::string& why) {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook) != 0;
    if (!installed) {
        why = "the sanitizer refused the allocation hooks";
    }
    return installed;
}

void allocationTrap::probe() {
    void* (*volatile allocate)(size_t) = std::malloc;
    void (*volatile release)(void*) = std::free;
    release(allocate(16));
}

// ---- Linux: the program's own allocator entry points -----------------------
#elif !defined(_WIN32)

// The C library's allocator under its second name, which stays reachable
// when this program replaces the public one.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);

// The whole process (the plug-in module included) resolves these here.
void* malloc(size_t size) noexcept {
    noteAllocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) noexcept {
    noteAllocation();
    return __libc_realloc(pointer, size);
}

void free(void* pointer) noexcept {
    noteFree(pointer);
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    noteAllocation();
    // The same checks the C library makes: a power of two, a multiple of a
    // pointer's size.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0) {
        return 22; // EINVAL
    }
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) {
        return 12; // ENOMEM
    }
    *result = pointer;
    return 0;
}
}

bool allocationTrap::install(PluginModule& /*module*/, std::string& /*why*/) {
    return true;
}

void allocationTrap::probe() {
    void* (*volatile allocate)(size_t) = malloc;
    void (*volatile release)(void*) = free;
    release(allocate(16));
}

// ---- Windows: the module's imported allocator entries ---------------------
#else

#include <windows.h>

#include <cstring>

namespace {

// The entries the module imported, as they were before the trap.
void*(__cdecl* gMalloc)(size_t) = nullptr;
void*(__cdecl* gCalloc)(size_t, size_t) = nullptr;
void*(__cdecl* gRealloc)(void*, size_t) = nullptr;
void(__cdecl* gFree)(void*) = nullptr;
void*(__cdecl* gAlignedMalloc)(size_t, size_t) = nullptr;
void(__cdecl* gAlignedFree)(void*) = nullptr;
LPVOID(WINAPI* gHeapAlloc)(HANDLE, DWORD, SIZE_T) = nullptr;
LPVOID(WINAPI* gHeapReAlloc)(HANDLE, DWORD, LPVOID, SIZE_T) = nullptr;
BOOL(WINAPI* gHeapFree)(HANDLE, DWORD, LPVOID) = nullptr;
LPVOID(WINAPI* gVirtualAlloc)(LPVOID, SIZE_T, DWORD, DWORD) = nullptr;
BOOL(WINAPI* gVirtualFree)(LPVOID, SIZE_T, DWORD) = nullptr;

void* __cdecl trapMalloc(size_t size) {
    noteAllocation();
    return gMalloc(size);
}
void* __cdecl trapCalloc(size_t count, size_t size) {
    noteAllocation();
    return gCalloc(count, size);
}
void* __cdecl trapRealloc(void* pointer, size_t size) {
    noteAllocation();
    return gRealloc(pointer, size);
}
void __cdecl trapFree(void* pointer) {
    noteFree(pointer);
    gFree(pointer);
}
void* __cdecl trapAlignedMalloc(size_t size, size_t alignment) {
    noteAllocation();
    return gAlignedMalloc(size, alignment);
}
void __cdecl trapAlignedFree(void* pointer) {
    noteFree(pointer);
    gAlignedFree(pointer);
}
LPVOID WINAPI trapHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    noteAllocation();
    return gHeapAlloc(heap, flags, size);
}
LPVOID WINAPI trapHeapReAlloc(HANDLE heap, DWORD flags, LPVOID pointer, SIZE_T size) {
    noteAllocation();
    return gHeapReAlloc(heap, flags, pointer, size);
}
BOOL WINAPI trapHeapFree(HANDLE heap, DWORD flags, LPVOID pointer) {
    noteFree(pointer);
    return gHeapFree(heap, flags, pointer);
}
LPVOID WINAPI trapVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
    noteAllocation();
    return gVirtualAlloc(address, size, type, protect);
}
BOOL WINAPI trapVirtualFree(LPVOID address, SIZE_T size, DWORD type) {
    noteFree(address);
    return gVirtualFree(address, size, type);
}

struct Hook {
    const char* name;
    void** original;
    void* replacement;
};

template <typename F> void** slot(F* pointer) {
    return reinterpret_cast<void**>(pointer);
}

const Hook kHooks[] = {
    {"malloc", slot(&gMalloc), reinterpret_cast<void*>(trapMalloc)},
    {"calloc", slot(&gCalloc), reinterpret_cast<void*>(trapCalloc)},
    {"realloc", slot(&gRealloc), reinterpret_cast<void*>(trapRealloc)},
    {"free", slot(&gFree), reinterpret_cast<void*>(trapFree)},
    {"_aligned_malloc", slot(&gAlignedMalloc), reinterpret_cast<void*>(trapAlignedMalloc)},
    {"_aligned_free", slot(&gAlignedFree), reinterpret_cast<void*>(trapAlignedFree)},
    {"HeapAlloc", slot(&gHeapAlloc), reinterpret_cast<void*>(trapHeapAlloc)},
    {"HeapReAlloc", slot(&gHeapReAlloc), reinterpret_cast<void*>(trapHeapReAlloc)},
    {"HeapFree", slot(&gHeapFree), reinterpret_cast<void*>(trapHeapFree)},
    {"VirtualAlloc", slot(&gVirtualAlloc), reinterpret_cast<void*>(trapVirtualAlloc)},
    {"VirtualFree", slot(&gVirtualFree), reinterpret_cast<void*>(trapVirtualFree)},
};

// The import-table slot the module calls malloc through, for the probe.
void** gMallocSlot = nullptr;
void** gFreeSlot = nullptr;

void replaceSlot(void** entry, void* replacement) {
    DWORD old = 0;
    VirtualProtect(entry, sizeof(void*), PAGE_READWRITE, &old);
    *entry = replacement;
    VirtualProtect(entry, sizeof(void*), old, &old);
}

} // namespace

bool allocationTrap::install(PluginModule& module, std::string& why) {
    HMODULE handle = nullptr;
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(module.entry())), &handle)) {
        why = "the module's image cannot be found";
        return false;
    }
    auto* base = reinterpret_cast<unsigned char*>(handle);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int replaced = 0;
    if (directory.VirtualAddress != 0) {
        for (auto* import =
                 reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
             import->Name != 0; ++import) {
            const DWORD namesAt =
                import->OriginalFirstThunk != 0 ? import->OriginalFirstThunk : import->FirstThunk;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesAt);
            auto* entries = reinterpret_cast<void**>(base + import->FirstThunk);
            for (; names->u1.AddressOfData != 0; ++names, ++entries) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                    continue;
                }
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                const char* name = reinterpret_cast<const char*>(byName->Name);
                for (const Hook& hook : kHooks) {
                    if (std::strcmp(name, hook.name) != 0) {
                        continue;
                    }
                    if (*entries == hook.replacement) {
                        ++replaced; // trapped by an earlier install
                        break;
                    }
                    *hook.original = *entries;
                    replaceSlot(entries, hook.replacement);
                    if (hook.original == slot(&gMalloc)) {
                        gMallocSlot = entries;
                    } else if (hook.original == slot(&gFree)) {
                        gFreeSlot = entries;
                    }
                    ++replaced;
                    break;
                }
            }
        }
    }
    if (replaced == 0) {
        why = "the module imports no allocator the trap knows";
        return false;
    }
    return true;
}

void allocationTrap::probe() {
    // Through the module's own import slots, as its code calls them.
    if (gMallocSlot != nullptr && gFreeSlot != nullptr) {
        auto allocate = reinterpret_cast<void*(__cdecl*)(size_t)>(*gMallocSlot);
        auto release = reinterpret_cast<void(__cdecl*)(void*)>(*gFreeSlot);
        release(allocate(16));
    } else if (gHeapAlloc != nullptr && gHeapFree != nullptr) {
        trapHeapFree(GetProcessHeap(), 0, trapHeapAlloc(GetProcessHeap(), 0, 16));
    }
}

#endif

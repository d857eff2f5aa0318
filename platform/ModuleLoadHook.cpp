// The operating system's load notification, storing the module's instance
// handle in gModuleInstance. Linked into the module only: DllMain is looked
// up in the DLL itself.
#include "platform/ModuleInstance.h"

#if defined(_WIN32)

// Windows calls this on process and thread attach and detach alike; each call
// stores the handle and answers success.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
    gModuleInstance = instance;
    return TRUE;
}

#else

#include <dlfcn.h>

namespace {

// The dynamic loader runs this when the shared object is mapped: the module's
// base address stands in for the Windows instance handle.
__attribute__((constructor)) void storeModuleInstance() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&storeModuleInstance), &info) != 0) {
        gModuleInstance = info.dli_fbase;
    }
}

} // namespace

#endif

// The module's own instance handle, stored by the operating system's load
// notification. The editor registers its window classes and loads its
// bitmaps with it.
#pragma once

#if defined(_WIN32)
#include <windows.h>
using ModuleHandle = HINSTANCE;
#else
using ModuleHandle = void*;
#endif

extern ModuleHandle gModuleInstance;

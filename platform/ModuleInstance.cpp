#include "platform/ModuleInstance.h"

// Set by the module's load hook (ModuleLoadHook.cpp), which only the module
// itself carries; a test program that builds editors sets it itself.
ModuleHandle gModuleInstance = nullptr;

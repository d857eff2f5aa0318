// The Win32 calls the editor is written against. On Windows these are the real
// USER32 and GDI32 from mingw's <windows.h>; elsewhere the same names,
// signatures and constant values are declared in win32_subset.h and supplied
// by this folder's own headless window layer.
#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "platform/winapi/win32_subset.h"
#endif

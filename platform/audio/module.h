// Modules loaded at run time by name. A module is looked up only in the running
// program's own folder (never the current folder, a project folder or a search path),
// so that no file that came with a project can run as code. The Windows name
// "Name.dll" stands for the shared library "Name.so" there.
#pragma once

#include "platform/core/wintypes.h"

using FARPROC = void (*)();

// Null for a name with a folder part, or when the module is missing or does not load.
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// The folder of the running program (host form, no trailing '/').
const char* ProgramFolder();

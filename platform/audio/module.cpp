/*
 * Carries the Windows module calls on dlopen, dlsym and dlclose. LoadLibraryA checks the name,
 * swaps the extension and joins it to ProgramFolder, which is worked out once and kept.
 */
#include "platform/audio/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>

const char* ProgramFolder() {
  static const std::string folder = [] {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string(".");
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
  }();
  return folder.c_str();
}

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name || std::strpbrk(name, "/\\:") || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
    return nullptr;
  std::string file = name;
  const size_t dot = file.find_last_of('.');
  // Any letter case matches: "Vox.DLL" becomes "Vox.so", while a name with another extension is
  // left as it is.
  if (dot != std::string::npos && strcasecmp(file.c_str() + dot, ".dll") == 0) file.replace(dot, 4, ".so");
  const std::string path = std::string(ProgramFolder()) + "/" + file;
  return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0 ? TRUE : FALSE; }

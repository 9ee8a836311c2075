// The project folder of the saves (SetProjectFolder) for a scope, as a program sets it at
// its start: none again at the scope's end, as the libraries' tests run without one.
#pragma once

#include "platform/core/files.h"

class ScopedProjectFolder {
 public:
  explicit ScopedProjectFolder(const char* windowsPath) : m_bSet(SetProjectFolder(windowsPath)) {}
  ~ScopedProjectFolder() { SetProjectFolder(nullptr); }
  ScopedProjectFolder(const ScopedProjectFolder&) = delete;
  ScopedProjectFolder& operator=(const ScopedProjectFolder&) = delete;

  bool Set() const { return m_bSet; }

 private:
  bool m_bSet;
};

// Gives a test its own private runtime folder (XDG_RUNTIME_DIR) for its lifetime: the
// game's single-instance lock and close socket live there, so a copy of the game run by
// this test never meets the copy another test (or another test program running at the
// same time) runs. The previous setting returns at the end.
#pragma once

#include <cstdlib>
#include <string>

class ScopedRuntimeFolder {
 public:
  explicit ScopedRuntimeFolder(const std::string& folder) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    m_bHad = old != nullptr;
    if (old) m_strOld = old;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  ~ScopedRuntimeFolder() {
    if (m_bHad) {
      setenv("XDG_RUNTIME_DIR", m_strOld.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
  ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

 private:
  bool m_bHad = false;
  std::string m_strOld;
};

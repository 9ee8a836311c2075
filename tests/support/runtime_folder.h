// Gives a test its own private runtime folder (XDG_RUNTIME_DIR) for its lifetime: the
// game's single-instance lock and close socket live there, so a copy of the game run by
// this test never meets the copy another test (or another test program running at the
// same time) runs. The previous setting returns at the end.
#pragma once

#include <string>

#include "support/scoped_env.h"

class ScopedRuntimeFolder {
 public:
  explicit ScopedRuntimeFolder(const std::string& folder) : m_env("XDG_RUNTIME_DIR", folder.c_str()) {}

 private:
  ScopedEnv m_env;
};

// An environment variable a test changes for its own scope only, put back on every way
// out of the scope (an assertion that fails returns early).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

// Sets (or, with null, removes) an environment variable until the end of the scope, then
// gives it back the value it had, or removes it again when it had none.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const char* value) : ScopedEnv(std::move(name)) { Set(value); }
  // Leaves the variable as it is for now; what Set gives it is undone at the end.
  explicit ScopedEnv(std::string name) : m_name(std::move(name)) {
    if (const char* before = std::getenv(m_name.c_str())) m_before = before;
  }
  ~ScopedEnv() { Set(m_before ? m_before->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Another value within the same scope (null removes the variable).
  void Set(const char* value) {
    if (value) {
      setenv(m_name.c_str(), value, 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }

 private:
  std::string m_name;
  std::optional<std::string> m_before;
};

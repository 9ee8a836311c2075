// The echo of the headless message boxes to stderr, switched for a test's own scope only
// and put back on every way out of the scope (an assertion that fails returns early).
#pragma once

#include "platform/core/msgbox.h"

// The headless message boxes echoed to stderr or not until the end of the scope.
class ScopedMessageBoxEcho {
 public:
  explicit ScopedMessageBoxEcho(bool on) : m_before(MessageBoxEcho()) { SetMessageBoxEcho(on); }
  ~ScopedMessageBoxEcho() { SetMessageBoxEcho(m_before); }
  ScopedMessageBoxEcho(const ScopedMessageBoxEcho&) = delete;
  ScopedMessageBoxEcho& operator=(const ScopedMessageBoxEcho&) = delete;

 private:
  bool m_before;
};

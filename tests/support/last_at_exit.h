// Runs a function of a test after the program's static objects are destroyed, to show
// that what a late thread can still touch during exit() outlives them.
//
// The handler is registered before any object of default priority is constructed (in
// any translation unit), and exit() calls the handlers in reverse order: this one last.
#pragma once

#include <cstdlib>

namespace qm_test {

using LastAtExitFn = void (*)();
inline LastAtExitFn g_fnLastAtExit = nullptr;

inline void RunLastAtExit() {
  LastAtExitFn fn = g_fnLastAtExit;
  g_fnLastAtExit = nullptr;
  if (fn) fn();
}

struct cLastAtExitRegistrar {
  cLastAtExitRegistrar() { std::atexit(RunLastAtExit); }
};

// Arms fn and ends the program with exit(0); the death test that calls this expects
// that exit code, which a use of a destroyed object (caught by the sanitizers) spoils.
[[noreturn]] inline void ExitThenRun(LastAtExitFn fn) {
  g_fnLastAtExit = fn;
  std::exit(0);
}

}  // namespace qm_test

static qm_test::cLastAtExitRegistrar s_LastAtExitRegistrar __attribute__((init_priority(101)));

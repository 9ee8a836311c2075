// A page binding fault (a wrong id in a page's table) as a failure of the running test,
// where a test installs the editor's program parts, whose handler only logs it.
#pragma once

#include <gtest/gtest.h>

#include "editor/pages/page_engine.h"

inline void FailOnPageBindingFaults() {
  SetPageBindingFaultHandler([](const char* text) { ADD_FAILURE() << "page binding fault (CP932): " << text; });
}

// A small record for the list editor tests and its row text.
#pragma once

#include "runtime/base/cstr.h"

struct ListRec {
  int n = 0;
  int extra = 7;
  void SetDefault() { n = 0, extra = 7; }
};

inline void ListRecText(cStr* text, int /*index*/, ListRec* r) { text->Format("r%d", r->n); }

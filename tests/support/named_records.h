// Records of any type with a name (m_strName), made from their names in order: the lists
// of a small project for the tests of what lists and combo boxes show.
#pragma once

#include <initializer_list>

#include "runtime/base/containers.h"

template <class T>
V<T> Named(std::initializer_list<const char*> names) {
  V<T> records;
  for (const char* n : names) {
    records.push_back(T());
    records.back().m_strName = n;
  }
  return records;
}

// A stand-in for the database in the reference checks of the data records:
// it answers list sizes (each list holds the same number of entries unless
// set otherwise) and one display time for every sword type.
#pragma once

#include <array>
#include <cstddef>

#include "data/flow/flow_refs.h"

class cStubDatabase : public iFlowDatabase {
 public:
  explicit cStubDatabase(int size = 100) { m_nSize.fill(size); }
  void SetSize(eDbList list, int n) { m_nSize[static_cast<size_t>(list)] = n; }
  int GetListSize(eDbList list) const override { return m_nSize[static_cast<size_t>(list)]; }
  int GetSwordTime(int /*swordType*/) const override { return m_nSwordTime; }

  int m_nSwordTime = 0;

 private:
  std::array<int, static_cast<size_t>(eDbList::Bgm) + 1> m_nSize{};
};

/*
 * Adds strings to a list's working vector, with or without a check for equal ones, and clears it.
 * Each change to the vector is followed by Refresh, which brings the list box up to date.
 */
#include "controls/string_list.h"

#include <algorithm>

bool Contains(const V<cStr>& vector, const cStr& text) {
  return std::any_of(vector.begin(), vector.end(), [&text](const cStr& e) { return e.Equals(text); });
}

bool AddUnique(V<cStr>& vector, const cStr& text) {
  if (Contains(vector, text)) return false;
  vector.push_back(text);
  return true;
}

bool AddAllUnique(V<cStr>& vector, const V<cStr>& from) {
  bool added = false;
  // AddUnique stands left of the || so that it still runs once added is true. Earlier additions
  // count: a, b, a added to a list holding b appends a single a.
  for (const cStr& e : from) added = AddUnique(vector, e) || added;
  return added;
}

// from must be another vector, since insert may not take a range from its own target.
void AddAll(V<cStr>& vector, const V<cStr>& from) { vector.insert(vector.end(), from.begin(), from.end()); }

void cCtrlStrList::AddItem(const cStr& path, int unique) {
  if (!m_lpWork) return;
  if (unique) {
    AddUnique(*m_lpWork, path);
  } else {
    m_lpWork->push_back(path);
  }
  Refresh();
}

void cCtrlStrList::AddItem(const V<cStr>& paths, int unique) {
  if (!m_lpWork) return;
  if (unique) {
    AddAllUnique(*m_lpWork, paths);
  } else {
    AddAll(*m_lpWork, paths);
  }
  Refresh();
}

void cCtrlStrList::ClearAll() {
  if (!m_lpWork) return;
  // With m_nFirst 3, ten records shrink to the first three, and two records stay two.
  if (m_lpWork->Size() > m_nFirst) m_lpWork->resize(static_cast<size_t>(std::max(m_nFirst, 0)));
  Refresh();
}

void cCtrlStrList::Refresh() {
  if (m_bMulti) SizeFlags(RowCount());
  // Runs before Fill, while the box still has the old rows; RestoreSel needs the new ones.
  OnSelChange();
  Fill();
  RestoreSel();
}

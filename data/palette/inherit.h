// Inheritance between palette entries, shared by cEdBlock, cEdChara and
// cEdItem: applying and setting up an entry's source, the entry clip of the
// palette windows, pasting an entry and the range operation of the palette
// data move dialog ("データの移動").
//
// Entry 0 of every palette is the empty entry and source number 0 means "no
// source"; none of the operations here moves, overwrites or removes entry 0.
// No operation renumbers references to entries: after a move a source number
// names whatever entry now stands there, and the owners run the inheritance
// refresh (ApplyInheritAll and the stage's loops) to bring the entries up to
// date.
#pragma once

#include <algorithm>
#include <boost/checked_delete.hpp>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "data/palette/palette_context.h"
#include "runtime/base/containers.h"
#include "runtime/base/helpers.h"

// Which lists of a context belong to an entry class.
template <class T>
struct sPaletteLists;

template <>
struct sPaletteLists<cEdBlock> {
  static constexpr int kEntryType = 0;
  static const V<cEdBlock>* Common(const sPaletteContext& c) { return c.pCommonBlock; }
  static const V<cEdBlock>* Stage(const sPaletteContext& c) { return c.pStageBlock; }
  static const cEdBlock* Default(const sPaletteContext& c) { return c.pDefBlock; }
};
template <>
struct sPaletteLists<cEdChara> {
  static constexpr int kEntryType = 1;
  static const V<cEdChara>* Common(const sPaletteContext& c) { return c.pCommonChara; }
  static const V<cEdChara>* Stage(const sPaletteContext& c) { return c.pStageChara; }
  static const cEdChara* Default(const sPaletteContext& c) { return c.pDefChara; }
};
template <>
struct sPaletteLists<cEdItem> {
  static constexpr int kEntryType = 2;
  static const V<cEdItem>* Common(const sPaletteContext& c) { return c.pCommonItem; }
  static const V<cEdItem>* Stage(const sPaletteContext& c) { return c.pStageItem; }
  static const cEdItem* Default(const sPaletteContext& c) { return c.pDefItem; }
};

// The list a source kind names (null for kind 0, other kinds and lists the
// context does not give).
template <class T>
const V<T>* InheritSourceList(const sPaletteContext& ctx, int kind) {
  if (kind == INHERIT_COMMON) return sPaletteLists<T>::Common(ctx);
  if (kind == INHERIT_STAGE) return sPaletteLists<T>::Stage(ctx);
  return nullptr;
}

// True when (kind, number) is a source kind 1 or 2 whose number names no entry
// of its list; false for other kinds and for a list the context does not give.
template <class T>
bool InheritSourceOutOfRange(const sPaletteContext& ctx, int kind, int32_t number) {
  if (kind != INHERIT_COMMON && kind != INHERIT_STAGE) return false;
  const V<T>* list = InheritSourceList<T>(ctx, kind);
  return list != nullptr && RefOutOfRange(number, list->size());
}

// Copies every flagged field group of the source entry into the entry.
template <class T>
void ApplyInheritEntry(T& entry, const sPaletteContext& ctx) {
  const int kind = entry.m_cInheritKind;
  if (entry.m_sInheritNum == 0 || kind == INHERIT_NONE) return;
  if (kind != INHERIT_COMMON && kind != INHERIT_STAGE) return;
  const V<T>* list = InheritSourceList<T>(ctx, kind);
  if (list == nullptr) return;
  if (RefOutOfRange(entry.m_sInheritNum, list->size())) {
    entry.m_cInheritKind = INHERIT_NONE;  // the number stays
    return;
  }
  const T& src = (*list)[static_cast<size_t>(entry.m_sInheritNum)];
  if (&src == &entry) return;
  const int n = std::min(static_cast<int>(entry.m_bbInherit.size()), T::kGroups);
  for (int i = 0; i < n; ++i) {
    if (entry.m_bbInherit[static_cast<size_t>(i)] != 0) entry.CopyGroup(i, src);
  }
}

// The inheritance part of an entry's Validate: a source out of range switches
// inheritance off (kind and number 0).
template <class T>
void ValidateInheritRef(T& entry, const sPaletteContext& ctx) {
  if (InheritSourceOutOfRange<T>(ctx, entry.m_cInheritKind, entry.m_sInheritNum)) {
    entry.m_cInheritKind = INHERIT_NONE;
    entry.m_sInheritNum = 0;
  }
}

// Sets an entry's source from a situation's defaults and applies it.
template <class T>
void SetInheritEntry(T& entry, int kind, int number, const V<uint8_t>& defFlags, const sPaletteContext& ctx) {
  const int16_t num = static_cast<int16_t>(number);
  if (InheritSourceOutOfRange<T>(ctx, kind, num)) {
    entry.m_cInheritKind = INHERIT_NONE;
    entry.m_sInheritNum = 0;
    for (auto& f : entry.m_bbInherit) f = 0;
  } else {
    entry.m_cInheritKind = static_cast<int8_t>(kind);
    entry.m_sInheritNum = num;
    if (entry.m_bbInherit.size() != defFlags.size()) {
      ECErrorBoxf("lpData->m_bbInherit.size() != DefInheritCheck.size()\nデフォルトの継承設定がおかしい？");
    }
    entry.m_bbInherit.assign(defFlags.begin(), defFlags.end());
  }
  entry.ApplyInherit(ctx);
}

// Runs ApplyInherit on every occupied entry of a list whose source kind is the
// given kind (the refresh after the source palette changed).
template <class T>
void ApplyInheritAll(V<T>& list, int kind, const sPaletteContext& ctx) {
  for (auto& e : list) {
    if (!e.IsEmpty() && e.m_cInheritKind == kind) e.ApplyInherit(ctx);
  }
}

// Raises a stage palette's entry count to count: each new entry n is a copy
// of the project's default entry of its class (class defaults with graphic
// number 1 without one) and is set to inherit from entry n with the defaults
// for a new stage palette entry (「ステージ」). A smaller count changes nothing.
template <class T>
void GrowStagePalette(V<T>& list, int count, int defKind, const V<uint8_t>& defFlags, const sPaletteContext& ctx) {
  for (int n = static_cast<int>(list.size()); n < count; ++n) {
    T entry;
    if (const T* def = sPaletteLists<T>::Default(ctx)) {
      entry = *def;
    } else {
      entry.m_sGraphic = 1;
    }
    entry.SetInherit(defKind, n, defFlags, ctx);
    list.push_back(entry);
  }
}

// The palette window's clipboard entry: a copy of one entry, held by a shared
// pointer; a new clip holds nothing.
template <class T>
class cEntryClip {
 public:
  // Holds a copy of the entry; later changes of the palette do not touch it.
  int Set(const T& entry) {
    boost::shared_ptr<T> p(new T(), boost::checked_deleter<T>());
    *p = entry;
    m_lpEntry = p;
    return 1;
  }
  // A copy of the held entry (an entry with its class defaults when the clip
  // is empty; check IsEmpty first).
  T Get() const { return m_lpEntry ? T(*m_lpEntry) : T(); }
  bool IsEmpty() const { return !m_lpEntry; }
  void Clear() { m_lpEntry.reset(); }

 private:
  boost::shared_ptr<T> m_lpEntry;
};

// Where a palette list lives: pasted entries are brought back within the rules
// of where inheritance can point.
enum class ePaletteScope { Common, Stage };

// Pastes the clip over entry b of a list (b past the end: the last entry).
// Nothing happens with an empty clip or for entry 0, the empty entry. In the
// common palette the pasted entry's source kind becomes 0; in a stage palette a
// source kind of 2 becomes 0. Number and flags stay as pasted. Returns true
// when an entry was replaced.
template <class T>
bool PasteEntry(V<T>& list, int b, const cEntryClip<T>& clip, ePaletteScope scope) {
  if (clip.IsEmpty() || list.size() < 2) return false;
  if (b < 1) return false;
  if (static_cast<size_t>(b) >= list.size()) b = static_cast<int>(list.size()) - 1;
  T& e = list[static_cast<size_t>(b)];
  e = clip.Get();
  if (scope == ePaletteScope::Common || e.m_cInheritKind == INHERIT_STAGE) e.m_cInheritKind = INHERIT_NONE;
  return true;
}

// Modes of the palette data move dialog.
enum : int { MOVEDATA_MOVE = 0, MOVEDATA_COPYINSERT = 1, MOVEDATA_DELETE = 2 };

// The range operation of the palette data move dialog on one palette list:
// entries first..last are moved in front of the entry at dest (mode 0), copied
// and inserted there (mode 1) or deleted (mode 2). Ranges the dialog cannot
// offer (first below 1, last beyond the list, dest outside 1..size), a first
// above the last, a move whose destination lies inside the run and any other
// mode change nothing. Returns true when the list changed.
template <class T>
bool MoveData(V<T>& list, int first, int last, int dest, int mode) {
  const int size = static_cast<int>(list.size());
  const int n = last - first + 1;
  if (n <= 0 || first < 1 || last >= size) return false;
  if (mode == MOVEDATA_DELETE) {
    list.erase(list.begin() + first, list.begin() + first + n);
    return true;
  }
  if (mode != MOVEDATA_MOVE && mode != MOVEDATA_COPYINSERT) return false;
  if (dest < 1 || dest > size) return false;
  // A run moved in front of itself or of the entry after it stays where it is,
  // and a destination inside the run is refused.
  if (mode == MOVEDATA_MOVE && dest >= first && dest <= last + 1) return false;

  V<T> run;
  run.reserve(static_cast<size_t>(n));
  for (int i = first; i <= last; ++i) run.push_back(list[static_cast<size_t>(i)]);
  int at = dest;
  if (mode == MOVEDATA_MOVE) {
    list.erase(list.begin() + first, list.begin() + first + n);
    if (dest > first) at = dest - n;
  }
  list.insert(list.begin() + at, run.begin(), run.end());
  return true;
}

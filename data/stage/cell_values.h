// What makes two placed cells the same value, for the cell layers that keep one object for
// every run of equal cells (data/stage/cell_layer.h).
//
// SameCellValue is stricter than the records' own operator==: two empty cells are the same
// value only when everything else they hold is equal too, since an emptied cell keeps its
// other fields and a later edit may show them again. The cell's position (m_sCellX,
// m_sCellY) is not part of the value: the layer knows it from the cell's place. A
// character's held item link is: the game reads it from the cell as the file gave it.
//
// CellValueHash looks at the fields that tell most cells apart; equal values always hash
// alike, and values that differ only elsewhere share a hash, which costs a comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "runtime/base/datarecord.h"

namespace cell_values {

inline void Mix(size_t& h, size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }

template <class T>
size_t CommonHash(const T& v) {
  size_t h = std::hash<std::string_view>()(v.m_strName.Std());
  Mix(h, static_cast<size_t>(static_cast<uint16_t>(v.m_sGraphic)));
  Mix(h, static_cast<size_t>(static_cast<uint8_t>(v.m_cGraphicSrc)));
  Mix(h, static_cast<size_t>(static_cast<uint8_t>(v.m_cInheritKind)));
  Mix(h, static_cast<size_t>(static_cast<uint16_t>(v.m_sInheritNum)));
  Mix(h, static_cast<size_t>(static_cast<uint16_t>(v.m_sMarkNum)));
  Mix(h, v.m_vCondition.size());
  for (const int8_t flag : v.m_bbInherit) Mix(h, static_cast<size_t>(static_cast<uint8_t>(flag)));
  return h;
}

}  // namespace cell_values

inline bool SameCellValue(const cEdBlock& a, const cEdBlock& b) {
  return cDataRecord::IsEqual(a, b) && a.m_bbInherit == b.m_bbInherit && a.m_vCondition == b.m_vCondition;
}
inline bool SameCellValue(const cEdChara& a, const cEdChara& b) {
  return a.m_nHeldItem == b.m_nHeldItem && cDataRecord::IsEqual(a, b) && a.m_bbInherit == b.m_bbInherit &&
         a.m_vCondition == b.m_vCondition && a.m_vFlow == b.m_vFlow;
}
inline bool SameCellValue(const cEdItem& a, const cEdItem& b) {
  return cDataRecord::IsEqual(a, b) && a.m_bbInherit == b.m_bbInherit && a.m_vCondition == b.m_vCondition &&
         a.m_vEffect == b.m_vEffect;
}

inline size_t CellValueHash(const cEdBlock& v) {
  size_t h = cell_values::CommonHash(v);
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint16_t>(v.m_sFrame)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint8_t>(v.m_cBlockType)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint8_t>(v.m_cAction)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint32_t>(v.m_nActionX)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint16_t>(v.m_sItemNum)));
  return h;
}
inline size_t CellValueHash(const cEdChara& v) {
  size_t h = cell_values::CommonHash(v);
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint32_t>(v.m_nHeldItem)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint8_t>(v.m_cControl)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint8_t>(v.m_cRight)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint8_t>(v.m_cSide)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint16_t>(v.m_sAnimeSet)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint32_t>(v.m_nHP)));
  cell_values::Mix(h, v.m_vFlow.size());
  return h;
}
inline size_t CellValueHash(const cEdItem& v) {
  size_t h = cell_values::CommonHash(v);
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint16_t>(v.m_sFrame)));
  cell_values::Mix(h, static_cast<size_t>(static_cast<uint8_t>(v.m_cTakeKind)));
  cell_values::Mix(h, v.m_vEffect.size());
  return h;
}

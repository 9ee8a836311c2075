// Steps shared by the readers and writers of the palette entries (blocks,
// characters and items).
#pragma once

#include <cstdint>

#include "data/flow/flow_refs.h"
#include "data/palette/palette_context.h"
#include "runtime/base/datarecord.h"

// Files older than 219 numbered the shot graphics from 0: only a graphic taken
// from the shot sheet (source 3) is renumbered.
inline void UpgradeShotGraphic(int8_t graphicSrc, int16_t& graphic) {
  if (graphicSrc != 3) return;
  graphic = static_cast<int16_t>(RenumberedShotGraphic(graphic));
}

// The end of every entry's Read, after its own upgrade steps: the shot graphic
// numbering of older files, then the entry takes the flagged fields of its
// source and is checked, both in the program's palette context.
template <class T>
void FinishEntryRead(T& entry) {
  if (g_nFileVersion < 219) UpgradeShotGraphic(entry.m_cGraphicSrc, entry.m_sGraphic);
  const sPaletteContext ctx = CurrentPaletteContext();
  entry.ApplyInherit(ctx);
  entry.Validate(ctx);
}

// The start of every entry's Write: the entry is checked in the program's
// palette context, then its registered fields are written. 1 when written.
template <class T>
int WriteEntryRecord(T& entry, cDataFile* fp) {
  entry.Validate(CurrentPaletteContext());
  return entry.cDataRecord::Write(fp);
}

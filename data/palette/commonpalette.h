// cCommonPalette: the project's common palette ("data\CommonPalette.cplt4"):
// the block, character and item entries that every stage can use and from
// which stage palette entries and placed cells inherit.
//
// File: int32 version; the record's base part (no registered fields, no
// strings: two int32 zeros); the block list, the character list and the item
// list, each a uint32 count and the entries.
#pragma once

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "data/palette/palette_context.h"
#include "runtime/base/containers.h"
#include "runtime/base/datarecord.h"

class cCommonPalette : public cDataRecord {
 public:
  cCommonPalette();
  ~cCommonPalette() override = default;

  // A new project's palette: one empty entry (entry 0) in each list.
  void SetDefault();
  void SetMember(int version) override;
  // After reading, entry 0 of each list holds its class defaults, no entry
  // inherits, and Validate has run.
  int Read(cDataFile* fp) override;
  int Write(cDataFile* fp) override;

  // Each list holds at least two entries (entry 1 of a short list becomes the
  // project's default entry), then every entry's checks.
  void Validate(const sPaletteContext& ctx);
  // Every entry's Validate; with the flag set also every entry's second check.
  void ValidateEntries(int second, const sPaletteContext& ctx);

  // The given context with this palette as its common palette.
  sPaletteContext Context(const sPaletteContext& ctx) const;

  bool operator==(const cCommonPalette& other) const;
  bool operator!=(const cCommonPalette& other) const { return !(*this == other); }

  V<cEdBlock> m_vBlock;
  V<cEdChara> m_vChara;
  V<cEdItem> m_vItem;
};

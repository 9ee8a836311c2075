#include "data/palette/commonpalette.h"

#include "data/palette/inherit.h"

namespace {

// Entry 1 of a palette that holds fewer than two entries: the project's
// default entry of that class, or, without project options, the default that
// a new project's options hold (class defaults, graphic number 1).
template <class T>
void PadToTwo(V<T>& list, const sPaletteContext& ctx) {
  if (list.size() >= 2) return;
  list.resize(2);
  const T* def = sPaletteLists<T>::Default(ctx);
  if (def) {
    list[1] = *def;
  } else {
    list[1] = T();
    list[1].m_sGraphic = 1;
  }
}

template <class T>
void ClearFlags(V<T>& list) {
  for (auto& e : list) {
    for (auto& f : e.m_bbInherit) f = 0;
  }
}

}  // namespace

cCommonPalette::cCommonPalette() {
  SetMember(DATA_VERSION);
  SetDefault();
}

void cCommonPalette::SetDefault() {
  Clear();
  m_vBlock.Reset(1);
  m_vChara.Reset(1);
  m_vItem.Reset(1);
}

// Nothing registered: the file holds the three lists after two zero counts.
void cCommonPalette::SetMember(int /*version*/) { ClearMembers(); }

sPaletteContext cCommonPalette::Context(const sPaletteContext& ctx) const {
  sPaletteContext c = ctx;
  c.pCommonBlock = &m_vBlock;
  c.pCommonChara = &m_vChara;
  c.pCommonItem = &m_vItem;
  return c;
}

int cCommonPalette::Read(cDataFile* fp) {
  if (!cDataRecord::Read(fp)) return 0;
  // Common entries never inherit. An entry's own Read would apply the flags
  // it was stored with before they are cleared below, copying fields from
  // entries of this half-read list (or of the open stage) over its own: the
  // entries are read with no palette to inherit from, and checked against
  // this palette once it is complete.
  const sPaletteContext ctx = Context(CurrentPaletteContext());
  {
    sPaletteContext reading = ctx;
    reading.pCommonBlock = nullptr;
    reading.pCommonChara = nullptr;
    reading.pCommonItem = nullptr;
    reading.pStageBlock = nullptr;
    reading.pStageChara = nullptr;
    reading.pStageItem = nullptr;
    cPaletteContextScope scope(reading);
    if (!ReadList(m_vBlock, fp) || !ReadList(m_vChara, fp) || !ReadList(m_vItem, fp)) return 0;
  }
  if (!m_vBlock.empty()) m_vBlock[0].SetDefault();
  if (!m_vChara.empty()) m_vChara[0].SetDefault();
  if (!m_vItem.empty()) m_vItem[0].SetDefault();
  // Common entries never inherit; their source kind and number stay as read.
  ClearFlags(m_vBlock);
  ClearFlags(m_vChara);
  ClearFlags(m_vItem);
  Validate(ctx);
  return 1;
}

int cCommonPalette::Write(cDataFile* fp) {
  Validate(CurrentPaletteContext());
  if (!cDataRecord::Write(fp)) return 0;
  const sPaletteContext ctx = Context(CurrentPaletteContext());
  cPaletteContextScope scope(ctx);
  if (!WriteList(m_vBlock, fp) || !WriteList(m_vChara, fp)) return 0;
  return WriteList(m_vItem, fp);
}

void cCommonPalette::Validate(const sPaletteContext& base) {
  const sPaletteContext ctx = Context(base);
  PadToTwo(m_vBlock, ctx);
  PadToTwo(m_vChara, ctx);
  PadToTwo(m_vItem, ctx);
  for (auto& e : m_vBlock) {
    e.Validate(ctx);
    e.ValidateItemRef(ctx);
  }
  for (auto& e : m_vChara) {
    e.Validate(ctx);
    e.ValidateFlows(ctx);
  }
  for (auto& e : m_vItem) {
    e.Validate(ctx);
    e.ValidateCommands(ctx);
  }
}

void cCommonPalette::ValidateEntries(int second, const sPaletteContext& base) {
  const sPaletteContext ctx = Context(base);
  for (auto& e : m_vBlock) e.Validate(ctx);
  for (auto& e : m_vChara) e.Validate(ctx);
  for (auto& e : m_vItem) e.Validate(ctx);
  if (second == 0) return;
  for (auto& e : m_vBlock) e.ValidateItemRef(ctx);
  for (auto& e : m_vChara) e.ValidateFlows(ctx);
  for (auto& e : m_vItem) e.ValidateCommands(ctx);
}

bool cCommonPalette::operator==(const cCommonPalette& other) const {
  return m_vBlock == other.m_vBlock && m_vChara == other.m_vChara && m_vItem == other.m_vItem;
}

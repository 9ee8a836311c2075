// Operations of the stage on its cells and palettes: the single player
// character, placing characters, the inheritance refresh after a palette
// changed, validation of every entry and the copy of another stage's settings.
#include <utility>

#include "data/palette/inherit.h"
#include "data/stage/stage.h"
#include "data/stage/stage_context.h"

bool cStage::IsPlayerCell(int32_t index) const {
  if (index < 0 || index >= m_vChara.Size()) return false;
  const cEdChara& c = m_vChara[static_cast<size_t>(index)];
  return !c.IsEmpty() && c.m_cControl == 0;
}

void cStage::FindPlayer(int32_t* px, int32_t* py) const {
  for (int32_t y = 0; y < m_nHeight; ++y) {
    for (int32_t x = 0; x < m_nWidth; ++x) {
      if (IsPlayerCell(CellIndex(x, y))) {
        *px = x;
        *py = y;
        return;
      }
    }
  }
  *px = -1;
  *py = -1;
}

bool cStage::HasPlayer() const {
  int32_t x = -1, y = -1;
  FindPlayer(&x, &y);
  return x >= 0;
}

// Places a copy of a character, keeping one player: a player placed over a
// computer character empties the old player's cell; a computer character
// placed over the player moves the player to the first empty cell.
void cStage::SetCharaCell(int32_t index, const cEdChara& chara) {
  // An index outside the layer places nothing (the grid is never written outside).
  if (index < 0 || index >= m_vChara.Size()) return;
  cEdChara c(chara);
  if (c.m_bbInherit.size() > 1) c.m_bbInherit[1] = 0;  // the placed cell keeps its own "操作"

  // The searches below read cells through the const layer, which makes no objects.
  const cCellLayer<cEdChara>& cells = m_vChara;
  const cEdChara& t = cells[static_cast<size_t>(index)];
  const bool tPlayer = t.m_cControl == 0, cPlayer = c.m_cControl == 0;
  if (tPlayer && !cPlayer) {
    const cEdChara moved(t);
    int32_t to = 0;
    bool found = false;
    for (int32_t y = 0; y < m_nHeight && !found; ++y) {
      for (int32_t x = 0; x < m_nWidth && !found; ++x) {
        const int32_t i = CellIndex(x, y);
        if (i != index && cells[static_cast<size_t>(i)].IsEmpty()) {
          to = i;
          found = true;
        }
      }
    }
    m_vChara.Set(static_cast<size_t>(to), moved);
  } else if (cPlayer && !tPlayer) {
    const cEdChara empty = m_vCharaPalette.empty() ? cEdChara() : m_vCharaPalette[0];
    bool done = false;
    for (int32_t y = 0; y < m_nHeight && !done; ++y) {
      for (int32_t x = 0; x < m_nWidth && !done; ++x) {
        const size_t i = static_cast<size_t>(CellIndex(x, y));
        if (cells[i].m_cControl == 0) {
          m_vChara.Set(i, empty);
          done = true;
        }
      }
    }
  }
  m_vChara.Set(static_cast<size_t>(index), c);
}

void cStage::KeepOnePlayer() {
  int32_t n = 0;
  for (int32_t y = 0; y < m_nHeight; ++y)
    for (int32_t x = 0; x < m_nWidth; ++x)
      if (IsPlayerCell(CellIndex(x, y))) ++n;
  for (int32_t y = 0; y < m_nHeight && n > 1; ++y) {
    for (int32_t x = 0; x < m_nWidth && n > 1; ++x) {
      const int32_t i = CellIndex(x, y);
      if (IsPlayerCell(i)) {
        cEdChara emptied(std::as_const(m_vChara)[static_cast<size_t>(i)]);
        emptied.SetEmpty();
        m_vChara.Set(static_cast<size_t>(i), emptied);
        --n;
      }
    }
  }
}

namespace {

// After the common palette changed: the stage palette entries that inherit from
// it, then the cells that inherit from it, then the cells that inherit from the
// stage palette (whose entries may just have changed).
// The inheritance refresh of a layer: every cell that inherits from the kind.
template <class T>
void ApplyInheritCells(cCellLayer<T>& cells, int kind, const sPaletteContext& ctx) {
  cells.ForEachStored([kind, &ctx](T& e) {
    if (!e.IsEmpty() && e.m_cInheritKind == kind) e.ApplyInherit(ctx);
  });
}

template <class T>
void RefreshAfterCommonChange(V<T>& palette, cCellLayer<T>& cells, const sPaletteContext& ctx) {
  ApplyInheritAll(palette, INHERIT_COMMON, ctx);
  ApplyInheritCells(cells, INHERIT_COMMON, ctx);
  ApplyInheritCells(cells, INHERIT_STAGE, ctx);
}

}  // namespace

void cStage::UpdateBlockInheritCommon() { RefreshAfterCommonChange(m_vBlockPalette, m_vBlock, StageContext(*this)); }

void cStage::UpdateCharaInheritCommon() { RefreshAfterCommonChange(m_vCharaPalette, m_vChara, StageContext(*this)); }

void cStage::UpdateItemInheritCommon() { RefreshAfterCommonChange(m_vItemPalette, m_vItem, StageContext(*this)); }

void cStage::UpdateBlockInheritStage() { ApplyInheritCells(m_vBlock, INHERIT_STAGE, StageContext(*this)); }

void cStage::UpdateCharaInheritStage() { ApplyInheritCells(m_vChara, INHERIT_STAGE, StageContext(*this)); }

void cStage::UpdateItemInheritStage() { ApplyInheritCells(m_vItem, INHERIT_STAGE, StageContext(*this)); }

void cStage::ValidateEntries(int bSecond) {
  // The scope lets the flow records' checks inside the entries see this stage's palettes.
  const sPaletteContext ctx = StageContext(*this);
  const cPaletteContextScope scope(ctx);
  for (cEdBlock& e : m_vBlockPalette) e.Validate(ctx);
  for (cEdChara& e : m_vCharaPalette) e.Validate(ctx);
  for (cEdItem& e : m_vItemPalette) e.Validate(ctx);
  m_vBlock.ForEachStored([&ctx](cEdBlock& e) { e.Validate(ctx); });
  m_vChara.ForEachStored([&ctx](cEdChara& e) { e.Validate(ctx); });
  m_vItem.ForEachStored([&ctx](cEdItem& e) { e.Validate(ctx); });
  if (!bSecond) return;
  for (cEdBlock& e : m_vBlockPalette) e.ValidateItemRef(ctx);
  for (cEdChara& e : m_vCharaPalette) e.ValidateFlows(ctx);
  for (cEdItem& e : m_vItemPalette) e.ValidateCommands(ctx);
  m_vBlock.ForEachStored([&ctx](cEdBlock& e) { e.ValidateItemRef(ctx); });
  m_vChara.ForEachStored([&ctx](cEdChara& e) { e.ValidateFlows(ctx); });
  m_vItem.ForEachStored([&ctx](cEdItem& e) { e.ValidateCommands(ctx); });
}

// Everything but the palettes and the cells; the runtime members stay.
void cStage::CopySettings(const cStage& src, int bClear) {
  if (this == &src) return;
  Copy(src);
  m_vBack.Assign(src.m_vBack);
  m_vStageVal.Assign(src.m_vStageVal);
  for (int i = 0; i < 5; ++i) m_Vanish[i] = src.m_Vanish[i];
  m_vRankItem.Assign(src.m_vRankItem);
  if (bClear) {
    m_vBlock.clear();
    m_vChara.clear();
    m_vItem.clear();
    V<cEdBlock>().swap(m_vBlockPalette);
    V<cEdChara>().swap(m_vCharaPalette);
    V<cEdItem>().swap(m_vItemPalette);
  }
}

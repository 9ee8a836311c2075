// The play's block grid as the figures meet it, and the view scrolling over it: the cells
// with their packed attributes, the block that a figure's side or foot touches, the block
// collisions that stop, land or kill a figure, the player's screen edges, and the events
// and items of the block under the player. One part of the play scene (sceneplay.h).
#pragma once

#include "data/stage/stage.h"
#include "game/engine/obj.h"
#include "game/engine/objects.h"
#include "game/engine/playlists.h"
#include "game/state/globals.h"

class cPlayGrid {
 public:
  cScroll m_ScrollX, m_ScrollY;

  // Stage values, read by every figure at every sub-step.
  static cStage& Stage() { return g_PlayStage; }
  static int SubSteps() { return g_PlayStage.m_nCollisionBase; }

  // The grid is read many times per sub-step: the in-range case is inlined here, any
  // other index goes through the checked accessor (logged, scratch element).
  cBlockType& Cell(int index) {
    if (static_cast<unsigned>(index) < g_vBlockGrid.size()) [[likely]] {
      return g_vBlockGrid[static_cast<size_t>(index)];
    }
    return g_vBlockGrid.At(index);
  }
  int CellIndex(int col, int row) const { return col + (row << m_ScrollX.m_nPitchShift); }
  // The attribute of a cell as GetAttr gives it, read from the packed copy where it can be.
  int GridAttr(int index, int force) {
    const int a = PackedAttr(index, force);
    return a > kCellAnswers ? a : CellAttr(index, force);
  }
#ifdef NDEBUG
  static void CheckPackedAttr(int, sCellAttr) {}
#else
  // Debug builds stop on a packed copy that no longer matches its cell (a missed sync).
  static void CheckPackedAttr(int index, sCellAttr a);
#endif
  // Refreshes the packed copy of one cell after a write.
  void SyncBlockAttr(int index);
  int GetBlockInRect(cCharaBase& f, int x1, int y1, int x2, int y2);
  // The cell GetBlockInRect chooses and its attribute for the figure (as GridAttr gives it).
  struct sBlockPick {
    int nIndex, nAttr;
  };
  [[gnu::always_inline]] sBlockPick PickBlockInRect(cCharaBase& f, int x1, int y1, int x2, int y2) {
    sBlockPick p;
    if (PickPacked(f, x1, y1, x2, y2, p)) return p;
    return PickBlockInRectAny(f, x1, y1, x2, y2);
  }
  [[gnu::noinline]] sBlockPick PickBlockInRectAny(cCharaBase& f, int x1, int y1, int x2, int y2);
  // The packed attribute of a cell, or kCellAnswers when only the cell itself can answer
  // (conditions, or an index outside the grid). Block types at or below it (only a damaged
  // file holds them) are left to the cell too.
  static constexpr int kCellAnswers = -2;
  static int PackedAttr(int index, int force) {
    if (static_cast<unsigned>(index) >= g_vBlockAttr.size()) [[unlikely]]
      return kCellAnswers;
    const sCellAttr a = g_vBlockAttr[static_cast<size_t>(index)];
    if (a.bCond) return kCellAnswers;
    CheckPackedAttr(index, a);
    return force == a.cIneff ? 0 : a.cType;
  }
  // GetBlockInRect for a figure of scale 1, which tests two points, when both cells answer
  // from the packed copy: the choice without a loop, and the chosen cell's attribute. False
  // sends the caller to the general walk. Read for every side of every figure at every
  // sub-step.
  [[gnu::always_inline]] bool PickPacked(const cCharaBase& f, int x1, int y1, int x2, int y2, sBlockPick& out) const {
    if (f.m_nScale != 1) return false;
    const int shift = m_ScrollX.m_nPitchShift;
    if (x1 == x2) {
      const int col = x1 >> 5;
      const int i0 = col + ((y1 >> 5) << shift), i1 = col + (((y1 + f.m_nBaseH - 1) >> 5) << shift);
      const int a0 = PackedAttr(i0, f.m_nForce), a1 = PackedAttr(i1, f.m_nForce);
      if (a0 <= kCellAnswers || a1 <= kCellAnswers) return false;
      // The lower point wins only when it is solid and stronger.
      out = (a1 > 0 && a1 > a0) ? sBlockPick{i1, a1} : sBlockPick{i0, a0};
      return true;
    }
    if (y1 != y2) return false;
    const int rowBase = (y1 >> 5) << shift, mid = (x1 + x2) >> 1, xb = x1 + f.m_nBaseW - 1;
    const int i0 = (x1 >> 5) + rowBase, i1 = (xb >> 5) + rowBase;
    const int a0 = PackedAttr(i0, f.m_nForce), a1 = PackedAttr(i1, f.m_nForce);
    if (a0 <= kCellAnswers || a1 <= kCellAnswers) return false;
    // The second point wins only when it is solid and stronger, or as strong and nearer
    // the middle.
    const int d0 = x1 > mid ? x1 - mid : mid - x1, d1 = xb > mid ? xb - mid : mid - xb;
    const bool second = a1 > 0 && (a1 > a0 || (a1 == a0 && d1 < d0));
    out = second ? sBlockPick{i1, a1} : sBlockPick{i0, a0};
    return true;
  }
  // The same for any scale and any cell, through GridAttr.
  [[gnu::noinline]] int GetBlockInRectAny(cCharaBase& f, int x1, int y1, int x2, int y2);
  int GetBlockUnder(cCharaBase& f);
  int GetBlockAtCorners(int l, int t, int r, int b, int force);
  // Whether a corner cell of the cells (l, t)-(r, b) is solid for the force; the corners are
  // read left-top, left-bottom, right-top, right-bottom, up to the first solid one.
  bool AnyCornerSolid(int l, int t, int r, int b, int force) {
    return GridAttr(CellIndex(l, t), force) != 0 || GridAttr(CellIndex(l, b), force) != 0 ||
           GridAttr(CellIndex(r, t), force) != 0 || GridAttr(CellIndex(r, b), force) != 0;
  }
  int HitBlockLeft(cCharaBase& f);
  int HitBlockRight(cCharaBase& f);
  int HitBlockUp(cCharaBase& f);
  int HitBlockDown(cCharaBase& f);
  int HitBlockX(cCharaBase& f);
  int HitBlockXBoth(cCharaBase& f);
  int HitBlockY(cCharaBase& f);
  int HitBlockYBoth(cCharaBase& f);
  void CheckScreenEdgeX(cHero& h);
  int CheckScreenEdgeY(cHero& h);
  int CheckBlockEvent(cHero& h);
  int CheckBlockItem(cHero& h);

 protected:
  // Figures that fly through blocks meet none.
  bool SkipBlocks(const cCharaBase& f) const { return f.m_bFly && f.m_cBlockMode == 0; }

 private:
  // The attribute read from the cell itself (conditions, or an index outside the grid); kept
  // out of line so that the loops around GridAttr stay small.
  [[gnu::noinline]] int CellAttr(int index, int force) { return Cell(index).GetAttr(force); }
};

// Block collisions of the figures, the screen edges of the player and the events of the
// block under the player.
#include <cstdio>
#include <cstdlib>

#include "data/global/globals.h"
#include "data/palette/commonpalette.h"
#include "game/engine/pickup.h"
#include "game/engine/sceneplay.h"

namespace {
// Finds the strongest block along a figure's edges and acts on it: the figure is pushed back to a
// cell border, lands, or is left alone while a 2 goes up to the caller. The downward tests leave
// the block underfoot in m_lpFootBlock, which the block event and item checks read afterwards, so
// those depend on an earlier collision step. Positions are in pixels and become cells of 32 by a
// shift of 5.
int Scale(const cCharaBase& f) { return f.m_nScale; }
bool IsComputer(const cCharaBase& f) { return f.m_nCtrl == 1; }

// The cell of the strongest block among n points of a row, ties going to the point nearest
// mid; with no block at any of them, the cell of the first point.
template <class XAt, class CellOf, class AttrOf>
int StrongestInRow(int n, int y, int mid, XAt xAt, CellOf cellOf, AttrOf attrOf) {
  int best = -1, bestAttr = -1, bestDist = 0;
  for (int i = 0; i < n; ++i) {
    const int x = xAt(i);
    const int idx = cellOf(x >> 5, y >> 5);
    const int a = attrOf(idx);
    const int dist = std::abs(x - mid);
    // Points 40 and 71 with mid 55 lie 15 and 16 away, so of two equal blocks the one in column 1
    // beats the one in column 2.
    if (a > bestAttr || (a == bestAttr && dist < bestDist)) {
      bestAttr = a;
      best = idx;
      bestDist = dist;
    }
  }
  return bestAttr > 0 ? best : cellOf(xAt(0) >> 5, y >> 5);
}
}  // namespace

// Has to follow a change to a grid cell's block, since the packed table is a separate copy. The
// unsigned cast lets one comparison reject negative indexes too.
void cPlayGrid::SyncBlockAttr(int index) {
  if (static_cast<unsigned>(index) >= g_vBlockGrid.size()) return;
  g_vBlockAttr.resize(g_vBlockGrid.size());
  g_vBlockAttr[static_cast<size_t>(index)] = g_vBlockGrid[static_cast<size_t>(index)].Packed();
}

#ifndef NDEBUG
void cPlayGrid::CheckPackedAttr(int index, sCellAttr a) {
  // Tables of different sizes cannot be compared cell by cell, so fixed attributes take the place
  // of the grid's.
  const sCellAttr c = g_vBlockGrid.size() == g_vBlockAttr.size() ? g_vBlockGrid[static_cast<size_t>(index)].Packed()
                                                                 : sCellAttr{-1, -1, 1, 0};
  if (c.cType != a.cType || c.cIneff != a.cIneff || c.bCond != a.bCond) {
    std::fprintf(stderr, "block cell %d changed without SyncBlockAttr\n", index);
    std::abort();
  }
}
#endif

// Tries the packed attributes first and falls back to the full search when they give no answer.
int cPlayGrid::GetBlockInRect(cCharaBase& f, int x1, int y1, int x2, int y2) {
  sBlockPick p;
  if (PickPacked(f, x1, y1, x2, y2, p)) return p.nIndex;
  return GetBlockInRectAny(f, x1, y1, x2, y2);
}

cPlayGrid::sBlockPick cPlayGrid::PickBlockInRectAny(cCharaBase& f, int x1, int y1, int x2, int y2) {
  const int index = GetBlockInRectAny(f, x1, y1, x2, y2);
  return {index, GridAttr(index, f.m_nForce)};
}

// The rectangle has to be a line: vertical if x1 equals x2, horizontal if y1 equals y2; otherwise
// the result is cell 0. The points are spaced by the base size less one: scale 2 and base height
// 32 test y1, y1 + 31 and y1 + 62.
int cPlayGrid::GetBlockInRectAny(cCharaBase& f, int x1, int y1, int x2, int y2) {
  const int n = Scale(f) + 1;
  if (x1 == x2) {
    int best = -1, bestAttr = -1;
    for (int i = 0; i < n; ++i) {
      const int y = y1 + i * (f.m_nBaseH - 1);
      const int idx = CellIndex(x1 >> 5, y >> 5);
      const int a = GridAttr(idx, f.m_nForce);
      // The strict comparison leaves ties to the upper point, unlike the row search, which prefers
      // the middle.
      if (a > bestAttr) {
        bestAttr = a;
        best = idx;
      }
    }
    return bestAttr > 0 ? best : CellIndex(x1 >> 5, y1 >> 5);
  }
  if (y1 != y2) return 0;
  return StrongestInRow(
      n, y1, (x1 + x2) >> 1, [&](int i) { return x1 + i * (f.m_nBaseW - 1); },
      [&](int cx, int cy) { return CellIndex(cx, cy); }, [&](int idx) { return GridAttr(idx, f.m_nForce); });
}

int cPlayGrid::GetBlockUnder(cCharaBase& f) {
  const int s = Scale(f);
  // Makes the number of points odd, so that one falls near the middle: scale 1 and scale 2 both
  // test three. A figure 32 wide is tested at x0, x0 + 16 and its right edge, which is taken
  // directly because the step is rounded down.
  const int n = (s % 2 == 1) ? s + 2 : s + 1;
  const int x0 = static_cast<int>(f.m_dX), x1 = static_cast<int>(f.m_dRight), y = static_cast<int>(f.m_dBottom);
  const int step = f.m_nW / (n - 1);
  return StrongestInRow(
      n, y, (x0 + x1) >> 1, [&](int i) { return i == n - 1 ? x1 : x0 + i * step; },
      [&](int cx, int cy) { return CellIndex(cx, cy); }, [&](int idx) { return GridAttr(idx, f.m_nForce); });
}

// Takes cell coordinates, not pixels. On a tie the earlier corner wins, beginning with the top
// left.
int cPlayGrid::GetBlockAtCorners(int l, int t, int r, int b, int force) {
  const int cells[4] = {CellIndex(l, t), CellIndex(r, t), CellIndex(l, b), CellIndex(r, b)};
  int best = cells[0], bestAttr = -1;
  for (int idx : cells) {
    const int a = GridAttr(idx, force);
    if (a > bestAttr) {
      bestAttr = a;
      best = idx;
    }
  }
  return best;
}

// A stopped figure also returns 0; m_bHitLeft tells that it was stopped. A 2 means a deadly block
// for a figure that is not computer-run, or a flying figure in block mode 2, and is returned
// before the position changes.
int cPlayGrid::HitBlockLeft(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  const int x = static_cast<int>(f.m_dX);
  const int a = PickBlockInRect(f, x, static_cast<int>(f.m_dY), x, static_cast<int>(f.m_dBottom)).nAttr;
  if (a == 0) return 0;
  if (a == 2 && !IsComputer(f)) return 2;
  if (f.m_bFly && f.m_cBlockMode == 2) return 2;
  f.m_bHitLeft = 1;
  f.m_dInertiaX = 0;
  // An edge at 70 is 6 pixels into its cell and moves 26 right to 96, the next cell's first
  // column; a fraction is kept.
  f.m_dX += 32 - (static_cast<int>(f.m_dX) % 32);
  f.LimitX();
  f.m_nLastBlockSide = 0;
  f.TriggerFlows(9);
  f.TriggerFlows(10);
  f.TriggerFlows(11);
  return 0;
}

int cPlayGrid::HitBlockRight(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  const int x = static_cast<int>(f.m_dRight);
  const int a = PickBlockInRect(f, x, static_cast<int>(f.m_dY), x, static_cast<int>(f.m_dBottom)).nAttr;
  if (a == 0) return 0;
  if (a == 2 && !IsComputer(f)) return 2;
  if (f.m_bFly && f.m_cBlockMode == 2) return 2;
  f.m_bHitRight = 1;
  f.m_dInertiaX = 0;
  // A right edge at 100 is 4 pixels into its cell, so the figure moves back 5 and the edge comes
  // to 95, the last column of the cell before.
  f.m_dX -= (static_cast<int>(f.m_dRight) % 32) + 1;
  f.LimitX();
  f.m_nLastBlockSide = 1;
  f.TriggerFlows(9);
  f.TriggerFlows(10);
  f.TriggerFlows(12);
  return 0;
}

int cPlayGrid::HitBlockX(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  // The side the figure moves towards goes first, because its push changes the position the second
  // test reads. A figure at rest tests the left first.
  const bool rightFirst = (f.m_bFly && f.m_cBlockMode == 1) || f.m_dVX > 0;
  const int first = rightFirst ? HitBlockRight(f) : HitBlockLeft(f);
  if (first == 2) return 2;
  return rightFirst ? HitBlockLeft(f) : HitBlockRight(f);
}

// Tests both sides whatever the first one returns, so the left can still push the figure after a 2
// from the right.
int cPlayGrid::HitBlockXBoth(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  const int r = HitBlockRight(f);
  const int l = HitBlockLeft(f);
  return (r == 2 || l == 2) ? 2 : 0;
}

int cPlayGrid::HitBlockUp(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  const int y = static_cast<int>(f.m_dY);
  const int a = PickBlockInRect(f, static_cast<int>(f.m_dX), y, static_cast<int>(f.m_dRight), y).nAttr;
  if (a == 0) return 0;
  if (a == 2 && !IsComputer(f)) return 2;
  if (f.m_bFly && f.m_cBlockMode == 2) return 2;
  f.OnHitCeiling();
  return 0;
}

int cPlayGrid::HitBlockDown(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  const int y = static_cast<int>(f.m_dBottom);
  const sBlockPick pick = PickBlockInRect(f, static_cast<int>(f.m_dX), y, static_cast<int>(f.m_dRight), y);
  cBlockType& foot = Cell(pick.nIndex);
  f.m_lpFootBlock = &foot;
  const int a = pick.nAttr;
  if (a == 0) {
    f.m_lpFootBlock = nullptr;
    f.m_nAirSteps += 1;
    // A figure does not count as airborne at the first miss: the counter has to reach the stage's
    // limit. A riding figure that is not computer-run stays grounded even then.
    if (f.m_nAirSteps >= Stage().m_nCollisionBase8) {
      if (IsComputer(f)) {
        f.m_bInAir = 1;
      } else if (!f.m_bRiding) {
        f.m_bInAir = 1;
        if (!g_vPlayHero.empty()) g_vPlayHero[0].m_bJumpReady = 1;
      }
    }
    return 0;
  }
  if (a == 2) {
    f.m_lpLandBlock = f.m_lpFootBlock;
    if (!IsComputer(f)) return 2;
  }
  // A solid block, or a deadly one under a computer figure (which keeps its foot block).
  if (f.m_bFly && f.m_cBlockMode == 2) return 2;
  // Negative m_dVY is upward: a rising figure passes without landing unless the compatibility flag
  // is set, though its foot block stays noted.
  if (!g_SystemData.m_bCompatRide && !f.m_bFly && f.m_dVY < 0) return 0;
  if (a == 1 && !IsComputer(f)) f.m_lpFootBlock = &Cell(GetBlockUnder(f));
  f.m_lpLandBlock = f.m_lpFootBlock;
  f.OnLand();
  return 0;
}

int cPlayGrid::HitBlockY(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  // Cleared first, so that a 2 from the upward test, which skips the downward one, leaves no old
  // block underfoot.
  f.m_lpFootBlock = nullptr;
  const bool downFirst = (f.m_bFly && f.m_cBlockMode == 1) || f.m_dVY > 0;
  const int first = downFirst ? HitBlockDown(f) : HitBlockUp(f);
  if (first == 2) return 2;
  return downFirst ? HitBlockUp(f) : HitBlockDown(f);
}

// Unlike HitBlockDown, finding nothing below neither counts air steps nor clears the foot block.
int cPlayGrid::HitBlockYBoth(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  const int y = static_cast<int>(f.m_dBottom);
  const sBlockPick pick = PickBlockInRect(f, static_cast<int>(f.m_dX), y, static_cast<int>(f.m_dRight), y);
  cBlockType& foot = Cell(pick.nIndex);
  const int a = pick.nAttr;
  if (a == 2 && !IsComputer(f)) {
    f.m_lpFootBlock = f.m_lpLandBlock = &Cell(GetBlockUnder(f));
    return 2;
  }
  if (a != 0) {
    if (f.m_bFly && f.m_cBlockMode == 2) return 2;
    if (!g_SystemData.m_bCompatRide && !f.m_bFly && f.m_dVY < 0) return 0;
    f.m_lpFootBlock = IsComputer(f) ? &foot : &Cell(GetBlockUnder(f));
    f.m_lpLandBlock = f.m_lpFootBlock;
    f.OnLand();
  }
  return HitBlockUp(f) == 2 ? 2 : 0;
}

void cPlayGrid::CheckScreenEdgeX(cHero& h) {
  if (!m_ScrollX.m_bAuto && !h.m_bFly) return;
  h.UpdateScreenRect();
  if (h.m_State.nScrL + h.m_State.nOfsX < 0) {
    h.m_bHitLeft = 1;
    h.PlaceX(m_ScrollX.m_dPos);
  } else if (h.m_State.nScrR - h.m_State.nOfsX + 1 >= VIEW_W) {
    h.m_bHitRight = 1;
    // A hero 32 wide is put 33 pixels left of the view's right end, one pixel further in than
    // needed to fit, so the edge test does not fire again at that place.
    h.PlaceX(m_ScrollX.m_dPos + VIEW_W - h.m_nW - 1);
  }
}

int cPlayGrid::CheckScreenEdgeY(cHero& h) {
  if (!m_ScrollY.m_bAuto && !h.m_bFly) return 0;
  h.UpdateScreenRect();
  if (h.m_State.nScrT + h.m_State.nOfsY < 0) {
    h.m_bHitUp = 1;
    h.PlaceY(m_ScrollY.m_dPos);
    return 0;
  }
  if (h.m_State.nScrB - h.m_State.nOfsY + 1 >= VIEW_H) {
    h.m_bHitDown = 1;
    h.PlaceY(m_ScrollY.m_dPos + VIEW_H - h.m_nH - 1);
    // The lower edge reports 2 for a hero who is not flying, even though he has been put back
    // inside; the upper edge just stops him.
    return h.m_bFly ? 0 : 2;
  }
  return 0;
}

// Works in two stages: with no timer running, the block underfoot sets up an effect; a running
// timer then applies it, already in the same call. The timer lasts SubSteps() calls, after which
// the block is read again.
int cPlayGrid::CheckBlockEvent(cHero& h) {
  if (h.m_bFly) return 0;
  const int b = SubSteps();
  if (h.m_lpFootBlock != nullptr && h.m_nBlockTimer == 0 && h.m_lpFootBlock->GetAttr(h.m_nForce) != 0) {
    const cEdBlock& blk = h.m_lpFootBlock->m_Block;
    const int x = blk.m_nActionX;
    switch (blk.m_cAction) {
      case 1:
        GameServices().PlaySound(10);
        h.m_dVY = h.CalcJumpSpeedCells(static_cast<int8_t>(x));
        h.m_bJumped = h.m_bJumping = 1;
        h.m_bJumpReady = 0;
        h.m_nJumpHold = h.CalcApexSteps(h.m_dVY);
        break;
      case 2:
        h.m_bNoJump = 1;
        break;
      case 3:
        h.m_nBlockAction = 3;
        // The value is a percentage: 50 halves m_dVX on every call while the timer runs.
        h.m_dBlockValue = x * 0.01;
        h.m_nBlockTimer = b;
        break;
      case 4:
      case 5:
        h.m_nBlockAction = blk.m_cAction;
        // The push is divided among the sub-steps: 20 with 4 sub-steps gives 0.5 a call, 2.0 in
        // all.
        h.m_dBlockValue = b > 0 ? x * 0.1 / b : 0.0;
        h.m_nBlockTimer = b;
        break;
      default:
        break;
    }
    // A block with another action lifts the jump ban; with no block underfoot the ban stays as it
    // was.
    if (blk.m_cAction != 2) h.m_bNoJump = 0;
  }
  if (h.m_nBlockTimer != 0) {
    switch (h.m_nBlockAction) {
      case 3:
        h.m_dVX *= h.m_dBlockValue;
        break;
      case 4:
        h.m_dVX -= h.m_dBlockValue;
        if (h.m_dInertiaX > 0) h.m_dInertiaX = 0;
        break;
      case 5:
        h.m_dVX += h.m_dBlockValue;
        if (h.m_dInertiaX < 0) h.m_dInertiaX = 0;
        break;
      default:
        break;
    }
    if (--h.m_nBlockTimer <= 0) {
      h.m_nBlockTimer = 0;
      // A positive m_dVY also makes HitBlockY test the floor before the ceiling.
      if (h.m_dVY >= 0) h.m_dVY += 1.0;
    }
  }
  return 0;
}

int cPlayGrid::CheckBlockItem(cHero& h) {
  if (h.m_bFly) return 0;
  bool gave = false;
  if (h.m_lpFootBlock != nullptr && h.m_nBlockItemTimer == 0 && h.m_lpFootBlock->GetAttr(h.m_nForce) != 0 &&
      h.m_lpFootBlock->m_Block.m_cItemSrc != 0) {
    const cEdBlock& blk = h.m_lpFootBlock->m_Block;
    const int r = GiveItemEntryToHero(blk.m_cItemSrc, blk.m_sItemNum, h);
    // A positive result goes straight to the caller without a wait; a negative one starts no wait
    // either, so the next call tries again.
    if (r > 0) return r;
    if (r == 0) {
      // With 4 sub-steps the wait is 240 calls, after which a hero still on the block is given the
      // item again.
      h.m_nBlockItemTimer = 60 * SubSteps();
      gave = true;
    }
  }
  if (h.m_nBlockItemTimer == 0) return 0;
  if (h.m_bInAir) {
    h.m_nBlockItemTimer = 0;
    return 0;
  }
  if (h.m_nBlockItemTimer > 0) --h.m_nBlockItemTimer;
  // Landing on a different block ends the wait early, but not one begun in this same call, which
  // the gave flag protects.
  if (h.m_lpFootBlock != nullptr && h.m_lpLandBlock != h.m_lpPrevLandBlock && !gave) {
    h.m_nBlockItemTimer = 0;
    if (h.m_dVY >= 0) h.m_dVY += 1.0;
  }
  return 0;
}

int cScenePlay::IsPlaceBlocked(cCharaBase& f) {
  if (SkipBlocks(f)) return 0;
  // Reads the figure's cell corners and not its position, so they must already describe the place
  // in question.
  if (GridAttr(GetBlockAtCorners(f.m_nCellL, f.m_nCellT, f.m_nCellR, f.m_nCellB, f.m_nForce), f.m_nForce) != 0) {
    return 1;
  }
  return IsOverlappingSolid(f);
}

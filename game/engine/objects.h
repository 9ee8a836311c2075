// The objects of a stage: items, stage characters and the player character.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "data/palette/edblock.h"
#include "data/palette/editem.h"
#include "game/flow/charabase.h"
#include "game/state/input.h"
#include "runtime/draw/ddtypes.h"

class cItem : public cObj {
 public:
  cEdItem m_Entry;
  int m_bHeld = 0;

  void Init(int id, const cEdItem& entry, int held);
  void SetCellPos(int cx, int cy);
  void KeepFooting(int n, int o) override;
  // Its picture and mark at its screen rectangle; hold 1 keeps the animation still.
  void Draw(DDSURFACEDATA* dst, int hold);
};

// The item a stage chara carries. Most charas carry none, so the item is kept apart and
// made only for a chara given one; copies of the chara carry copies of it.
class cHeldItem {
 public:
  cHeldItem() = default;
  cHeldItem(const cHeldItem& src) { Take(src.Get()); }
  cHeldItem& operator=(const cHeldItem& src) {
    if (this != &src) Take(src.Get());
    return *this;
  }
  // The item carried; null: none.
  cItem* Get() const { return m_lpItem.get(); }
  // Carries a copy of item (null: none any more).
  void Take(const cItem* item) { m_lpItem = item != nullptr ? std::make_unique<cItem>(*item) : nullptr; }

 private:
  std::unique_ptr<cItem> m_lpItem;
};

class cChara final : public cCharaBase {
 public:
  int m_bInRange = 0;
  int m_bActive = 0;
  cHeldItem m_Item;
  int m_nIconCount = 0;
  int m_bRangeSkipX = 0, m_bRangeSkipY = 0;
  int m_bWasActive = 0;
  int m_bRemoved = 0;  // out of the play; its node waits for the end of the walks

  // sharedFlows: as cCharaBase::Setup.
  void Init(int id, const cEdChara& entry, const cItem* item, double x, double y, int cloneNo,
            std::shared_ptr<const V<cEdFlow>> sharedFlows = nullptr);
  void SetCellPos(int cx, int cy);
  bool IsBlockChara() const override { return m_Entry.m_cBlock != 0; }
  void ScaleHitBoxes(int s) override;
  void UpdateHitRectX() override;
  void UpdateHitRectY() override;
  cItem* GetItem() override { return m_Item.Get(); }
  int LimitX() override { return ClampX(2); }
  int LimitY() override { return ClampY(2); }
  int MoveX() override;
  int MoveY() override;
  int Update(int deathOnly) override;
  int CheckActionRange(V<uint8_t>& groupFlags);
  int IsActive(const V<uint8_t>& groupFlags);
  // The blinking half-size icon of the item it carries, above its picture.
  void DrawCarriedItem(DDSURFACEDATA* dst);
};

// One entry of the player's hit-range display: kind (0 body, 1 box against charas, 2 box
// against items, 3 box against shots), mode (0 hidden, 1 filled, 2 frame only), palette
// colour, offset from the body, size and colour phase (0..31).
struct HITDISPLAY {
  int nKind, nMode, nColor, nX, nY, nW, nH, nPhase;
};

class cHero final : public cCharaBase {
 public:
  cInputState* m_pInput = nullptr;
  int m_nJumpHold = 0;
  int m_bJumpReady = 1;
  int m_bNoJump = 0;
  double m_dSpeedBlockRate = 0;
  int m_bJumpDone = 0;
  int m_bHoldInput = 0;
  int m_bClearTrigger = 0;
  std::list<int> m_TouchList;
  int m_nBlockAction = 0;
  double m_dBlockValue = 0;
  int m_nBlockTimer = 0;
  int m_nBlockItemTimer = 0;
  HITRECT2 m_ItemHitBox;

  void Init(int id, cEdChara& entry, double x, double y);
  void GetSizes(int& ofsX, int& ofsY, int& w, int& h) const;
  void SetFlyMode(int mode, int rescale);
  void ScaleHitBoxes(int s) override;
  void UpdateHitRectX() override;
  void UpdateHitRectY() override;
  int LimitX() override;
  int LimitY() override;
  int MoveX() override;
  int MoveY() override;
  int Update(int deathOnly) override;
  void Jump(cRunningCommand& rc) override;
  void UpdateScreenRect();
  void SaveBlockUnder() { m_lpPrevLandBlock = m_lpLandBlock; }
  int IsNotTouching(int id) const;
  void ForgetTouch(int id) { m_TouchList.remove(id); }
  void Draw(DDSURFACEDATA* dst, int hold);
  // The hit-range display as the stage's settings ask for it, largest box first.
  std::vector<HITDISPLAY> m_HitDisplay;
  void BuildHitDisplay();
  // The window of the darkness surface that lies over the screen, the light on the player.
  void DrawSight(DDSURFACEDATA* dst);

  // Items: "フローの変更" effects taken while the player's own flows were stepped wait
  // here until its update has run them.
  V<cEdCommand> m_ItemCmds;
  // Runs an item's effect list through the item command table: 0, 1 (the stage ends), 2
  // (HP 0 or below) or another entry's result.
  int RunItemCommands(const V<cEdCommand>& list);
  void RunPendingItemCommands();
  void ShowTakenItem(int kind, int graphic, int frame);
};

// What GetAttr reads of a cell, packed into a few bytes: the collision loops read it for
// every point they test, and a whole cell spans several cache lines.
struct alignas(4) sCellAttr {
  int8_t cType = 0;   // the block type
  int8_t cIneff = 0;  // the ignored force
  uint8_t bCond = 0;  // the cell has appearance conditions: only GetAttr can answer
  uint8_t cUnused = 0;
};

// One cell of the block grid.
class cBlockType {
 public:
  cEdBlock m_Block;
  int8_t m_cCondLatched = 0;

  // Its picture and mark into the 32 x 32 cell at (x, y).
  void Draw(DDSURFACEDATA* lpDstSD, int x, int y);

  // 0 not solid, 1 solid, 2 deadly to the player; 0 when the block does not appear or
  // the force is the block's ignored one.
  int GetAttr(int force) {
    if (!m_Block.m_vCondition.empty() && !AppearsNow()) return 0;
    if (force == m_Block.m_cIneffSide) return 0;
    return m_Block.m_cBlockType;
  }
  sCellAttr Packed() const {
    return {m_Block.m_cBlockType, m_Block.m_cIneffSide, static_cast<uint8_t>(!m_Block.m_vCondition.empty()), 0};
  }

 private:
  // The appearance conditions hold (evaluated with player 1 as the subject).
  bool AppearsNow();
};

// Item effect records written in code for the item tests.
#pragma once

#include <initializer_list>

#include "flow_fixture.h"
#include "game/engine/pickup.h"
#include "game/flow/itemcmd.h"
#include "game/flow/presentcmd.h"
#include "game/flow/statuscmd.h"

enum {
  kItemStageClear = 2,
  kItemMessage = 4,
  kItemChangeStatus = 7,
  kItemChangeStatus2 = 8,
  kItemGetItem = 9,
};
enum { kStatHp = 1, kStatSp = 2, kStatBodyPower = 9 };
enum { kOpSet = 0, kOpAdd = 1 };

// An item effect of the given kind with its values zeroed.
inline cEdCommand ItemEffect(int kind) {
  cEdCommand c;
  c.SetDefault();
  c.m_cCategory = 1;
  c.m_cKind = static_cast<int8_t>(kind);
  c.m_vValue.assign(static_cast<size_t>(std::max(c.GetValueCount(), 0)), 0);
  return c;
}

// "ステータスの操作" on the taker's own status with a constant.
inline cEdCommand StatusEffect(int status, int op, int32_t value) {
  cEdCommand c = ItemEffect(kItemChangeStatus);
  c.m_vValue.resize(18, 0);
  c.m_vValue[4] = status;
  c.m_vValue[5] = op;
  c.m_vValue[7] = value;
  return c;
}

// "アイテムの取得" of an entry of the stage's item palette.
inline cEdCommand GetItemEffect(int index, int palette = 1) {
  cEdCommand c = ItemEffect(kItemGetItem);
  c.m_vValue.resize(2, 0);
  c.m_vValue[0] = palette;
  c.m_vValue[1] = index;
  return c;
}

// "フローの変更": operation 0 追加, 1 変更, 2 削除; id the flow ID it replaces or deletes.
inline cEdCommand ChangeFlowEffect(int op, int id, std::initializer_list<cEdFlow> flows = {}) {
  cEdCommand c = ItemEffect(itemCmdChangeFlow);
  c.m_vValue.resize(2, 0);
  c.m_vValue[0] = op;
  c.m_vValue[1] = id;
  c.m_vFlow.assign(flows.begin(), flows.end());
  return c;
}

inline cEdFlow FlowWithId(int id, std::initializer_list<cEdCommand> cmds = {}) {
  cEdFlow f = MakeFlow(1, cmds);
  f.m_cId = static_cast<int8_t>(id);
  return f;
}

// An item palette entry that can be taken, with these effects.
inline cEdItem ItemEntry(std::initializer_list<cEdCommand> effects, int take = 0) {
  cEdItem e;
  e.SetDefault();
  e.m_sGraphic = 1;
  e.m_cGiant = 1;
  e.m_cTakeKind = static_cast<int8_t>(take);
  e.m_vEffect.assign(effects.begin(), effects.end());
  return e;
}

class ItemTest : public FlowTest {
 protected:
  // Player 1 with HP 50 of 100 and SP 0 of 100.
  void StartItems(StageBuilder& sb) {
    cEdChara& p = sb.Player(1, 1);
    p.m_nHP = 100;
    p.m_nSP = 100;
    Start(sb);
    Hero().m_nHP = 50;
    Hero().m_nSP = 0;
  }
  void StartItems() {
    StageBuilder sb(20, 15, 1);
    sb.Floor(14, 0, 19);
    StartItems(sb);
  }
  // Puts an item of this entry into the stage at cell (x, y), present.
  cItem& AddItem(int x, int y, cEdItem entry) {
    Scene().CreateStageItems(x, y, entry);
    cItem& item = g_lPlayItem.back();
    item.m_bPresent = 1;
    return item;
  }
  // Appends an entry to the running stage's item palette; its index.
  static int AddPaletteItem(const cEdItem& entry) {
    V<cEdItem>& pal = cScenePlay::Stage().m_vItemPalette;
    pal.push_back(entry);
    return pal.Size() - 1;
  }
  static V<int> FlowIds(const cCharaBase& f) {
    V<int> ids;
    for (const cRunningFlow& rf : f.m_vFlows) ids.push_back(rf.Flow().m_cId);
    return ids;
  }
};

// The item command table, the player's run of an item's effect list and the item effect
// "フローの変更".
#include "game/flow/itemcmd.h"

#include <array>
#include <utility>

#include "data/flow/command.h"
#include "game/engine/sceneplay.h"
#include "game/flow/flowctl.h"
#include "game/flow/presentcmd.h"
#include "game/flow/status.h"
#include "game/flow/statuscmd.h"
#include "runtime/base/log.h"

namespace {
// How deep item effect lists are nested right now ("アイテムの取得" inside an item).
int g_nItemNest = 0;
std::array<bool, 256> g_bUnknownLogged{};

int Value(const cEdCommand& cmd, int i) { return i < cmd.m_vValue.Size() ? cmd.m_vValue[static_cast<size_t>(i)] : 0; }

constexpr std::array<ItemCommandHandler, kItemCommandHandlers> kTable = {
    ItemCmdNone,
    ItemCmdChangeFlow,
    ItemCmdStageClear,
    ItemCmdGameWait,
    ItemCmdMessage,
    ItemCmdWarp,
    ItemCmdSetTarget,
    ItemCmdChangeStatus,
    ItemCmdChangeStatus2,
    ItemCmdGetItem,
    ItemCmdChangeGraphic,
    ItemCmdChangeAnimeSet,
    ItemCmdPlayAnime,
    ItemCmdPlayEffect,
    ItemCmdPlayCharaEffect,
    ItemCmdPlayScrEffect,
    ItemCmdShowPicture,
    ItemCmdChangeScreenColor,
    ItemCmdChangeBackground,
    ItemCmdPlaySound,
    ItemCmdPlayBgm,
    ItemCmdRunCode,
};
}  // namespace

ItemCommandHandler ItemCommandEntry(int kind) {
  if (kind < 0 || kind >= kItemCommandHandlers) return nullptr;
  return kTable[static_cast<size_t>(kind)];
}

int ItemCmdNone(cCharaBase& /*chara*/, const cEdCommand& /*cmd*/) { return 0; }

int ItemCmdChangeFlow(cCharaBase& chara, const cEdCommand& cmd) {
  // Only a player carries out item effects; the table is never run for anyone else.
  if (auto* hero = dynamic_cast<cHero*>(&chara)) ExecChangeFlow(*hero, cmd, 0);
  return 0;
}

int ItemCmdStageClear(cCharaBase& chara, const cEdCommand& cmd) {
  ExecStageClear(chara, cmd);
  return 1;
}

int ItemCmdGameWait(cCharaBase& chara, const cEdCommand& cmd) {
  ExecGameWait(chara, cmd);
  return 0;
}

int ItemCmdMessage(cCharaBase& chara, const cEdCommand& cmd) {
  // Only the first message of an item's list opens with its animation, sound and key lock.
  ExecMessage(chara, cmd, g_pScenePlay->m_bItemMsgContinue);
  g_pScenePlay->m_bItemMsgContinue = 1;
  return 0;
}

int ItemCmdWarp(cCharaBase& chara, const cEdCommand& cmd) {
  ExecWarp(chara, cmd);
  return 0;
}

int ItemCmdSetTarget(cCharaBase& chara, const cEdCommand& cmd) {
  ExecSetTarget(chara, cmd);
  return 0;
}

int ItemCmdChangeStatus(cCharaBase& chara, const cEdCommand& cmd) {
  ApplyStatusOperation(chara, cmd);
  return 0;
}

int ItemCmdChangeStatus2(cCharaBase& chara, const cEdCommand& cmd) {
  ExecChangeStatus2(chara, cmd);
  return 0;
}

int ItemCmdGetItem(cCharaBase& chara, const cEdCommand& cmd) {
  ExecGetItem(chara, cmd);
  return 0;
}

int ItemCmdChangeGraphic(cCharaBase& chara, const cEdCommand& cmd) {
  ExecChangeGraphic(chara, cmd);
  return 0;
}

int ItemCmdChangeAnimeSet(cCharaBase& chara, const cEdCommand& cmd) {
  ExecChangeAnimeSet(chara, cmd);
  return 0;
}

int ItemCmdPlayAnime(cCharaBase& chara, const cEdCommand& cmd) {
  ExecPlayAnime(chara, cmd);
  return 0;
}

int ItemCmdPlayEffect(cCharaBase& chara, const cEdCommand& cmd) {
  ExecPlayEffect(chara, cmd);
  return 0;
}

int ItemCmdPlayCharaEffect(cCharaBase& chara, const cEdCommand& cmd) {
  ExecPlayCharaEffect(chara, cmd);
  return 0;
}

int ItemCmdPlayScrEffect(cCharaBase& chara, const cEdCommand& cmd) {
  ExecPlayScrEffect(chara, cmd);
  return 0;
}

int ItemCmdShowPicture(cCharaBase& chara, const cEdCommand& cmd) {
  ExecShowPicture(chara, cmd);
  return 0;
}

int ItemCmdChangeScreenColor(cCharaBase& chara, const cEdCommand& cmd) {
  ExecChangeScreenColor(chara, cmd);
  return 0;
}

int ItemCmdChangeBackground(cCharaBase& chara, const cEdCommand& cmd) {
  ExecChangeBackground(chara, cmd);
  return 0;
}

int ItemCmdPlaySound(cCharaBase& chara, const cEdCommand& cmd) {
  ExecPlaySound(cmd, chara);
  return 0;
}

int ItemCmdPlayBgm(cCharaBase& /*chara*/, const cEdCommand& cmd) {
  ExecPlayBgm(cmd);
  return 0;
}

int ItemCmdRunCode(cCharaBase& chara, const cEdCommand& cmd) {
  ExecRunCode(chara, cmd);
  return 0;
}

int cHero::RunItemCommands(const V<cEdCommand>& list) {
  if (g_nItemNest >= kItemNestLimit) {
    WriteReport("item effects nested deeper than %d levels: the inner item is not run\n", kItemNestLimit);
    return 0;
  }
  struct Nest {
    Nest() { ++g_nItemNest; }
    ~Nest() { --g_nItemNest; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
  } nest;
  g_pScenePlay->m_bItemMsgContinue = 0;
  for (const cEdCommand& cmd : list) {
    const ItemCommandHandler h = ItemCommandEntry(cmd.m_cKind);
    int r = 0;
    if (h != nullptr) {
      r = h(*this, cmd);
    } else {
      // Deliberately: the editor writes no other kind; a damaged or newer file's effect is
      // skipped.
      const auto k = static_cast<uint8_t>(cmd.m_cKind);
      if (!g_bUnknownLogged[k]) {
        g_bUnknownLogged[k] = true;
        WriteReport("item effect kind %d is not known: skipped\n", static_cast<int>(cmd.m_cKind));
      }
    }
    if (m_nHP <= 0) return 2;
    if (r != 0) return r;
  }
  return m_nHP <= 0 ? 2 : 0;
}

void cHero::RunPendingItemCommands() {
  if (m_ItemCmds.empty()) return;
  const V<cEdCommand> pending = std::move(m_ItemCmds);
  m_ItemCmds.clear();
  for (const cEdCommand& cmd : pending) ExecChangeFlow(*this, cmd, 1);
}

int cCharaBase::DeleteFlowsById(int id) {
  if (id == 0) {
    for (cRunningFlow& rf : m_vFlows) rf.Stop(*this);
    m_vFlows.clear();
    m_lpSharedFlows.reset();
    m_Entry.m_vFlow.clear();
    m_lAnimeRuns.clear();
    RebindRunningFlows();
    return 0;
  }
  int first = -1;
  for (int i = 0; i < m_vFlows.Size();) {
    if (m_vFlows[static_cast<size_t>(i)].Flow().m_cId != id) {
      ++i;
      continue;
    }
    if (first < 0) first = i;
    m_vFlows[static_cast<size_t>(i)].Stop(*this);
    DeleteFlow(i);
  }
  return first;
}

int ExecChangeFlow(cHero& hero, const cEdCommand& cmd, int deferred) {
  // Player 1's flows may be in the middle of their step: changing them now would pull
  // them from under the flow runner, so the change waits until its update has run them.
  if (deferred == 0 && !g_vPlayHero.empty() && g_pScenePlay->m_FlowContext.lpChara == &g_vPlayHero[0]) {
    hero.m_ItemCmds.push_back(cmd);
    return 0;
  }
  const int facing = hero.m_Entry.m_cRight;
  const int id = static_cast<int8_t>(Value(cmd, 1) & 0xFF);
  switch (Value(cmd, 0)) {
    case 0:  // 追加
      hero.SetFlows(&cmd.m_vFlow, facing, 1, -1);
      break;
    case 1: {  // 変更: the new flows take the place of the first deleted one
      const int at = hero.DeleteFlowsById(id);
      hero.SetFlows(&cmd.m_vFlow, facing, 1, at);
      break;
    }
    case 2:  // 削除
      hero.DeleteFlowsById(id);
      break;
    default:
      break;
  }
  return 0;
}

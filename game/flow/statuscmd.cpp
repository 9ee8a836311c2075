// The status, item and graphic commands.
#include "game/flow/statuscmd.h"

#include <algorithm>

#include "data/global/globals.h"
#include "game/engine/sceneplay.h"
#include "game/flow/runflow.h"
#include "game/state/globals.h"

namespace {
int Value(const cEdCommand& cmd, int i) { return i < cmd.m_vValue.Size() ? cmd.m_vValue[static_cast<size_t>(i)] : 0; }

// "ステータスの操作2" on the system: the automatic scroll kind of one axis.
void SetScrollKind(int axis, int kind) {
  cStage& st = cScenePlay::Stage();
  cScroll& s = axis == 0 ? g_pScenePlay->m_ScrollX : g_pScenePlay->m_ScrollY;
  int32_t& setting = axis == 0 ? st.m_nScrollKindX : st.m_nScrollKindY;
  setting = kind;
  s.SetAutoSpeed(kind, axis == 0 ? st.m_nAutoScrollX : st.m_nAutoScrollY, cScenePlay::SubSteps());
}
}  // namespace

int ExecChangeStatus2(cCharaBase& chara, const cEdCommand& cmd) {
  const int owner = Value(cmd, 0), item = Value(cmd, 1), v = Value(cmd, 2);
  if (owner == 2) {
    if (item == 0 || item == 1) SetScrollKind(item, v);
    return 0;
  }
  cCharaBase* o = owner == 1 ? chara.m_lpTarget : owner == 0 ? &chara : nullptr;
  if (o == nullptr) return 0;
  switch (item) {
    case 0:  // 消滅: a stage chara vanishes without its death flows, a player loses its HP
      if (o->m_nCtrl != 0) {
        o->m_bVanish = 1;
      } else {
        o->m_nHP = 0;
      }
      if (o != &chara) g_pScenePlay->m_bHpCheck = 1;
      break;
    case 1:
      o->m_Entry.m_bTransparent = static_cast<uint8_t>(v);
      break;
    case 2:
      o->m_Entry.m_cFixedDir = static_cast<int8_t>(v);
      break;
    case 3:  // 飛行: the players only
      if (o->m_nCtrl == 0 && !g_vPlayHero.empty()) g_vPlayHero[0].SetFlyMode(v, 1);
      break;
    case 4:
      o->m_Entry.m_cInvincible = static_cast<int8_t>(v);
      break;
    case 5: {  // 巨大化: a scale outside 1..10 would leave a body without size
      const int n = std::clamp(v, 1, 10);
      o->SetScale(n, std::clamp<int>(o->m_Entry.m_cGiant, 1, 10));
      o->m_Entry.m_cGiant = static_cast<int8_t>(n);
      o->m_nScale = n;
      // The hit-range display shows the player's boxes at their new size.
      if (o->m_nCtrl == 0 && !g_vPlayHero.empty()) g_vPlayHero[0].BuildHitDisplay();
      break;
    }
    case 6:
      o->m_Entry.m_bScrollSync = static_cast<uint8_t>(v);
      o->m_bScrollSync = v;
      break;
    default:
      break;
  }
  return 0;
}

int ExecGetItem(cCharaBase& /*chara*/, const cEdCommand& cmd) {
  // Values other than the two palettes name no palette: nothing runs.
  const int kind = Value(cmd, 0);
  const V<cEdItem>* palette = kind == 0   ? &g_CommonPalette.m_vItem
                              : kind == 1 ? &cScenePlay::Stage().m_vItemPalette
                                          : nullptr;
  if (palette == nullptr || g_vPlayHero.empty()) return 0;
  const cEdItem& entry = palette->At(Value(cmd, 1));
  const int r = g_vPlayHero[0].RunItemCommands(entry.m_vEffect);
  // Only an outcome is written: a plain 0 must not undo a stage end or a death that
  // something else decided earlier in the same sub-step.
  if (r != 0) g_pScenePlay->m_nStageResult = r;
  return r;
}

int ExecChangeGraphic(cCharaBase& chara, const cEdCommand& cmd) {
  chara.m_Entry.m_cGraphicSrc = static_cast<int8_t>(Value(cmd, 0));
  chara.m_nGraphic = Value(cmd, 1);
  chara.m_Entry.m_sGraphic = static_cast<int16_t>(Value(cmd, 1));
  chara.m_Entry.m_sGraphicShift = static_cast<int16_t>(Value(cmd, 2));
  return 0;
}

int ExecChangeAnimeSet(cCharaBase& chara, const cEdCommand& cmd) {
  chara.SetAnimeSet(Value(cmd, 0), 0);
  return 0;
}

int ExecPlayAnime(cCharaBase& chara, const cEdCommand& cmd) {
  ANIMERUN r;
  r.Player.m_vTable.push_back(AnimeTimeTable.At(Value(cmd, 0)));
  // A run started inside a flow carries that flow's serial, so that "フローの操作" finds
  // it. Run as an item effect outside the chara's own flows (the pick-up pass, a block, a
  // flow of another chara) it belongs to no flow: no serial is ever negative.
  const cRunningFlow* rf = CurrentFlow();
  r.nSerial = rf != nullptr && CurrentChara() == &chara ? rf->m_nSerial : -1;
  r.Player.Set(0, TRUE);
  chara.m_lAnimeRuns.push_front(std::move(r));
  return 0;
}

void CmdChangeStatus2(cCharaBase& f, cRunningCommand& rc) { ExecChangeStatus2(f, rc.Command()); }
void CmdGetItem(cCharaBase& f, cRunningCommand& rc) { ExecGetItem(f, rc.Command()); }
void CmdChangeGraphic(cCharaBase& f, cRunningCommand& rc) { ExecChangeGraphic(f, rc.Command()); }
void CmdChangeAnimeSet(cCharaBase& f, cRunningCommand& rc) { ExecChangeAnimeSet(f, rc.Command()); }
void CmdPlayAnime(cCharaBase& f, cRunningCommand& rc) { ExecPlayAnime(f, rc.Command()); }

void cScenePlay::RebuildDarkness(const cCharaBase& figure) {
  if (g_vPlayHero.empty() || &figure != &g_vPlayHero[0]) return;
  MakeLightSurface();
}

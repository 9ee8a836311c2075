// The play scene's object, states and lifecycle, and the frame update of state 2.
#include "game/engine/sceneplay.h"

#include <cstdio>

#include "data/global/globals.h"
#include "game/engine/drawplay.h"
#include "game/engine/message.h"
#include "game/engine/picture.h"
#include "game/engine/screffect.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/ranking.h"
#include "game/state/surfaces.h"
#include "platform/core/crt_rand.h"
#include "runtime/base/log.h"
#include "runtime/draw/ddbitmap.h"
#include "runtime/draw/ddblt.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddsurface.h"

V<cHero> g_vPlayHero;
cBlockGrid g_vBlockGrid;
std::vector<sCellAttr> g_vBlockAttr;
std::list<cChara> g_lPlayChara;
std::list<cItem> g_lPlayItem;
cScenePlay* g_pScenePlay = nullptr;

namespace {
// The input record's hold and trigger-clear requests of the player's commands, until the
// input record offers them: holding clears the buttons held now; clearing the triggers
// makes every held button wait for its release before it counts again.
void InputHold(cInputState& in) { in.ClearButtons(); }
void InputClearTrigger(cInputState& in) {
  in.m_bButtonLock = 1;
  in.ClearButtons();
}
}  // namespace

cScenePlay::cScenePlay() {
  g_GameValues.nCurrentBgm = 0;
  m_StageVars.assign(256, 0);
  m_GroupFlags.assign(60, 0);
  m_CharaGroups.resize(8);
  g_pScenePlay = this;
}

cScenePlay::~cScenePlay() {
  g_lPlayChara.clear();
  g_lPlayItem.clear();
  g_vPlayHero.clear();
  ReleasePlaySurfaces();
  if (g_pScenePlay == this) g_pScenePlay = nullptr;
}

void cScenePlay::Run() {
  if (m_nState == -1) {
    try {
      Init();
    } catch (const char* text) {
      WriteECf("%s", text);
      GameServices().RequestClose();
    } catch (const std::exception& e) {
      // Deliberately: the checked containers never throw; anything else that escapes
      // set-up closes the program instead of ending the game thread.
      WriteReport("%s", e.what());
      GameServices().RequestClose();
    }
    m_nState = 0;
  }
  switch (m_nState) {
    case 0:
      FadeIn();
      break;
    case 1:
      StateIntro();
      break;
    case 2:
      StateMain();
      break;
    case 3:
      StatePause();
      break;
    case 4:
      StateStageEnd();
      break;
    case 5:
      StateContinue();
      break;
    case 6:
      StateGameOver();
      break;
    case 7:
      FadeOut();
      break;
    default:
      break;
  }
}

// The eight background slots of the surface table name the stage's picture layers (layer
// k in slot k); other slots get an empty name and, being optional, load nothing. Under
// DirectDraw a picture larger than the screen goes to system memory.
void cScenePlay::PrepareBackgroundSlots() {
  const V<cEdBack>& backs = Stage().m_vBack;
  for (int i = 0; i < kBackgroundSlots; ++i) {
    DDSURFACEINFO& info = g_DefaultSurfaceInfo[SHEET_BACK + i];
    info.szFileName[0] = '\0';
    if (i >= backs.Size() || backs[static_cast<size_t>(i)].m_bUseColor) continue;
    std::snprintf(info.szFileName, sizeof info.szFileName, "%s", backs[static_cast<size_t>(i)].m_strBmpFile.c_str());
    int tooLarge = info.nMemory;
    if (info.szFileName[0] != '\0' && DDIsBitmapTooLarge(&tooLarge, info.szFileName, 640, 480) && !DDIsD3D()) {
      info.nMemory = tooLarge;
    }
  }
}

// Loads a surface list of the play scene; on failure (the layer has shown which file) the
// program is asked to close.
bool cScenePlay::LoadSurfaceList(int loader) {
  // Headless without the drawing layer, or a layer started without the surface table
  // (its surfaces made by the caller): there are no creation records to load from.
  if (!g_DD.bInitialized || g_DD.lpSurfaceInfo == nullptr) return true;
  const sSurfaceLoadList list = GetSurfaceLoadList(loader);
  if (DDReloadSurfaces(g_DefaultSD, list.lpIndex, list.nCount)) return true;
  GameServices().RequestClose();
  return false;
}

void cScenePlay::Init() {
  PrepareBackgroundSlots();
  if (g_GameValues.nPrevScene != 4) {
    if (!LoadSurfaceList(LOADLIST_PLAY)) return;
    // The surfaces of the play scene: shared effect surfaces, shot sheets and the
    // project's pictures, loaded once on entering from another scene.
    SelectEffectSurfaces();
    if (g_DD.bInitialized) {
      BuildShotSheets();
      LoadCharaSpBmp();
      LoadSwordBmp();
      LoadEffectBmp();
    }
    ResetStageState();
    UseLife();
    SetStage(0, 1);
  } else {
    if (!LoadSurfaceList(LOADLIST_PLAY_AGAIN)) return;
    SetStage(1, 1);
  }
  m_nPhase = 0;
}

void cScenePlay::FadeIn() {
  Draw(0, 1, 0, 1);
  if (StepFade(0)) m_nState = 1;
}

void cScenePlay::FadeOut() {
  Draw(0, 1, 0, 1);
  if (!StepFade(1)) return;
  if (DDSURFACEDATA* dst = FrameSurface()) DDFillSurface(dst, 16);
  // A single stage file is played again from its file (a numbered series has loaded its
  // next stage already).
  if (g_GameValues.nGameMode == GAMEMODE_STAGEFILE && !g_SaveData.m_bMultiPart) {
    cStr path = g_LoadedStage.m_strPath;  // the file of the stage as loaded
    if (!GameServices().StartFromStageFile(path.c_str(), 0)) GameServices().RequestClose();
  }
  g_GameValues.nFrameRate = 60;
  // The scene the play chose becomes current; the play scene is the one left.
  g_GameValues.nScene = g_GameValues.nNextScene;
  g_GameValues.nPrevScene = 4;
  m_nState = -1;
}

void cScenePlay::StateIntro() {
  Draw(0, 1, 0, 1);
  const cStage& st = Stage();
  if (!(g_GameValues.bStartedByEditor && g_bTestMode)) {
    // Each picture shows on 79 frames; the 80th passes on.
    int word = -1;
    if (g_GameValues.nGameMode == GAMEMODE_REPLAY) {
      if (++m_nCount < 80) word = WORD_REPLAY;
    } else if (st.m_bShowStageX && !g_bTestMode && ++m_nCount < 80) {
      word = WORD_STAGE;
    } else if (st.m_bShowReady && !g_bTestMode && ++m_nCount2 < 80) {
      word = WORD_READY;
    }
    if (word >= 0) {
      DrawWord(word, word == WORD_READY ? 280 : 256, 224);
      return;
    }
  }
  if (!g_vPlayHero.empty()) g_vPlayHero[0].m_Anime.Set(g_vPlayHero[0].m_bFly ? 2 : 0, TRUE);
  m_nCount = 0;
  m_nState = 2;
}

void cScenePlay::ResetStageState() {
  g_SaveData.m_nLives = g_SaveData.m_nEntryLives;
  g_SaveData.m_nScore = g_SaveData.m_nStagePoints = 0;
  g_SaveData.m_nRestTime = g_SaveData.m_nClearTime = g_SaveData.m_nRestHP = g_SaveData.m_nRestSP = 0;
  g_SaveData.m_bNextStart = 0;
  m_ScrollX.m_dPos = m_ScrollY.m_dPos = 0.0;
  m_nPhase = m_nCount = m_nCount2 = m_bKeyLock = m_nTimeLeft = m_bRankEntered = 0;
  m_MessageList.clear();
  if (g_GameValues.nGameMode != GAMEMODE_REPLAY) {
    g_KeyLog.Reset();
    g_PrevKeyLog.Reset();
  }
  if (g_bTestMode) g_SaveData.m_nStageNumber = 1;
  if (RankingOn()) LoadRanking(g_Ranking, g_nPlayKind, g_SaveData.m_strStageKey.c_str());
}

int cScenePlay::UseLife() {
  if (g_bTestMode) return 1;
  int32_t& lives = g_SaveData.m_nLives;
  if (lives == 999999) return 1;
  if (lives <= 0) return 0;
  --lives;
  return 1;
}

void cScenePlay::DecidePlayerDeath() {
  if (g_GameValues.nGameMode == GAMEMODE_REPLAY) {
    g_SaveData.RestoreStartStatus(1);
    SetStage(1, 1);
    m_nState = 1;
    return;
  }
  if (UseLife() == 0) {
    m_nState = 6;
    return;
  }
  if (Stage().m_bStockIn) g_SaveData.ResetCarryOverOnDeath();
  g_SaveData.RestoreStartStatus(0);
  if (g_nPlayKind == PLAYKIND_STORY && g_SystemData.m_bDeathToMap) {
    m_nPhase = 0;
    m_nState = 5;
    return;
  }
  SetStage(1, 0);
  m_nState = 1;
}

std::list<cChara>::iterator cScenePlay::FindChara(const cChara* c) {
  for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end(); ++it) {
    if (&*it == c) return it;
  }
  return g_lPlayChara.end();
}

void cScenePlay::RemoveChara(std::list<cChara>::iterator it) {
  cChara* c = &*it;
  if (c->m_bRemoved) return;
  c->Unlink();
  // While a walk holds places in the lists, the chara stays in its node and its group as
  // a tombstone, out of the play, until the outermost walk ends.
  if (m_nWalkDepth > 0) {
    c->m_bRemoved = 1;
    ++m_nRemovals;
    c->m_bPresent = c->m_bOnScreen = c->m_bActive = 0;
    return;
  }
  const int group = c->m_nForce;
  if (group >= 0 && group < m_CharaGroups.Size()) {
    auto& g = m_CharaGroups[static_cast<size_t>(group)];
    for (auto git = g.begin(); git != g.end(); ++git) {
      if (*git == c) {
        g.erase(git);
        break;
      }
    }
  }
  g_lPlayChara.erase(it);
}

void cScenePlay::PlayerDeath() {
  if (g_vPlayHero.empty()) return;
  if (g_vPlayHero[0].Die() == 1) {
    OnStageEnd();
    m_nState = 4;
  }
}

// ---- frame update ----

int cScenePlay::CharaDeath(std::list<cChara>::iterator& it, bool& frameEnds) {
  const int r = ResolveCharaDeath(*it);
  if (r == 1) {
    auto next = std::next(it);
    RemoveChara(it);
    it = next;
    frameEnds = true;
    return r;
  }
  frameEnds = r != 0;
  ++it;
  return r;
}

void cScenePlay::MoveAgainstBlocks(cChara& c, int& dead, int& vanish) {
  if (c.MoveX() == 4) vanish = 1;
  if (HitBlockX(c) == 2) dead = 1;
  c.ApplyGravity();
  const int ry = c.MoveY();
  if (ry == 7) dead = 1;
  if (ry == 8) vanish = 1;
  if (HitBlockY(c) == 2) dead = 1;
}

bool cScenePlay::EndCharaMove(std::list<cChara>::iterator& it, bool dies, bool vanishes) {
  if (dies) {
    GameServices().PlaySound(9);
    bool ends = false;
    CharaDeath(it, ends);
    return ends;
  }
  if (vanishes) {
    auto next = std::next(it);
    RemoveChara(it);
    it = next;
    return false;
  }
  it->DecaySpeedX();
  it->DecaySpeedY();
  ++it;
  return false;
}

bool cScenePlay::KilledByOwnCommands(std::list<cChara>::iterator& it) {
  // The death of the chara runs first; the setting for deaths by status and code
  // commands decides whether it stays, dying, to show its death picture.
  const int r = ResolveCharaDeath(*it);
  auto next = std::next(it);
  if (!g_SystemData.m_bDeathEffect || r == 1) {
    RemoveChara(it);
  } else {
    GameServices().PlaySound(9);
  }
  it = next;
  return r != 0;
}

void cScenePlay::StateMain() {
  if (m_bQuit.load()) {
    GameServices().RequestClose();
    return;
  }
  if (CheckPauseKey()) {
    m_nPhase = 0;
    m_nState = 3;
    return;
  }
  if (GameServices().CheckReplaySaveKey()) return;
  ++m_nFrame;
  if (g_vPlayHero.empty()) return;
  cHero& hero = g_vPlayHero[0];
  if (hero.m_pInput != nullptr && ReadFrameInput(hero, *hero.m_pInput)) return;
  UpdatePlayTime();
  if (UpdateTimeLimit(-1) && !hero.m_bDead) {
    GameServices().PlaySound(8);
    PlayerDeath();
    return;
  }
  ResetFrameFlags(hero);

  const int b = SubSteps();
  for (int i = 1; i <= b; ++i) {
    m_nSubStep = i;
    ++m_nSubStepTotal;
    if (RunSubStep(hero)) return;
  }
  Draw(1, 0, 1, 1);
}

bool cScenePlay::ReadFrameInput(const cHero& hero, cInputState& input) {
  if (g_GameValues.nGameMode != GAMEMODE_REPLAY) {
    if (hero.m_bHoldInput) InputHold(input);
    if (hero.m_bClearTrigger) InputClearTrigger(input);
    if (input.m_wButton == 0) {
      m_bKeyLock = 0;
    } else if (m_bKeyLock) {
      input.m_wButton = 0;
    }
    // The direction number follows the words here as in a replay, so an attempt and
    // its replay see the same number (with opposite keys held the device read differs).
    input.m_nDirNumber = GetDirNumber(input.m_wDir);
    input.PushHistory();
    input.UpdateKeyLists();
    if (g_SystemData.m_bReplayKeys)
      g_KeyLog.Record(static_cast<int16_t>(input.m_wDir), static_cast<int16_t>(input.m_wButton));
    return false;
  }
  InputHold(input);
  InputClearTrigger(input);
  if (g_KeyLog.Play(input) != 0) {
    // The replay's key log has run out: the stage starts over.
    g_SaveData.RestoreStartStatus(1);
    SetStage(1, 1);
    m_nState = 1;
    return true;
  }
  input.m_nDirNumber = GetDirNumber(input.m_wDir);
  input.PushHistory();
  input.UpdateKeyLists();
  return false;
}

void cScenePlay::ResetFrameFlags(cHero& hero) {
  hero.ResetFlowFrameFlags();
  for (cChara& c : g_lPlayChara) {
    if (!c.m_bDead) c.ResetFlowFrameFlags();
    c.m_nMoveReqX = c.m_nMoveReqY = 0;
  }
  hero.m_nMoveReqX = hero.m_nMoveReqY = 0;
}

bool cScenePlay::RunSubStep(cHero& hero) {
  ActivateObjects();
  cWalkGuard walking(*this);
  if (!hero.m_bDead) CountDownVanishing();
  BeginObjectsSubStep(hero);
  if (!hero.m_bDead && HasBlockCharas() && MoveBlockCharas()) return true;
  if (!hero.m_bDead && MovePlayer(hero)) return true;
  if (!hero.m_bDead && MoveOtherCharas()) return true;
  UpdateShots();
  if (m_nSubStep == 1 && !hero.m_bDead) RemoveOutOfRange();
  if (!hero.m_bDead && EndsFrameOnPassResult(CheckBlockItem(hero))) return true;
  if (!hero.m_bDead && EndsFrameOnPassResult(CheckCollisions())) return true;
  if (!hero.m_bDead && EndsFrameOnPassResult(CheckItems(hero))) return true;
  return false;
}

void cScenePlay::CountDownVanishing() {
  for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end();) {
    if (!it->m_bDead && it->m_nVanishCount != NO_VANISH_COUNT && --it->m_nVanishCount < 0) {
      auto next = std::next(it);
      RemoveChara(it);
      it = next;
    } else {
      ++it;
    }
  }
  for (auto it = g_lPlayItem.begin(); it != g_lPlayItem.end();) {
    if (it->m_nVanishCount != NO_VANISH_COUNT && --it->m_nVanishCount < 0) {
      it = g_lPlayItem.erase(it);
    } else {
      ++it;
    }
  }
}

void cScenePlay::BeginObjectsSubStep(cHero& hero) {
  for (cChara& c : g_lPlayChara) {
    c.UpdateInvincible();
    c.ClearLRUD();
    c.SavePrevPos();
  }
  hero.UpdateInvincible();
  hero.ClearLRUD();
  hero.SavePrevPos();
  hero.SaveBlockUnder();
  m_ScrollX.Step();
  m_ScrollY.Step();
}

// First chara pass: the block charas. Without one in the list the pass has nothing to
// run (nothing else runs in it that could add one).
bool cScenePlay::MoveBlockCharas() {
  for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end();) {
    cChara& c = *it;
    if (!c.IsBlockChara() || c.m_bDead || !c.m_bPresent || !c.m_bActive) {
      ++it;
      continue;
    }
    c.TriggerFlows(0);
    if (c.Update(0) != 0) {
      if (KilledByOwnCommands(it)) return true;
      continue;
    }
    if (m_bHpCheck && CheckHpDeaths()) return true;
    int vanish = 0, dead = 0;
    MoveAgainstBlocks(c, dead, vanish);
    if (EndCharaMove(it, dead, vanish)) return true;
  }
  return false;
}

// Player 1.
bool cScenePlay::MovePlayer(cHero& hero) {
  hero.TriggerFlows(0);
  if (hero.Update(0) != 0) {
    GameServices().PlaySound(8);
    PlayerDeath();
    return true;
  }
  if (m_nStageResult == 1) {
    OnStageEnd();
    m_nState = 4;
    return true;
  }
  if (m_nStageResult == 2) {
    GameServices().PlaySound(8);
    PlayerDeath();
    return true;
  }
  if (m_bHpCheck && CheckHpDeaths()) return true;
  CheckBlockEvent(hero);
  if (hero.m_bRiding) CarryRider(hero);
  auto kill = [&](const char* text) {
    WriteECf("%s", text);
    GameServices().PlaySound(8);
    PlayerDeath();
    return true;
  };
  hero.MoveX();
  CheckScreenEdgeX(hero);
  if (HitBlockX(hero) == 2) return kill("Dead 1");
  CheckScreenEdgeX(hero);
  hero.ApplyGravity();
  if (hero.MoveY() == 7) return kill("Dead 2");
  if (CheckScreenEdgeY(hero) == 2) return kill("Dead 3");
  if (HitBlockY(hero) == 2) return kill("Dead 4");
  if (CheckScreenEdgeY(hero) == 2) return kill("Dead 5");
  auto crushed = [&]() {
    return ((hero.m_bHitLeft && hero.m_bHitRight) || (hero.m_bHitUp && hero.m_bHitDown)) && hero.m_nCrushGrace == 0;
  };
  if (crushed()) {
    WriteECf("Player[P1].LRUD = %d,%d,%d,%d", hero.m_bHitLeft, hero.m_bHitRight, hero.m_bHitUp, hero.m_bHitDown);
    hero.RestorePrevPos();
    return kill("Dead SP");
  }
  if (CheckSolidContacts(hero) == 2 && !hero.m_bDead && hero.m_nCrushGrace == 0) return kill("Dead 6");
  if (hero.m_bHitLeft || hero.m_bHitRight) {
    if (HitBlockXBoth(hero) == 2 && hero.m_nCrushGrace == 0) return kill("Dead 7");
  }
  if (hero.m_bHitUp || hero.m_bHitDown) {
    if (HitBlockYBoth(hero) == 2 && hero.m_nCrushGrace == 0) return kill("Dead 8");
  }
  if (crushed()) {
    WriteECf("Player[P1].LRUD = %d,%d,%d,%d", hero.m_bHitLeft, hero.m_bHitRight, hero.m_bHitUp, hero.m_bHitDown);
    hero.RestorePrevPos();
    return kill("Dead 9");
  }
  hero.DecaySpeedX();
  hero.DecaySpeedY();
  return false;
}

// Second chara pass: the other charas.
bool cScenePlay::MoveOtherCharas() {
  for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end();) {
    cChara& c = *it;
    if (c.IsBlockChara() || c.m_bDead || !c.m_bPresent || !c.m_bActive) {
      ++it;
      continue;
    }
    c.TriggerFlows(0);
    if (c.Update(0) != 0) {
      if (c.m_bVanish) {
        auto next = std::next(it);
        RemoveChara(it);
        it = next;
      } else if (KilledByOwnCommands(it)) {
        return true;
      }
      continue;
    }
    if (m_bHpCheck && CheckHpDeaths()) return true;
    if (c.m_bRiding) CarryRider(c);
    int vanish = 0, dead = 0;
    MoveAgainstBlocks(c, dead, vanish);
    if (CheckSolidContacts(c) == 2) dead = 1;
    HitBlockXBoth(c);
    HitBlockYBoth(c);
    if ((c.m_bHitLeft && c.m_bHitRight) || (c.m_bHitUp && c.m_bHitDown)) dead = 1;
    if (EndCharaMove(it, dead, vanish)) return true;
  }
  return false;
}

// Charas and items beyond their vanish range leave the stage (once a frame).
void cScenePlay::RemoveOutOfRange() {
  const cStage& st = Stage();
  for (auto it = g_lPlayChara.begin(); it != g_lPlayChara.end();) {
    const bool block = it->IsBlockChara();
    const bool on = block ? m_bVanishBlockCharas : m_bVanishCharas;
    if (on && !it->m_bDead && it->m_bPresent && it->IsOutOfVanishRange(st.m_Vanish[block ? 1 : 0])) {
      auto next = std::next(it);
      RemoveChara(it);
      it = next;
    } else {
      ++it;
    }
  }
  if (m_bVanishItems) {
    for (auto it = g_lPlayItem.begin(); it != g_lPlayItem.end();) {
      if (it->IsOutOfVanishRange(st.m_Vanish[2])) {
        it = g_lPlayItem.erase(it);
      } else {
        ++it;
      }
    }
  }
}

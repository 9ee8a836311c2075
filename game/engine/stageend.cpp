// The stage end: the results tally with the extra lives, the rankings, the name entry
// and the choice of what comes next.
#include <iterator>

#include "data/global/globals.h"
#include "game/engine/pausewait.h"
#include "game/engine/sceneplay.h"
#include "game/state/gamemode.h"
#include "game/state/globals.h"
#include "game/state/ranking.h"
#include "game/state/stageload.h"
#include "platform/core/time.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {
constexpr int kMaxLives = 99;

// Ranking kind i is used: on for the play kind and in the stage's own switches.
bool RankKindUsed(int i) {
  const int kind = g_nPlayKind;
  if (kind < 0 || kind >= g_SystemData.m_vRanking.Size()) return false;
  const cSysRanking& r = g_SystemData.m_vRanking[static_cast<size_t>(kind)];
  const V<int32_t>& stage = cScenePlay::Stage().m_vRankItem;
  return i < r.m_vItem.Size() && r.m_vItem[static_cast<size_t>(i)] != 0 && i < stage.Size() &&
         stage[static_cast<size_t>(i)] != 0;
}

// Tries the next stage of a numbered series: stage number n, its newest file loaded into
// the running stage; both key logs start again. False when there is none (the stage
// number is then n and the caller puts it back where it must).
bool LoadNextStage(cScenePlay& scene) {
  if (!g_SaveData.m_bMultiPart || scene.m_nNextStageNo == 0) return false;
  g_SaveData.m_nStagePart = scene.m_nNextStageNo;
  cStr path;
  if (!scene.MakeStageFileName(path, scene.m_nNextStageNo)) return false;
  // The newest version was found already: its exact file is loaded.
  if (!LoadStage(path.c_str(), 0, &g_PlayStage)) return false;
  g_KeyLog.Reset();
  g_PrevKeyLog.Reset();
  return true;
}

void ReportSaveFailure(const char* what, const char* path) {
  const char* note = SaveFailureNote();
  WriteReport("%s could not be saved: %s%s\n", what, path, SaveFailureReason().c_str());
  cStr text;
  text.Format("%s を保存できませんでした。%s", path, note);
  GameServices().ReportError(text.c_str());
}
}  // namespace

bool cScenePlay::RankingOn() {
  const int kind = g_nPlayKind;
  return kind >= 0 && kind < g_SystemData.m_vRanking.Size() && g_SystemData.m_vRanking[static_cast<size_t>(kind)].m_bOn;
}

void cScenePlay::OnStageEnd() {
  GameServices().PlaySound(14);
  TallyStageClear();
  m_bRankEntered = m_bRankIn = 0;
  m_RankPos.assign(5, -1);
  // Rankings are made when the run ends: not while a next stage of the series exists.
  if (!g_bTestMode && (!RankingOn() || IsLastStage(m_nNextStageNo) == 0)) return;
  m_RankValue.assign(5, 0);
  m_RankValue[0] = g_SaveData.m_nScore;
  m_RankValue[1] = g_SaveData.m_nRestTime;
  m_RankValue[2] = g_SaveData.m_nClearTime;
  m_RankValue[3] = g_SaveData.m_nRestHP;
  m_RankValue[4] = g_SaveData.m_nRestSP;
  // A test play (from the editor or of a single stage file) records the values but
  // enters no ranking.
  if (g_GameValues.bStartedByEditor || g_bTestMode) return;
  for (int i = 0; i < 5; ++i) {
    if (!RankKindUsed(i) || i >= g_Ranking.m_vTable.Size()) continue;
    const int pos = g_Ranking.m_vTable[static_cast<size_t>(i)].FindInsertPos(m_RankValue[static_cast<size_t>(i)]);
    m_RankPos[static_cast<size_t>(i)] = pos;
    if (pos != -1) m_bRankIn = 1;
  }
}

void cScenePlay::TallyStageClear() {
  cSaveData& sd = g_SaveData;
  const int32_t w0 = sd.m_nScore;
  sd.m_nScore += sd.m_nStagePoints;
  if (!m_bNoTimeLimit) sd.m_nRestTime += m_nTimeLeft;
  sd.m_nClearTime += m_nPlayTime;
  if (!g_vPlayHero.empty()) {
    sd.m_nRestHP += g_vPlayHero[0].m_nHP;
    sd.m_nRestSP += g_vPlayHero[0].m_nSP;
  }
  const int32_t n = g_SystemData.m_nScorePer1Up;
  if (sd.m_nLives == INFINITE_LIVES || !g_SystemData.m_bClear1Up || n == 0) return;
  const int k = sd.m_nScore / n - w0 / n;
  cGameServices& program = GameServices();
  for (int i = 0; i < k; ++i) {
    // Lives stay at 99 at most; the sound and the icon still show the extra life.
    if (++sd.m_nLives > kMaxLives) sd.m_nLives = kMaxLives;
    program.PlaySound(15);
    const int heroId = g_vPlayHero.empty() ? 0 : g_vPlayHero[0].m_nId;
    cMessage& icon = m_MessageList.emplace_back();
    icon.Set(MSGKIND_ONEUP, nullptr, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, MSGTIME_TIMED, 30, 1, heroId, 0, 0, 0, 0, 0, 0, 0,
             0);
    m_PauseWait.Set(PAUSEWAIT_ONEUP, 0, 30, 0);
    RunModalWait();
    RemoveMessage(&icon);
    // The game in the background is waited for, unless the program closes meanwhile.
    while (!DeviceHost().IsAppActive() && !SceneQuitting(*this)) Sleep(1);
    if (m_bQuit.load()) {
      program.RequestClose();
      return;
    }
  }
}

int cScenePlay::MakeStageFileName(cStr& out, int n) {
  out = "";
  if (!g_SaveData.m_bMultiPart || m_nNextStageNo == 0) return 0;
  std::string base = g_SaveData.m_strStageKey.Std();
  if (!base.empty()) base.pop_back();  // the dot
  cStr name;
  name.Format("%s-%d.%s", base.c_str(), n, "stg4");
  cStr found;
  if (!FindLatestVersionFileStr(found, name, "stg4")) return 0;
  out = found;
  return 1;
}

int cScenePlay::IsLastStage(int n) {
  cStr name;
  return MakeStageFileName(name, n) ? 0 : 1;
}

int cScenePlay::GoNextStage() {
  cSaveData& sd = g_SaveData;
  if (Stage().m_bStockOut) {
    for (int i = 0; i < g_vPlayHero.Size(); ++i) {
      const cHero& h = g_vPlayHero[static_cast<size_t>(i)];
      const cEffectRun& e = h.m_CharaEffect;
      sd.StoreCarryOver(i, h.m_Entry, h.m_nHP, h.m_nSP, e.m_sIndex, static_cast<int8_t>(e.m_nMode),
                        static_cast<int8_t>(e.m_bRepeat), m_nTimeLeft, sd.m_nLives, g_GameValues.nCurrentBgm);
    }
  }
  const int32_t s = sd.m_nStagePart;
  switch (g_GameValues.nGameMode) {
    case GAMEMODE_STORY_NEW:
    case GAMEMODE_STORY_CONTINUED: {
      if (LoadNextStage(*this)) return 4;
      sd.m_vStageClear.At(sd.m_nStageNumber) = 1;
      sd.SetStageScore(sd.m_strStageKey.c_str(), sd.m_nScore);
      const int clear = GameServices().MapPointGameClear();
      if (clear == 2) {
        SetMenuCursorItem(g_GameValues.nGameMode);
        return 0;
      }
      if (clear == 1) sd.StartNextWorld(g_WorldMap);
      sd.m_nStagePart = s;
      return 1;
    }
    case GAMEMODE_CHALLENGE: {
      if (LoadNextStage(*this)) return 4;
      cWorldScore& rec = sd.m_vWorldScore.At(sd.m_nStageNumber - 1);
      rec.m_bCleared = 1;
      if (sd.m_nScore > rec.m_nScore) {
        sd.m_nTotalScore += sd.m_nScore - rec.m_nScore;
        rec.m_nScore = sd.m_nScore;
      }
      if (sd.m_nWorldsOpen <= sd.m_nStageNumber) {
        sd.m_nWorldsOpen = std::min(sd.m_nStageNumber + 1, g_SystemData.m_nChallengeWorlds);
      }
      if (!sd.Save(g_szChallengeSave)) ReportSaveFailure("the challenge progress", g_szChallengeSave);
      sd.m_nStagePart = s;
      return 3;
    }
    case GAMEMODE_STAGEFILE:
      if (!sd.m_bMultiPart || g_bTestMode) return 4;
      if (LoadNextStage(*this)) return 4;
      sd.m_nStagePart = s;
      return 0;
    case GAMEMODE_REPLAY:
      sd.RestoreStartStatus(1);
      return 4;
    default:
      return 3;
  }
}

void cScenePlay::EnterRankingName() {
  if (!RankingOn() || !m_bRankIn || m_bRankEntered) return;
  const int mode = g_PlayerOption.m_nRankingMode;
  if (mode == 1 || mode == 3) {
    m_strRankName = g_PlayerOption.m_strRankingName;
  } else {
    m_strRankName = g_SaveData.m_strPlayerName;
    GameServices().EnterRankingName(m_strRankName);
    g_SaveData.m_strPlayerName = m_strRankName;
  }
  GameServices().PlaySound(16);
  for (int i = 0; i < 5 && i < g_Ranking.m_vTable.Size(); ++i) {
    const int pos = m_RankPos[static_cast<size_t>(i)];
    if (pos != -1)
      g_Ranking.m_vTable[static_cast<size_t>(i)].Insert(m_strRankName.c_str(), m_RankValue[static_cast<size_t>(i)]);
  }
  if (!SaveRanking(g_Ranking, g_nPlayKind, g_SaveData.m_strStageKey.c_str())) {
    char path[MAX_PATH] = {};
    MakeRankingPath(path, g_nPlayKind, g_SaveData.m_strStageKey.c_str());
    ReportSaveFailure("the ranking", path);
  }
  m_bRankEntered = 1;
  RunRankingView(*this);
}

#include "editor/app/testplay.h"

#include "data/global/globals.h"
#include "editor/app/game_program.h"
#include "editor/app/stage_files.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "platform/core/time.h"
#include "platform/ui/dialog.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

// Requests within this many milliseconds of an accepted one are dropped without a word.
constexpr DWORD kRepeatWindow = 3000;
// The frame window's timer that looks at the ending game, and how often it looks.
constexpr UINT_PTR kWaitTimerId = 0x5150;
constexpr UINT kWaitLookMs = 20;

// The test play whose start waits (the timer's procedure has no other way to it).
cTestPlay* g_lpWaitingPlay = nullptr;

}  // namespace

cTestPlay& EditorTestPlay() {
  static cTestPlay testPlay;
  return testPlay;
}

bool cTestPlay::Running() const { return g_StageEditor.m_bTestPlay != 0; }

void cTestPlay::Start(HWND owner, HWND frame, const std::function<eSaveResult()>& saveStage, bool wholeGame) {
  // A start already waits for the last game's end: this press is the same request. A wait
  // whose frame window is gone went with the window's timer, and its guard with it.
  if (Waiting()) {
    if (IsWindow(m_Waiting.frame)) return;
    if (!m_Waiting.press) g_StageEditor.m_bTestPlay = 0;
    m_Waiting = sWaitingStart{};
  }
  sGameSearch search;
  search.automatic = g_PrjOption.m_bAutoExe;
  search.storedPath = g_PrjOption.m_strExePath.c_str();
  search.editorFolder = m_strEditorFolder;
  const std::string program = FindGameProgram(search);
  if (program.empty()) {
    ErrorBoxf("ゲームプログラムが見つかりません！");
    return;
  }
  if (Running()) {
    if (timeGetTime() - m_dwLastStart < kRepeatWindow) return;
    // The last game may be ending: it says so only as its window has gone, a while after
    // the person closed it. The press waits for that word before it tells of two games.
    if (m_Link.Running() && WaitForTheEndNotice(owner, frame, saveStage, wholeGame)) return;
    return TellTwoGames();
  }
  cGameTrust trust(m_strTrustFile);
  if (!ConfirmGameProgram(owner, program, m_strEditorFolder, trust)) return;

  m_dwLastStart = timeGetTime();
  g_StageEditor.m_bTestPlay = 1;
  auto release = [] { g_StageEditor.m_bTestPlay = 0; };
  if (g_StageEditor.m_bOpen) {
    if (g_StageEditor.m_strStagePath.IsEmpty()) {
      ErrorBoxf("ステージファイルのパスが無効です！\n1度はステージを保存しないと、テストプレイは実行できません！");
      return release();
    }
    if (!g_Stage.HasPlayer()) {
      MesBoxOwner(owner, "プレイヤーが配置されていません！", "エラー", MB_OK);
      return release();
    }
    // A save that failed has shown why; a cancelled one says that the stage needs a file.
    const eSaveResult saved = saveStage();
    if (saved == eSaveResult::Cancelled) {
      ErrorBoxf("ステージファイルのパスが無効です！\n1度ステージを保存する必要があります！");
    }
    if (saved != eSaveResult::Saved || !WriteCommonPalette()) return release();
    g_StageEditor.m_bCommonChanged = 0;
    g_StageEditor.m_bStageChanged = 0;
    g_StageEditor.ClearUndo();
  }
  sPlayStart start;
  start.program = WindowsPathFromHost(program);
  if (!wholeGame) start.stage = g_StageEditor.m_strStagePath.c_str();
  // The last game reports its end as its window closes and then still ends, holding its
  // single-instance lock: the next one would find it and ask about it instead of playing.
  // The editor goes on meanwhile; the game starts when the last one has ended.
  if (m_Link.Running()) {
    const UINT_PTR timer = SetTimer(frame, kWaitTimerId, kWaitLookMs, &cTestPlay::OnWaitTimer);
    // Without a timer there is nothing to wait with: the person is told at once.
    if (!timer) return TellTheLastGameRuns(owner);
    m_Waiting = sWaitingStart{owner, frame, timer, start, timeGetTime(), std::nullopt};
    g_lpWaitingPlay = this;
    return;
  }
  StartGame(frame, start);
}

void cTestPlay::TellTwoGames() {
  ErrorBoxf(
      "二重起動はできません！\n二重起動でないのにこのエラーが出る場合はエディタープログラムとゲームプログラムのバー"
      "ジョンが合っていない可能性があります。");
}

bool cTestPlay::WaitForTheEndNotice(HWND owner, HWND frame, const std::function<eSaveResult()>& saveStage,
                                    bool wholeGame) {
  const UINT_PTR timer = SetTimer(frame, kWaitTimerId, kWaitLookMs, &cTestPlay::OnWaitTimer);
  if (!timer) return false;
  m_Waiting = sWaitingStart{owner, frame, timer, {}, timeGetTime(), sPress{saveStage, wholeGame}};
  g_lpWaitingPlay = this;
  return true;
}

void cTestPlay::TellTheLastGameRuns(HWND owner) {
  // The last game still runs (the watch collects it when it ends); the next would meet it.
  g_StageEditor.m_bTestPlay = 0;
  WriteReport("前のテストプレイのゲームがまだ終了していません");
  ErrorBoxOwnerf(IsWindow(owner) ? owner : nullptr,
                 "前のテストプレイのゲームがまだ終了していません！\n"
                 "ゲームが終了してから、もう一度テストプレイを実行して下さい。");
}

void cTestPlay::StartGame(HWND frame, const sPlayStart& start) {
  std::string error;
  if (!m_Link.Start(frame, start, error)) {
    g_StageEditor.m_bTestPlay = 0;
    WriteReport("ゲームプログラムが呼び出せません！ %s", error.c_str());
    ErrorBoxOwnerf(frame, "ゲームプログラムが呼び出せません！");
  }
  if (m_lpAppActive) *m_lpAppActive = 0;
}

void cTestPlay::OnWaitTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_lpWaitingPlay) g_lpWaitingPlay->LookAtTheEndingGame();
}

void cTestPlay::LookAtTheEndingGame() {
  if (!Waiting()) return;
  // A box or a dialog open (its loop serves the timer too) holds the start, and the word
  // that the last game still runs, until it has closed: the game would come up over the
  // question, or start while the editor ends behind it.
  if (UiModalDialogRuns()) return;
  if (m_Waiting.press) return LookForTheEndNotice();
  const bool ended = !m_Link.Running();
  if (!ended && timeGetTime() - m_Waiting.since < m_dwEndingGameMs) return;
  const sWaitingStart waiting = EndWait();
  if (ended) return StartGame(waiting.frame, waiting.start);
  TellTheLastGameRuns(waiting.owner);
}

void cTestPlay::LookForTheEndNotice() {
  const bool noticed = !Running();
  if (!noticed && timeGetTime() - m_Waiting.since < m_dwEndNoticeMs) return;
  const sWaitingStart waiting = EndWait();
  if (!noticed) return TellTwoGames();
  // The press is taken as if it came now: the stage saved, and the game started once
  // the last one has ended.
  Start(IsWindow(waiting.owner) ? waiting.owner : nullptr, waiting.frame, waiting.press->saveStage,
        waiting.press->wholeGame);
}

cTestPlay::sWaitingStart cTestPlay::EndWait() {
  const sWaitingStart waiting = m_Waiting;
  m_Waiting = sWaitingStart{};
  g_lpWaitingPlay = nullptr;
  if (IsWindow(waiting.frame)) KillTimer(waiting.frame, waiting.timer);
  return waiting;
}

void cTestPlay::Drop() {
  if (!Waiting()) return;
  // The guard of a press that waits for the end notice is the running game's.
  if (!EndWait().press) g_StageEditor.m_bTestPlay = 0;
}

void cTestPlay::OnCopyData(WPARAM, LPARAM data, HWND stageWindow) {
  const auto* notice = reinterpret_cast<const COPYDATASTRUCT*>(data);
  if (!notice || notice->dwData != 0 || notice->cbData < 4 || !Running()) return;
  if (!g_StageEditor.m_strStagePath.IsEmpty()) g_StageEditor.SetHistoryDepth(g_Stage);
  if (stageWindow) SetActiveWindow(stageWindow);
  g_StageEditor.m_bTestPlay = 0;
}

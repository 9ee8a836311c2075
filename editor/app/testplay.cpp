#include "editor/app/testplay.h"

#include "data/global/globals.h"
#include "editor/app/game_program.h"
#include "editor/app/stage_files.h"
#include "editor/services/stage_editor.h"
#include "platform/core/files.h"
#include "platform/core/time.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

// Requests within this many milliseconds of an accepted one are dropped without a word.
constexpr DWORD kRepeatWindow = 3000;
// How long the game of the last test play is waited for when it is still ending.
constexpr DWORD kEndingGameMs = 15000;

}  // namespace

cTestPlay& EditorTestPlay() {
  static cTestPlay testPlay;
  return testPlay;
}

bool cTestPlay::Running() const { return g_StageEditor.m_bTestPlay != 0; }

void cTestPlay::Start(HWND owner, HWND frame, const std::function<eSaveResult()>& saveStage, bool wholeGame) {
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
    ErrorBoxf(
        "二重起動はできません！\n二重起動でないのにこのエラーが出る場合はエディタープログラムとゲームプログラムのバー"
        "ジョンが合っていない可能性があります。");
    return;
  }
  cGameTrust trust(m_strTrustFile);
  if (!ConfirmGameProgram(owner, program, m_strEditorFolder, trust)) return;
  // The last game reports its end as its window closes and then still ends, holding its
  // single-instance lock: the next one would find it and ask about it instead of playing.
  // One that does not end in time is left to that question.
  if (!m_Link.WaitForGameEnd(kEndingGameMs)) WriteReport("前のテストプレイのゲームがまだ終了していません");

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
  std::string error;
  if (!m_Link.Start(frame, start, error)) {
    release();
    WriteReport("ゲームプログラムが呼び出せません！ %s", error.c_str());
    ErrorBoxOwnerf(frame, "ゲームプログラムが呼び出せません！");
  }
  if (m_lpAppActive) *m_lpAppActive = 0;
}

void cTestPlay::OnCopyData(WPARAM, LPARAM data, HWND stageWindow) {
  const auto* notice = reinterpret_cast<const COPYDATASTRUCT*>(data);
  if (!notice || notice->dwData != 0 || notice->cbData < 4 || !Running()) return;
  if (!g_StageEditor.m_strStagePath.IsEmpty()) g_StageEditor.SetHistoryDepth(g_Stage);
  if (stageWindow) SetActiveWindow(stageWindow);
  g_StageEditor.m_bTestPlay = 0;
}

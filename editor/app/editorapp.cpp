#include "editor/app/editorapp.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/frame_wnd.h"
#include "editor/app/screen_fit.h"
#include "editor/app/stage_wnd.h"
#include "editor/app/startup.h"
#include "editor/app/testplay.h"
#include "editor/services/propsheet_wnd.h"
#include "platform/core/handles.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "resources/editor_app_ids.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/system/timers.h"
#include "runtime/wnd/dlg.h"

// The registry first: windows registered in it go before it does.
cWndList WndList;
cFrameWnd FrameWnd;
cStageEditWnd* lpCurStageEditWnd = nullptr;
int bAppActive = 0;
int bRestoreFocus = 0;
iIdleDatabaseWnd* lpIdleDatabaseWnd = nullptr;

namespace {

// The clock of the database window's animated preview: the ticks (60 a second) from the
// time the preview began to play, and how many of them it has been given.
struct sPreviewClock {
  bool bRunning = false;
  DWORD nOrigin = 0;
  int64_t nGiven = 0;
};
sPreviewClock s_PreviewClock;
constexpr int64_t kPreviewTicksPerSecond = 60;
// A longer pause (the editor inactive, a modal dialog) is not played back tick by tick.
constexpr int64_t kMostPreviewTicksAtOnce = 60 * kPreviewTicksPerSecond;

int64_t PreviewClockMs() { return static_cast<DWORD>(timeGetTime() - s_PreviewClock.nOrigin); }

// Sleeps until a message arrives or the animated preview's picture changes.
void WaitForPreview(iIdleDatabaseWnd& database) {
  sPreviewClock& clock = s_PreviewClock;
  if (!clock.bRunning) {
    clock = sPreviewClock{true, timeGetTime(), 0};
  }
  const int ticks = database.PreviewTicksToChange();
  if (ticks < 0) {
    WaitMessage();
    return;
  }
  const int64_t dueMs = ((clock.nGiven + ticks) * 1000 + kPreviewTicksPerSecond - 1) / kPreviewTicksPerSecond;
  const int64_t restMs = dueMs - PreviewClockMs();
  if (restMs > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(restMs), QS_ALLINPUT);
}

// The preview's ticks that passed since it was last given its ticks.
int PreviewTicksPassed() {
  sPreviewClock& clock = s_PreviewClock;
  const int64_t now = PreviewClockMs() * kPreviewTicksPerSecond / 1000;
  const int64_t step = std::clamp<int64_t>(now - clock.nGiven, 0, kMostPreviewTicksAtOnce);
  clock.nGiven = now;
  return static_cast<int>(step);
}

constexpr char kClassName[] = "Quillmoor_Editor";
constexpr char kTitle[] = "Quillmoor";

// What a start has begun, for the end of the run or of a start that failed.
struct sStarted {
  bool audio = false;
  bool sound = false;
  bool host = false;
};
sStarted g_Started;

// The keyboard back to the front editor's window once the editor is active again, unless
// the window cannot take it (hidden, or disabled while a data window or sheet stands) or
// another of the editor's windows took the activation meanwhile: a sheet or dialog the
// person clicked into keeps it, and with it the click (a press whose window loses the
// focus before the release clicks nothing).
void RestoreFocusTo(HWND window) {
  if (!window || !IsWindowVisible(window) || !IsWindowEnabled(window)) return;
  const HWND active = GetActiveWindow();
  if (active && active != FrameWnd.m_hWnd && active != window) return;
  SetFocus(window);
}

}  // namespace

ATOM RegisterEditorClass() {
  // Once per process: a second start in the same process (tests) finds the class.
  static ATOM atom = 0;
  if (atom) return atom;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &cFrameWnd::FrameWndProc;
  wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_EDITOR));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // The background is the theme's face, which the layer paints for top-level windows.
  wc.lpszClassName = kClassName;
  atom = RegisterClassExA(&wc);
  return atom;
}

namespace {

bool IsDesktop640x480() {
  RECT desk{};
  GetClientRect(GetDesktopWindow(), &desk);
  return desk.right - desk.left == 640 && desk.bottom - desk.top == 480;
}

void EndStartedParts(const sEditorParts& parts) {
  if (g_Started.sound) ReleaseEditorSound();
  g_Started.sound = false;
  if (g_Started.audio && parts.lpCloseAudio) parts.lpCloseAudio();
  g_Started.audio = false;
  delete FrameWnd.m_lpStageEditWnd;
  FrameWnd.m_lpStageEditWnd = nullptr;
  lpCurStageEditWnd = nullptr;
  if (g_Started.host && parts.onEnd) parts.onEnd();
  g_Started.host = false;
}

}  // namespace

bool StartUp(const sEditorParts& parts) {
  // The scale first: the windows and the placements read with the configuration follow it.
  FitScaleToScreen();
  // The data version, the scroll descriptors, the project's data and folders.
  if (!PrepareProjectFolders()) return false;
  // The host's audio output, so that the previews are heard; without it they play silent.
  if (parts.lpOpenAudio && !g_Started.audio) {
    g_Started.audio = parts.lpOpenAudio();
    if (!g_Started.audio) WriteReport("音声を出力するデバイスを開けないため、音なしで続けます");
  }
  g_Started.sound = true;
  if (!StartEditorSound()) return false;
  // The configuration, the project and the stage that was open last.
  if (!LoadEditorProject()) return false;
  InitCommonControls();
  // The frame window: 1 x 1 dots off the screen, and never shown by the host.
  FrameWnd.SetWindowInfo(1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
  HWND hwnd = CreateWindowExA(0, kClassName, kTitle, 0, 9999, 9999, FrameWnd.m_nWindowW, FrameWnd.m_nWindowH, nullptr,
                              nullptr, nullptr, nullptr);
  if (!hwnd) {
    ErrorBox("メモリが不足しています！");
    return false;
  }
  UiKeepOffHost(hwnd);
  FrameWnd.m_hWnd = hwnd;
  SetMainWindow(hwnd);
  if (parts.onFrameCreated) {
    g_Started.host = true;
    if (!parts.onFrameCreated(hwnd)) {
      g_Started.host = false;
      DestroyWindow(hwnd);
      return false;
    }
  }
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  // The stage editing window, its tool windows and the focus.
  FrameWnd.Create(0, nullptr);
  if (!FrameWnd.CreateMainWnd()) return false;
  FrameWnd.ActivateMainWnd();
  return true;
}

int RunEditorLoop() {
  MSG msg{};
  // The idle work follows the messages that woke the loop, once they were handled: a tick
  // taken before them would read the pointer where it was before they came, and nothing
  // would take it again until the next message (the stage's hover frame stayed on the cell
  // the pointer left for a bar). Paints are the idle work's own drawing: they owe no tick.
  bool owed = true;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      if (msg.message != WM_PAINT) owed = true;
      if (WndList.PreTranslate(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (!bAppActive) {
      WaitMessage();
    } else if (std::exchange(owed, false)) {
      IdleTick();
    } else {
      IdleWait();
      owed = true;
    }
  }
  return static_cast<int>(msg.wParam);
}

bool IdleStep() {
  IdleWait();
  return IdleTick();
}

void IdleWait() {
  if (!lpCurStageEditWnd) return;
  // An animated preview also wakes the step when its picture changes (its frames' times
  // counted in ticks, 60 a second); otherwise nothing happens until a message.
  if (lpIdleDatabaseWnd && lpIdleDatabaseWnd->ShowsAnimation()) {
    WaitForPreview(*lpIdleDatabaseWnd);
  } else {
    s_PreviewClock.bRunning = false;
    WaitMessage();
  }
}

bool IdleTick() {
  if (!lpCurStageEditWnd) return true;
  const bool animated = lpIdleDatabaseWnd && lpIdleDatabaseWnd->ShowsAnimation();
  // On a 640 x 480 desktop (a game's screen mode) the editor rests until activated again.
  if (bAppActive && IsDesktop640x480()) {
    bAppActive = 0;
    return true;
  }
  cStageEditWnd* stage = lpCurStageEditWnd;
  if (!stage) return true;
  if (bRestoreFocus) {
    bRestoreFocus = 0;
    if (FrameWnd.m_nFrontEditor == 0) RestoreFocusTo(stage->m_hWnd);
    if (FrameWnd.m_nFrontEditor == 1 && FrameWnd.m_lpWorldMapEditor) {
      RestoreFocusTo(FrameWnd.m_lpWorldMapEditor->FrontWindow());
    }
  }
  // A tick may open or close windows: the list as it stood.
  const std::vector<cWnd*> windows(WndList.m_Dialogs.begin(), WndList.m_Dialogs.end());
  for (cWnd* w : windows) {
    if (w) w->OnTick();
  }
  if (lpCurStageEditWnd != stage) return true;
  for (cPropSheet* sheet : stage->OpenDataSheets()) sheet->RedrawCurPage();
  if (lpIdleDatabaseWnd)
    lpIdleDatabaseWnd->UpdatePreview(animated && s_PreviewClock.bRunning ? PreviewTicksPassed() : 0);
  for (cWnd* tool : stage->ToolWindows()) tool->Redraw();
  return true;
}

void ShutDown(const sEditorParts& parts) {
  timeEndPeriod(1);
  // A test play that waits for the last game starts no game while the editor ends (the
  // boxes of the end serve its timer).
  EditorTestPlay().Drop();
  // A quit from outside (a signal, the display gone) finds the windows open: they close as
  // the stage window's close closes them, keeping their places, without its question.
  if (lpCurStageEditWnd && lpCurStageEditWnd->m_hWnd) lpCurStageEditWnd->End();
  if (FrameWnd.m_hWnd && IsWindow(FrameWnd.m_hWnd)) DestroyWindow(FrameWnd.m_hWnd);
  std::string failed;
  if (!SaveEditorState(&failed)) WriteReportErr("終了時の保存に失敗しました！%s", failed.c_str());
  EndStartedParts(parts);
}

void AbandonStartUp(const sEditorParts& parts) {
  if (FrameWnd.m_hWnd && IsWindow(FrameWnd.m_hWnd)) {
    DestroyWindow(FrameWnd.m_hWnd);
    // The frame's end posted a quit that no loop will take.
    MSG quit{};
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  FrameWnd.m_hWnd = nullptr;
  EndStartedParts(parts);
}

int EditorWinMain(const sEditorParts& parts) {
  timeBeginPeriod(1);
  FrameTimeStart();
  // Deliberately: every start that fails ends with EDITOR_START_FAILED, not 0, so that a
  // caller can tell it from an editor that ran and was closed.
  // The project's lock before anything is written there: an editor that finds another
  // editor on the project leaves its report, its configuration and its data alone, and so
  // does one whose person chose not to open a project that cannot be locked.
  cFolderLock project;
  int lockError = 0;
  if (!LockEditorProject(project, lockError)) {
    RefuseProjectOpenElsewhere();
    timeEndPeriod(1);
    return EDITOR_START_FAILED;
  }
  if (lockError && !AskToOpenUnlockedProject(lockError)) {
    timeEndPeriod(1);
    return EDITOR_START_FAILED;
  }
  DWORD reportError = ERROR_SUCCESS;
  if (!OpenEditorReport(&reportError)) {
    SayProjectNotWritable(reportError);
    timeEndPeriod(1);
    return EDITOR_START_FAILED;
  }
  if (lockError) ReportProjectNotLocked(lockError);
  HANDLE guard = AcquireEditorInstance();
  if (!guard) {
    timeEndPeriod(1);
    return EDITOR_START_FAILED;
  }
  if (!RegisterEditorClass() || !StartUp(parts)) {
    AbandonStartUp(parts);
    CloseHandle(guard);
    timeEndPeriod(1);
    return EDITOR_START_FAILED;
  }
  const int code = RunEditorLoop();
  ShutDown(parts);
  CloseHandle(guard);
  return code;
}

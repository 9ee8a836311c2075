#include "game/app/winmain.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/app/instance.h"
#include "game/state/globals.h"
#include "platform/core/ending.h"
#include "platform/core/files.h"
#include "platform/core/handles.h"
#include "platform/core/lasterror.h"
#include "platform/core/sync.h"
#include "platform/core/threads.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/system/sysreport.h"

namespace {

void ReleaseInstance(HANDLE mutex) {
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

// The report file in the project folder, else (a game handed to players may sit on a
// read-only medium, or in a folder of another user) the report on standard error, said
// once there: the game plays on either way.
void OpenGameReport() {
  char report[MAX_PATH] = "Report_Game.txt";
  PathToAbsolute(report);
  if (OpenReportFile(report)) return;
  const std::string reason = FileErrorText(GetLastError());
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof(folder), folder);
  std::fprintf(stderr,
               "quillmoor-game: cannot write in the project folder %s: %s (Report_Game.txt cannot be made); the "
               "report follows here, and what cannot be saved is said as it happens\n",
               HostPath(folder).c_str(), reason.c_str());
  ReportToStandardError();
}

}  // namespace

int GameWinMain(const char* commandLine, int nCmdShow, const sGameParts& parts) {
  // The error and report files.
  SetECFile(FALSE, "EC_Game.txt");
  OpenGameReport();
  WriteReport("App : ver %s", "691");
  WriteSystemInfo();
  // The start flags.
  g_GameValues.bStartedByEditor = nCmdShow == SW_SHOW;
  g_bQuit = 0;
  g_bInitialised = 0;
  // One running copy only.
  const std::string socketPath = parts.strCloseSocket.empty() ? GameCloseSocketPath() : parts.strCloseSocket;
  bool failed = false;
  HANDLE mutex = AcquireSingleInstance(socketPath, &failed);
  if (!mutex) return failed ? GAME_START_FAILED : 0;  // 0: the person kept the running copy
  // Asked to end while it asked the person: the start goes no further.
  if (ProgramEndRequested()) {
    ReleaseInstance(mutex);
    return 0;
  }
  // The main window.
  if (!RegisterGameWindowClass(nullptr)) {
    ReleaseInstance(mutex);
    return GAME_START_FAILED;
  }
  g_MainWindow.m_szWindowDataFile = g_szWindowDataFile;
  HWND hwnd = CreateGameWindow(nullptr);
  if (!hwnd) {
    ErrorBoxf("ウインドウが生成出来ません！");
    ReleaseInstance(mutex);
    return GAME_START_FAILED;
  }
  if (parts.onWindowCreated && !parts.onWindowCreated(hwnd)) {
    DestroyWindow(hwnd);
    ReleaseInstance(mutex);
    return GAME_START_FAILED;
  }
  cCloseListener listener;
  listener.Start(socketPath, hwnd);
  // Centred, and the editor told.
  g_MainWindow.CenterOnDesktop();
  WriteEC("G");
  if (g_GameValues.bStartedByEditor) g_MainWindow.NotifyEditorStart();
  WriteEC("H");
  // The game's start-up.
  if (!InitGame(commandLine, nCmdShow, hwnd)) {
    UnInitGame();
    if (g_GameValues.bStartedByEditor) g_MainWindow.NotifyEditor(0);
    listener.Stop();
    if (g_MainWindow.m_hWnd) DestroyWindow(g_MainWindow.m_hWnd);
    if (parts.onEnd) parts.onEnd();
    ReleaseInstance(mutex);
    return GAME_START_FAILED;
  }
  WriteEC("I");
  g_MainWindow.Init();
  // The game thread starts, and its queue hears that it may begin.
  g_bInitialised = 1;
  thGame.Begin(GameLoop, const_cast<SceneFactory*>(&parts.createScene));
  if (thGame.WaitForQueue()) PostThreadMessageA(thGame.m_dwThreadId, WM_APP, 0, 0);
  WriteEC("J");
  // Asked to end before the window could hear it: the quit meant for a box gives way to
  // the window's own close, which ends the game thread first.
  if (ProgramEndRequested()) {
    MSG quit{};
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  }
  // The main thread's loop sleeps until there is something to do: the game thread's requests are
  // messages sent or posted to the window, and the host's window events and presented
  // frames wake it as they come (active or not).
  MSG msg{};
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // The end: the listener, the game's parts and the window go, then the single-instance lock.
  g_bQuit = 1;
  listener.Stop();
  UnInitGame();
  if (parts.onEnd) parts.onEnd();
  WriteEC("UnInitGame後");
  ReleaseInstance(mutex);
  WriteEC("ReleaseMutex後");
  return static_cast<int>(msg.wParam);
}

// bench_testplay_start [ROUNDS]: milliseconds from F5 in the editor to the game's
// "started" notice (dwData 1) at the editor's frame window, with the real game program on
// a copy of the sample's stage "Meadow". F5 here is the stage commands' own: the stage is
// saved with the common palette, the game program found by its string 1 beside the
// editor, and the game started with its channel; the game sends "started" once its window
// exists, before it loads the project. The game is then ended (SIGTERM) and the end of
// the test play awaited before the next round. Medians over the rounds, with the F5
// command alone (the save and the start of the process) beside them.
//
// Needs an X display (run it under Xvfb); the game's sound goes to SDL's disk driver.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "bench/bench_process.h"
#include "data/global/globals.h"
#include "editor/app/project_load.h"
#include "editor/app/stage_commands.h"
#include "editor/app/testplay.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "runtime/wnd/dlg.h"

extern const UiResourceModule g_resEditor;

namespace fs = std::filesystem;

namespace {

constexpr char kStage[] = "data\\stg4\\Meadow.stg4_691";

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// When the last "started" notice came.
double g_StartedAt = 0;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* notice = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (notice && notice->dwData == 1) g_StartedAt = NowMs();
    EditorTestPlay().OnCopyData(wParam, lParam, nullptr);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class cBenchWindow : public iStageCommandWindow {
 public:
  virtual ~cBenchWindow() = default;
  cDlg m_Dlg;
  cDlg& CommandWindow() override { return m_Dlg; }
  void UpdateTitle() override {}
  void UpdateUndo() override {}
  void RedrawPalettes() override {}
  bool RunNewStageDialog(bool) override { return false; }
};

void Serve() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Ends this process's children (the game of the round).
void EndChildren() {
  for (const pid_t child : bench::ChildrenOf(getpid())) kill(child, SIGTERM);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_testplay_start needs an X display (run it under Xvfb)\n");
    return 1;
  }
  const fs::path dir = bench::MakeTempFolder();
  if (dir.empty()) return 1;
  fs::copy(QM_BENCH_SAMPLE_DIR, dir / "project", fs::copy_options::recursive);
  fs::create_directory(dir / "run");
  chmod((dir / "run").c_str(), 0700);
  // The game's one-copy socket and the editor's confirmations in the bench's own folders.
  setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  fs::current_path(dir / "project");

  UiRegisterResources(nullptr, &g_resEditor);
  SetMessageBoxEcho(true);
  if (!LoadProject() || !OpenLastStage(kStage)) {
    std::fprintf(stderr, "cannot load the sample project or its stage\n");
    return 1;
  }
  g_StageEditor.m_bOpen = 1;
  g_StageEditor.m_strStagePath.Set(kStage);
  g_PrjOption.m_bAutoExe = 1;
  cTestPlay& play = EditorTestPlay();
  play.m_strEditorFolder = fs::path(QM_BENCH_GAME_PROGRAM).parent_path().string();

  cWndList list;
  cBenchWindow window;
  window.m_Dlg.m_lpWndList = &list;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &FrameProc;
  wc.lpszClassName = "BenchFrame";
  RegisterClassA(&wc);
  window.m_Dlg.m_hParent =
      CreateWindowExA(0, "BenchFrame", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  cStageCommands commands{window};

  std::vector<double> started, command;
  for (int r = 0; r < rounds; ++r) {
    g_StageEditor.m_bStageChanged = 1;
    g_StartedAt = 0;
    const double t0 = NowMs();
    commands.OnCommand(IDM_TESTPLAY_F5);
    const double t1 = NowMs();
    if (!play.Running()) {
      std::fprintf(stderr, "F5 started no game\n");
      return 1;
    }
    while (g_StartedAt == 0 && play.Running()) {
      Serve();
      std::this_thread::yield();
    }
    if (g_StartedAt == 0) {
      std::fprintf(stderr, "the game ended before its window was made (see Report_Game.txt)\n");
      return 1;
    }
    started.push_back(g_StartedAt - t0);
    command.push_back(t1 - t0);
    EndChildren();
    while (play.Running()) {
      Serve();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::printf("test play of %s, %d rounds\n", kStage, rounds);
  std::printf("F5 to the game's started notice %8.1f ms\n", bench::Median(started));
  std::printf("F5 command (save, start)        %8.1f ms\n", bench::Median(command));
  DestroyWindow(window.m_Dlg.m_hParent);
  fs::current_path(dir.parent_path());
  fs::remove_all(dir);
  return 0;
}

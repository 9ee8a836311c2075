// The editor's start and its resting loop, in milliseconds: loading the sample project as
// the editor does at its start, loading a project that holds a 512 x 512 stage (the
// project, then the stage opened as the last run's), beside the game's load of the same
// stage and, as the floor, the game's reader of it on one thread, in the same run (the
// editor's open aims at no more than 1.5 times the floor's processor time); and the processor time the main thread
// spends in the message loop over one second with nothing animated (about 0 is right: the loop sleeps until a message
// comes). With DISPLAY set the loop runs with the program's SDL windows, else headless.
//
//   bench_editor [rounds] [sample folder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "data/global/globals.h"
#include "editor/app/editorapp.h"
#include "editor/app/program/editorprogram.h"
#include "editor/app/project_load.h"
#include "editor/app/stage_wnd.h"
#include "editor/app/startup.h"
#include "editor/database/db_page.h"
#include "editor/database/db_sheet.h"
#include "game/state/stageload.h"
#include "platform/core/msgbox.h"
#include "platform/core/threads.h"
#include "platform/ui/commctrl.h"
#include "resources/editor_app_ids.h"
#include "runtime/base/datarecord.h"
#include "runtime/system/thread.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLargeStage[] = "data\\stg4\\Large.stg4_691";

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct sFigure {
  std::vector<double> ms, cpuMs;
  template <class F>
  bool Measure(F&& run) {
    const double c0 = bench::ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = run();
    ms.push_back(Ms(std::chrono::steady_clock::now() - t0));
    cpuMs.push_back(bench::ThreadCpuMs() - c0);
    return ok;
  }
  void Print(const char* name) const {
    std::printf("%-44s median %8.1f ms  (processor time %8.1f ms)\n", name, bench::Median(ms), bench::Median(cpuMs));
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path sample = argc > 2 ? fs::path(argv[2]) : fs::path(QM_BENCH_SAMPLE_DIR);
  const fs::path dir = bench::EnterSampleCopy(sample);
  if (dir.empty()) return 1;
  SetMessageBoxEcho(false);
  // The editor's seams, as its program installs them (on a display, with the host's too).
  cEditorProgram program;
  program.Program().Install();
  if (!PrepareProjectFolders()) {
    std::fprintf(stderr, "%s holds no project\n", sample.string().c_str());
    return 1;
  }

  sFigure project, largeProject, largeStage, gameStage, gameReader;
  for (int r = 0; r < rounds; ++r) {
    if (!project.Measure([] { return LoadProject(); })) {
      std::fprintf(stderr, "the sample project did not load\n");
      return 1;
    }
    ReleaseProjectBitmaps();
  }
  if (!bench::MakeMeadowLargeStage("data\\stg4\\Meadow.stg4_691", kLargeStage)) {
    std::fprintf(stderr, "cannot make the 512 x 512 stage\n");
    return 1;
  }
  for (int r = 0; r < rounds; ++r) {
    const bool loaded = largeProject.Measure([] { return LoadProject(); }) &&
                        largeStage.Measure([] { return OpenLastStage(cStr(kLargeStage)); });
    ReleaseProjectBitmaps();
    if (!loaded) {
      std::fprintf(stderr, "the project with the 512 x 512 stage did not load\n");
      return 1;
    }
    // The game's reader itself, on this thread: what the game's loader thread does.
    {
      cStage read;
      if (!gameReader.Measure([&] {
            cDataFile* fp = OpenDataFile(kLargeStage);
            int ok = fp ? read.Read(fp) : 0;
            if (CloseDataFile(fp) == 0) ok = 0;
            return ok != 0;
          })) {
        std::fprintf(stderr, "the game's reader did not read the 512 x 512 stage\n");
        return 1;
      }
    }
    cStage played;
    cThread thread;
    if (!gameStage.Measure([&] { return LoadStageWith(played, thread, kLargeStage, 0, nullptr); })) {
      std::fprintf(stderr, "the game did not load the 512 x 512 stage\n");
      for (const RecordedMessageBox& box : GetRecordedMessageBoxes()) std::fprintf(stderr, "%s\n", box.text.c_str());
      return 1;
    }
  }
  std::printf("editor load, %d rounds (the sample copied from %s)\n", rounds, sample.string().c_str());
  project.Print("sample project");
  largeProject.Print("project holding a 512x512 stage: project");
  largeStage.Print("project holding a 512x512 stage: the stage");
  gameStage.Print("the game's load of the same 512x512 stage");
  gameReader.Print("the game's reader of it on one thread (floor)");
  const double ratio = bench::Median(largeStage.cpuMs) / std::max(bench::Median(gameReader.cpuMs), 1e-3);
  std::printf("%-44s %8.2fx the floor's processor time  (aim <= 1.5x)\n", "the editor's open of the 512x512 stage",
              ratio);

  // The message loop at rest: the editor active, nothing animated, for one second.
  sEditorParts parts;
  const bool onScreen = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
  if (onScreen) {
    program.Wire();
    parts = program.Parts();
  }
  if (!RegisterEditorClass() || !StartUp(parts)) {
    std::fprintf(stderr, "the editor did not start\n");
    return 1;
  }
  bAppActive = 1;
  // The first second takes the windows' first maps and paints; the second is the rest.
  const DWORD main = GetCurrentThreadId();
  // The main thread's processor time and the wall time of one second of the editor's loop.
  const auto runOneSecond = [main](double& cpu, double& wall) {
    std::thread stop([main] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      PostThreadMessageA(main, WM_QUIT, 0, 0);
    });
    const double c0 = bench::ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    RunEditorLoop();
    cpu = bench::ThreadCpuMs() - c0;
    wall = Ms(std::chrono::steady_clock::now() - t0);
    stop.join();
  };
  for (const char* phase : {"the first second after the start", "at rest"}) {
    double cpu = 0, wall = 0;
    runOneSecond(cpu, wall);
    std::printf("message loop, %s (%s): %.1f ms of the main thread's processor time over %.0f ms (%.2f %% of a core)\n",
                phase, onScreen ? "SDL windows" : "headless", cpu, wall, 100 * cpu / std::max(wall, 1.0));
  }
  // The database window on the animations: the idle step wakes when the preview's picture
  // changes, and the processor rests between.
  if (cStageEditWnd* stage = lpCurStageEditWnd) {
    SendMessageA(stage->m_hWnd, WM_COMMAND, IDM_DATABASE, 0);
    if (stage->m_lpDbSheet && stage->m_lpDbSheet->m_hSheet) {
      SendMessageA(stage->m_lpDbSheet->m_hSheet, PSM_SETCURSEL, DBPAGE_ANIME, 0);
      double cpu = 0, wall = 0;
      runOneSecond(cpu, wall);
      std::printf(
          "message loop, the animations' preview playing (%s): %.1f ms of the main thread's processor time "
          "over %.0f ms (%.2f %% of a core, aim <= 0.5 %%)\n",
          onScreen ? "SDL windows" : "headless", cpu, wall, 100 * cpu / std::max(wall, 1.0));
    }
  }
  std::printf("load average %.2f\n", bench::LoadAverage());
  AbandonStartUp(parts);
  if (onScreen) program.Unwire();
  fs::current_path(dir.parent_path());
  std::error_code error;
  fs::remove_all(dir, error);
  return 0;
}

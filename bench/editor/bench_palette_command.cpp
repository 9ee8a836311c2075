// The editor's commands of the common block palette and a pen's click, on the sample's stage
// "Meadow" beside the same on a 512 x 512 stage made of Meadow's records (every block cell
// filled), in one run: the processor time of each command (median over the rounds) with the
// 512 x 512 figure's ratio to Meadow's (aim: no more than 1.5x), and the editor's peak
// memory over the commands beside its memory before them (aim: within 2 MiB). The editor
// runs headless, started as its program starts.
//
//   Ctrl+C        the stage window's key, which the palette passes over
//   copy          the palette's コピー
//   count         データ数の変更 left with OK at the count it had
//   paste         the second and third entries copied onto the first by turns
//   pen click     the normal pen, the first and second entries by turns, on one cell
//
//   bench_palette_command [rounds] [sample folder]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "data/global/globals.h"
#include "editor/app/editorapp.h"
#include "editor/app/program/editorprogram.h"
#include "editor/app/project_load.h"
#include "editor/app/stage_wnd.h"
#include "editor/app/startup.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/modal_script.h"
#include "resources/controls_ids.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_services_ids.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLargeStage[] = "data\\stg4\\Large.stg4_691";

void Pump() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
long StatusKiB(const std::string& name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

// The peak of the resident memory starts again from the memory now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct sStageFigures {
  std::vector<std::vector<double>> cpuMs;  // per command
  long beforeKiB = 0, peakKiB = 0;
};

cStageEditWnd* Stage() { return lpCurStageEditWnd; }
cPaletteWnd* CommonBlocks() { return Stage() ? Stage()->m_lpPalette[PLTSCOPE_COMMON][LAYER_BLOCK] : nullptr; }

void PaletteCommand(WORD id, int entry) {
  g_StageEditor.m_nCurScope = PLTSCOPE_COMMON;
  g_StageEditor.m_nCurIndex = entry;
  SendMessageA(CommonBlocks()->m_hWnd, WM_COMMAND, id, 0);
  Pump();
}

// The stage opened as a person opens it, through the stage window's file dialog.
bool OpenStage(const char* name) {
  const std::string folder = (fs::current_path() / "data" / "stg4").string();
  UiSetFileDialogScript([folder, name](const OPENFILENAMEA&, bool) { return FileDialogAnswer{true, folder, {name}}; });
  g_StageEditor.m_bStageChanged = 0;
  g_StageEditor.m_bCommonChanged = 0;
  SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_STAGE_OPEN, 0);
  Pump();
  UiSetFileDialogScript(nullptr);
  const std::string path = g_StageEditor.m_strStagePath.c_str();
  return Stage() && CommonBlocks() && g_StageEditor.m_bOpen && path.find(name) != std::string::npos;
}

// A press and release of the left button on cell (2, 2) of the stage's view.
void ClickCell() {
  const cStageEditWnd& w = *Stage();
  const LPARAM at = MAKELPARAM(w.m_nDrawX + (2 * 32 + 16) * w.m_nDrawZoom, w.m_nDrawY + (2 * 32 + 16) * w.m_nDrawZoom);
  SendMessageA(Stage()->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(Stage()->m_hWnd, WM_LBUTTONUP, 0, at);
  Pump();
}

struct sCommand {
  const char* name;
  std::function<void(int round)> run;
};

const std::vector<sCommand>& Commands() {
  static const std::vector<sCommand> commands = {
      {"Ctrl+C (passed over)", [](int) { PaletteCommand(IDM_LIST1_COPY_KEY, 1); }},
      {"copy", [](int) { PaletteCommand(IDM_PLT_COPY, 1); }},
      {"count left unchanged with OK", [](int) { PaletteCommand(IDM_PLT_COUNT, 1); }},
      {"paste",
       [](int round) {
         PaletteCommand(IDM_PLT_COPY, 2 + round % 2);
         PaletteCommand(IDM_PLT_PASTE, 1);
       }},
      {"pen click",
       [](int round) {
         g_StageEditor.m_nCurScope = PLTSCOPE_COMMON;
         g_StageEditor.m_nCurIndex = 1 + round % 2;
         CommonBlocks()->LoadPenEntry();
         ClickCell();
       }},
  };
  return commands;
}

bool Measure(const char* stage, int rounds, sStageFigures& figures) {
  if (!OpenStage(stage)) {
    std::fprintf(stderr, "the stage %s did not open\n", stage);
    return false;
  }
  SendMessageA(Stage()->m_hWnd, WM_COMMAND, IDM_LAYER_BLOCK, 0);
  SendMessageA(CommonBlocks()->m_hWnd, WM_COMMAND, IDM_PLT_PEN_NORMAL, 0);
  Pump();
  figures.cpuMs.assign(Commands().size(), {});
  figures.beforeKiB = StatusKiB("VmRSS");
  ResetPeak();
  for (int r = 0; r < rounds; ++r) {
    for (size_t c = 0; c < Commands().size(); ++c) {
      const double c0 = bench::ThreadCpuMs();
      Commands()[c].run(r);
      figures.cpuMs[c].push_back(bench::ThreadCpuMs() - c0);
    }
  }
  figures.peakKiB = StatusKiB("VmHWM");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const fs::path sample = argc > 2 ? fs::path(argv[2]) : fs::path(QM_BENCH_SAMPLE_DIR);
  const fs::path dir = bench::EnterSampleCopy(sample);
  if (dir.empty()) return 1;
  SetMessageBoxEcho(false);
  cEditorProgram program;
  program.Program().Install();
  if (!PrepareProjectFolders() || !LoadProject()) {
    std::fprintf(stderr, "%s holds no project\n", sample.string().c_str());
    return 1;
  }
  if (!bench::MakeMeadowLargeStage("data\\stg4\\Meadow.stg4_691", kLargeStage)) {
    std::fprintf(stderr, "cannot make the 512 x 512 stage\n");
    return 1;
  }
  ReleaseProjectBitmaps();
  sEditorParts parts;
  if (!RegisterEditorClass() || !StartUp(parts) || !Stage()) {
    std::fprintf(stderr, "the editor did not start\n");
    return 1;
  }
  bAppActive = 1;
  // The count's dialog is left with OK (its button 1000) at the count it shows.
  UiSetModalScript([](UiModalLoop& loop) {
    if (loop.kind != UiModalKind::Dialog || loop.templateId != IDD_INPUT_VALUE) return false;
    UiModalPress(loop.window, 1000);
    return true;
  });
  sStageFigures meadow, large;
  if (!Measure("Meadow.stg4_691", rounds, meadow) || !Measure("Large.stg4_691", rounds, large)) return 1;
  UiSetModalScript(nullptr);

  std::printf("the common block palette's commands and a pen click, processor time, median of %d rounds\n", rounds);
  std::printf("%-30s %12s %12s %8s\n", "", "Meadow", "512x512", "ratio");
  for (size_t c = 0; c < Commands().size(); ++c) {
    const double m = bench::Median(meadow.cpuMs[c]), l = bench::Median(large.cpuMs[c]);
    std::printf("%-30s %9.3f ms %9.3f ms %7.2fx\n", Commands()[c].name, m, l, l / std::max(m, 1e-3));
  }
  std::printf("(aim: the 512x512 figure within 1.5x of Meadow's)\n");
  for (const auto& [name, f] : {std::pair<const char*, const sStageFigures&>{"Meadow", meadow}, {"512x512", large}}) {
    std::printf("%-8s memory before the commands %8.1f MiB, peak over them %8.1f MiB (+%.1f MiB; aim <= 2 MiB)\n", name,
                f.beforeKiB / 1024.0, f.peakKiB / 1024.0, (f.peakKiB - f.beforeKiB) / 1024.0);
  }
  std::printf("load average %.2f\n", bench::LoadAverage());
  AbandonStartUp(parts);
  fs::current_path(dir.parent_path());
  std::error_code error;
  fs::remove_all(dir, error);
  return 0;
}

// One full redraw of the stage canvas, 640 x 480 dots, with the sample project's chip
// sets: the sample's meadow stage as it is, then a 512 x 512 stage whose three layers are
// filled in every cell (the view in its middle), each with the grid, the centre lines,
// the scroll limits and the pen frame, drawn into the back buffer and copied to a second
// bitmap standing for the window. Beside them, as the floor, one plain 640 x 480 copy.
// Milliseconds per redraw, the median of the rounds.
//
//   bench_canvas [rounds] [sample folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "data/global/globals.h"
#include "editor/app/editorapp.h"
#include "editor/app/program_parts.h"
#include "editor/app/project_load.h"
#include "editor/app/stage_canvas.h"
#include "editor/app/startup.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "runtime/wnd/bitmapdc.h"
#include "runtime/wnd/wnd.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The window as far as a redraw needs it: the back buffer, and the window's surface
// that Present copies it onto.
class BenchHost : public iCanvasHost {
 public:
  sCanvasView view;
  cMouseState mouse;
  cBitmapDC back;
  cBitmapDC window;

  sCanvasView View() const override { return view; }
  cMouseState& Mouse() override { return mouse; }
  cBitmapDC* BackBuffer() override { return &back; }
  void Present(int width, int height) override { window.BltTo(0, 0, width, height, back, 0, 0, 1); }
  void ScrollBy(int, int) override {}
  void AutoScroll() override {}
  void SetStatusText(const char*) override {}
  bool ShiftHeld() const override { return false; }
  void ShowWaitCursor(bool) override {}
};

template <class F>
double MedianMs(int rounds, F&& run) {
  std::vector<double> ms;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return bench::Median(ms);
}

// Every cell of the three layers holds the first occupied entry of the layer (a computer
// chara, so no second player).
bool FillLarge(cStage& stage) {
  cEdBlock block;
  cEdChara chara;
  cEdItem item;
  for (const cEdBlock& b : stage.m_vBlock) {
    if (!b.IsEmpty()) block = b;
  }
  for (const cEdChara& c : stage.m_vChara) {
    if (!c.IsEmpty() && c.m_cControl != 0) chara = c;
  }
  for (const cEdItem& i : stage.m_vItem) {
    if (!i.IsEmpty()) item = i;
  }
  if (!stage.SetSize(512, 512, 0, 0)) return false;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const auto i = static_cast<size_t>(stage.CellIndex(x, y));
      stage.m_vBlock[i] = block;
      stage.m_vChara[i] = chara;
      stage.m_vItem[i] = item;
    }
  }
  stage.m_bScrollMinX = stage.m_bScrollMaxX = stage.m_bScrollMinY = stage.m_bScrollMaxY = 1;
  stage.m_nScrollMinX = 250;
  stage.m_nScrollMaxX = 265;
  stage.m_nScrollMinY = 250;
  stage.m_nScrollMaxY = 260;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const fs::path sample = argc > 2 ? fs::path(argv[2]) : fs::path(QM_BENCH_SAMPLE_DIR);
  const fs::path dir = bench::EnterSampleCopy(sample);
  if (dir.empty()) return 1;
  SetMessageBoxEcho(false);
  // The editor's seams, as its program installs them.
  cEditorProgramParts program;
  program.Install();
  if (!PrepareProjectFolders() || !LoadProject()) {
    std::fprintf(stderr, "%s holds no project that loads\n", sample.string().c_str());
    return 1;
  }
  cStage& stage = g_Stage;
  if (!stage.Load("data\\stg4\\Meadow.stg4_691")) {
    std::fprintf(stderr, "the sample's meadow stage did not load\n");
    return 1;
  }
  BenchHost host;
  if (!host.back.Create(kWidth, kHeight, 32, 0) || !host.window.Create(kWidth, kHeight, 32, 0)) return 1;
  cStageCanvas canvas(stage, g_StageEditor);
  canvas.Attach(host);
  g_StageEditor.m_bOpen = 1;

  const double floor = MedianMs(rounds, [&] { host.window.BltTo(0, 0, kWidth, kHeight, host.back, 0, 0, 1); });
  const double meadow = MedianMs(rounds, [&] { canvas.Redraw(); });
  const int meadowW = stage.m_nWidth, meadowH = stage.m_nHeight;
  if (!FillLarge(stage)) {
    std::fprintf(stderr, "cannot make the 512 x 512 stage\n");
    return 1;
  }
  host.view.nScrollX = 250;
  host.view.nScrollY = 250;
  const double large = MedianMs(rounds, [&] { canvas.Redraw(); });

  std::printf("stage canvas redraw, 640x480, median of %d rounds\n", rounds);
  std::printf("%-52s %8.3f ms\n", "floor: one plain 640x480 copy", floor);
  char name[64];
  std::snprintf(name, sizeof(name), "sample meadow stage (%dx%d), view at (0, 0)", meadowW, meadowH);
  std::printf("%-52s %8.3f ms\n", name, meadow);
  std::printf("%-52s %8.3f ms  (aim <= 4 ms)\n", "512x512, three layers filled in every cell", large);
  ReleaseProjectBitmaps();
  fs::current_path(dir.parent_path());
  std::error_code error;
  fs::remove_all(dir, error);
  return 0;
}

// The stage canvas, 640 x 480 dots, with the sample project's chip sets: one full redraw
// of the sample's meadow stage as it is, then of a 512 x 512 stage whose three layers are
// filled in every cell (the view in its middle), each with the grid, the centre lines,
// the scroll limits and the pen frame, drawn into the back buffer and copied to a second
// bitmap standing for the window; beside them, as the floor, one plain 640 x 480 copy
// (aims: the full redraw of the 512 x 512 view <= 2 ms and <= 2x the floor). Then on the
// 512 x 512 stage: a redraw after the view moved one cell (aim <= 1 ms), the same shown at
// twice its size (the display at 200 %), after one cell was painted, and after nothing
// changed (aim about 0). Milliseconds per redraw, the
// median of the rounds; processor time of this thread.
//
//   bench_canvas [rounds] [sample folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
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
  cBitmapDC large;  // the window at twice the size, when zoom is 2
  int zoom = 1;

  sCanvasView View() const override { return view; }
  cMouseState& Mouse() override { return mouse; }
  cBitmapDC* BackBuffer() override { return &back; }
  // As the stage window presents.
  void Present(int width, int height) override {
    CopyCanvasPixels(zoom > 1 ? large.hDC : window.hDC, back.hDC, 0, 0, width, height, zoom);
  }
  void PresentRect(int x, int y, int w, int h, int, int) override {
    CopyCanvasPixels(zoom > 1 ? large.hDC : window.hDC, back.hDC, x, y, w, h, zoom);
  }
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
    const double t0 = bench::ThreadCpuMs();
    run();
    ms.push_back(bench::ThreadCpuMs() - t0);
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
      stage.m_vBlock.Set(i, block);
      stage.m_vChara.Set(i, chara);
      stage.m_vItem.Set(i, item);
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
  const double meadow = MedianMs(rounds, [&] {
    canvas.Invalidate();
    canvas.Redraw();
  });
  const int meadowW = stage.m_nWidth, meadowH = stage.m_nHeight;
  if (!FillLarge(stage)) {
    std::fprintf(stderr, "cannot make the 512 x 512 stage\n");
    return 1;
  }
  host.view.nScrollX = 250;
  host.view.nScrollY = 250;
  const double large = MedianMs(rounds, [&] {
    canvas.Invalidate();
    canvas.Redraw();
  });
  // One cell to the right and back, in turn.
  int step = 1;
  const double scroll = MedianMs(rounds, [&] {
    host.view.nScrollX += step;
    step = -step;
    canvas.Redraw();
  });
  // The same onto a window twice the size.
  if (!host.large.Create(kWidth * 2, kHeight * 2, 32, 0)) return 1;
  host.zoom = 2;
  const double scroll2x = MedianMs(rounds, [&] {
    host.view.nScrollX += step;
    step = -step;
    canvas.Redraw();
  });
  host.zoom = 1;
  canvas.Invalidate();
  // One cell painted with a block of its own, in turn with the block before.
  const size_t cell = static_cast<size_t>(stage.CellIndex(255, 255));
  cEdBlock painted = std::as_const(stage.m_vBlock)[cell];
  painted.m_sGraphic = static_cast<int16_t>(painted.m_sGraphic == 1 ? 2 : 1);
  const cEdBlock before = std::as_const(stage.m_vBlock)[cell];
  bool flip = false;
  const double paint = MedianMs(rounds, [&] {
    stage.m_vBlock.Set(cell, flip ? before : painted);
    flip = !flip;
    canvas.Redraw();
  });
  canvas.Redraw();
  const double still = MedianMs(rounds, [&] { canvas.Redraw(); });

  std::printf("stage canvas redraw, 640x480, median of %d rounds (processor time)\n", rounds);
  std::printf("%-52s %8.3f ms\n", "floor: one plain 640x480 copy", floor);
  char name[64];
  std::snprintf(name, sizeof(name), "sample meadow stage (%dx%d), view at (0, 0)", meadowW, meadowH);
  std::printf("%-52s %8.3f ms\n", name, meadow);
  std::printf("%-52s %8.3f ms  %.2fx the floor  (aim <= 2 ms, <= 2x)\n", "512x512, three layers filled in every cell",
              large, large / std::max(floor, 1e-6));
  std::printf("%-52s %8.3f ms  (aim <= 1 ms)\n", "512x512, the view moved one cell", scroll);
  std::printf("%-52s %8.3f ms\n", "512x512, the view moved one cell, shown at 2x", scroll2x);
  std::printf("%-52s %8.3f ms\n", "512x512, one cell painted", paint);
  std::printf("%-52s %8.3f ms  (aim about 0)\n", "512x512, nothing changed", still);
  ReleaseProjectBitmaps();
  fs::current_path(dir.parent_path());
  std::error_code error;
  fs::remove_all(dir, error);
  return 0;
}

// The undo history on a 512 x 512 stage: one click edit with its undo step (a step of
// all three layers, then the cell painted), and one undo, on a sparse stage (a few hundred
// placed cells) and on a full one (every cell of the three layers placed, each chara with
// a flow of three commands); the cells hold their values as the editor's stores leave them
// (cells of one value share it); the memory of the present's snapshot (taken when the
// history is sized) and of each step once the history has gone round, and of 100 more
// one-cell steps after that (aim: kilobytes each); and a fill of the whole
// empty block layer with its undo step. Prints median milliseconds by the wall clock and
// in the thread's processor time.
//
//   bench_undo [clicks]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "bench/bench_clock.h"
#include "data/global/globals.h"
#include "data/stage/stage.h"
#include "editor/services/canvas_ops.h"
#include "editor/services/stage_editor.h"

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Resident memory of the process in bytes.
double ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  double pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void Fill(cStage& stage, bool full) {
  cEdBlock block;
  block.m_sGraphic = 3;
  cEdChara chara;
  chara.m_sGraphic = 2;
  chara.m_cControl = 1;
  chara.m_vFlow.resize(1);
  chara.m_vFlow[0].m_vCommand.resize(3);
  cEdItem item;
  item.m_sGraphic = 5;
  const int step = full ? 1 : 97;
  for (int y = 0; y < stage.m_nHeight; ++y) {
    for (int x = (y * 7) % step; x < stage.m_nWidth; x += step) {
      const auto i = static_cast<size_t>(stage.CellIndex(x, y));
      stage.m_vBlock.Set(i, block);
      stage.m_vChara.Set(i, chara);
      stage.m_vItem.Set(i, item);
    }
  }
}

void Run(const char* name, bool full, int clicks) {
  cStage stage;
  stage.SetDefault();
  stage.SetSize(512, 512, 0, 0);
  Fill(stage, full);
  stage.m_nUndoDepth = 3;
  cStageEditor editor;
  const double before = ResidentBytes();
  editor.SetHistoryDepth(stage);
  const double sized = ResidentBytes();
  const int depth = stage.m_nUndoDepth;
  std::vector<double> wall, cpu, undoWall;
  for (int i = 0; i < clicks; ++i) {
    const double w0 = NowMs(), c0 = bench::ThreadCpuMs();
    editor.PushUndo(stage, UNDO_MASK_ALL);
    cEdBlock painted;
    painted.m_sGraphic = static_cast<int16_t>(9 + i % 2);
    stage.m_vBlock.Set(static_cast<size_t>(stage.CellIndex(i % 512, i / 512)), painted);
    wall.push_back(NowMs() - w0);
    cpu.push_back(bench::ThreadCpuMs() - c0);
  }
  const double perStep = (ResidentBytes() - sized) / depth;  // the undo side went round
  const double round = ResidentBytes();
  for (int i = 0; i < 100; ++i) {
    editor.PushUndo(stage, UNDO_MASK_ALL);
    cEdBlock painted;
    painted.m_sGraphic = static_cast<int16_t>(11 + i % 2);
    stage.m_vBlock.Set(static_cast<size_t>(stage.CellIndex(300 + i, 200)), painted);
  }
  const double hundred = ResidentBytes() - round;
  for (int i = 0; i < depth; ++i) {
    const double w0 = NowMs();
    editor.Undo(stage);
    undoWall.push_back(NowMs() - w0);
  }
  std::printf(
      "%-7s click+step %8.3f ms (cpu %8.3f)  undo %8.3f ms  present %6.1f MB  ~%6.2f MB per step (depth %d), "
      "100 more steps %+6.2f MB\n",
      name, bench::Median(wall), bench::Median(cpu), bench::Median(undoWall), (sized - before) / 1e6, perStep / 1e6,
      depth, hundred / 1e6);
}

void RunFill(int rounds) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < rounds; ++i) {
    cStage stage;
    stage.SetDefault();
    stage.SetSize(512, 512, 0, 0);
    stage.m_nUndoDepth = 3;
    cStageEditor editor;
    editor.SetHistoryDepth(stage);
    editor.m_vPenBlock.Reset(4);
    for (int e = 0; e < 4; ++e) editor.m_vPenBlock[static_cast<size_t>(e)].m_sGraphic = static_cast<int16_t>(1 + e);
    editor.m_nPenWidth = 2;
    editor.m_nPenHeight = 2;
    const double w0 = NowMs(), c0 = bench::ThreadCpuMs();
    editor.PushUndoForLayer(stage, LAYER_BLOCK);
    FloodFill(stage, editor, {100, 100});
    wall.push_back(NowMs() - w0);
    cpu.push_back(bench::ThreadCpuMs() - c0);
  }
  std::printf("fill    empty 512x512 block layer with its step %8.2f ms (cpu %8.2f)\n", bench::Median(wall),
              bench::Median(cpu));
}

}  // namespace

int main(int argc, char** argv) {
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 12;
  GlobalData();
  Run("sparse", false, clicks);
  Run("full", true, clicks);
  RunFill(5);
  return 0;
}

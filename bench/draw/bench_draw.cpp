// The reference frame of the drawing layer, drawn in each back end and depth: four
// full-screen layers, 2000 colour-keyed 32x32 sprites, 200 alpha-blended quads and one
// rotated quad, then presented. Beside it, in the same process and interleaved round by
// round, the same frame drawn with SDL_BlitSurface and a copy-only floor. Prints
// milliseconds per frame (minimum and median over the rounds) and our median over the
// peer's, by the wall clock and in the processor time of the drawing thread.
//
//   bench_draw [frames per round] [rounds] [mode, e.g. D3D16: only that one, or all]
//              [ours: our frame only, for profiling]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "testbed/draw/draw_scenes.h"
#if defined(QM_BENCH_SDL_PEER)
#include "bench/draw/sdl_peer.h"
#endif

namespace {

struct Figures {
  std::vector<double> ms;
  double Min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
  double Median() const { return bench::Median(ms); }
};

// Milliseconds per frame of `frames` frames, by the wall clock and in processor time.
void Time(int frames, const std::function<void(int)>& frame, Figures& wall, Figures& cpu) {
  const double c0 = bench::ThreadCpuMs();
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) frame(f);
  const auto t1 = std::chrono::steady_clock::now();
  wall.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count() / frames);
  cpu.ms.push_back((bench::ThreadCpuMs() - c0) / frames);
}

void RunMode(const drawscene::Mode& m, const std::filesystem::path& dir, int frames, int rounds,
             [[maybe_unused]] bool oursOnly) {
  if (!drawscene::StartLayer(m, 640, 480, dir)) {
    std::printf("%-6s start-up failed\n", m.name);
    return;
  }
  Figures ours, peer, floor, oursCpu, peerCpu, floorCpu;
  {
    drawscene::cSceneSurfaces scene("reference", dir);
    auto draw = [&](int f) {
      scene.Draw(f);
      drawscene::Present();
    };
#if defined(QM_BENCH_SDL_PEER)
    drawpeer::cPeerFrame sdl(dir, m.nBpp, m.bD3D);
    const bool bPeer = !oursOnly && sdl.Ready();
#endif
    for (int f = 0; f < 5; ++f) draw(f);
    for (int r = 0; r < rounds; ++r) {
      Time(frames, draw, ours, oursCpu);
#if defined(QM_BENCH_SDL_PEER)
      if (bPeer) {
        Time(
            frames, [&](int f) { sdl.Draw(f); }, peer, peerCpu);
        Time(
            frames, [&](int f) { sdl.CopyOnly(f); }, floor, floorCpu);
      }
#endif
    }
  }
  drawscene::StopLayer();
  std::printf("%-6s %7.3f %7.3f", m.name, ours.Min(), ours.Median());
  if (!peer.ms.empty())
    std::printf("   %7.3f %7.3f   %5.2f   %7.3f %7.3f", peer.Min(), peer.Median(), ours.Median() / peer.Median(),
                floor.Min(), floor.Median());
  std::printf("\n  cpu  %7.3f %7.3f", oursCpu.Min(), oursCpu.Median());
  if (!peer.ms.empty())
    std::printf("   %7.3f %7.3f   %5.2f   %7.3f %7.3f", peerCpu.Min(), peerCpu.Median(),
                oursCpu.Median() / peerCpu.Median(), floorCpu.Min(), floorCpu.Median());
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm_bench_draw";
  drawscene::WriteBitmaps(dir);
  std::printf(
      "reference frame: 4 full-screen layers, 2000 keyed 32x32 sprites, 200 alpha quads 64x64, 1 rotated "
      "quad 128x64; %d rounds of %d frames, ms per frame\n",
      rounds, frames);
  std::printf("mode    ours min/median   SDL_BlitSurface min/median  ratio   copy-only min/median\n");
  std::printf("(each mode: wall clock, then the drawing thread's processor time)\n");
  const std::string only = argc > 3 && std::string(argv[3]) != "all" ? argv[3] : "";
  const bool oursOnly = argc > 4 && std::string(argv[4]) == "ours";
  for (const drawscene::Mode& m : drawscene::Modes())
    if (only.empty() || only == m.name) RunMode(m, dir, frames, rounds, oursOnly);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

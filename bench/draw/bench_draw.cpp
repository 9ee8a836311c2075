// The reference frame of the drawing layer, drawn in each back end and depth: four
// full-screen layers, 2000 colour-keyed 32x32 sprites, 200 alpha-blended quads and one
// rotated quad, then presented. Prints milliseconds per frame.
//
//   bench_draw [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/draw/draw_scenes.h"

namespace {

double RunMode(const drawscene::Mode& m, const std::filesystem::path& dir, int frames) {
  if (!drawscene::StartLayer(m, 640, 480, dir)) {
    std::printf("%-6s start-up failed\n", m.name);
    return -1;
  }
  double ms = 0;
  {
    drawscene::cSceneSurfaces scene("reference", dir);
    auto frame = [&](int f) {
      scene.Draw(f);
      drawscene::Present();
    };
    for (int f = 0; f < 5; ++f) frame(f);
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) frame(f);
    const auto t1 = std::chrono::steady_clock::now();
    ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
  }
  drawscene::StopLayer();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qm_bench_draw";
  drawscene::WriteBitmaps(dir);
  std::printf(
      "reference frame: 4 full-screen layers, 2000 keyed 32x32 sprites, 200 alpha quads 64x64, 1 rotated "
      "quad 128x64; %d frames\n",
      frames);
  for (const drawscene::Mode& m : drawscene::Modes()) {
    const double ms = RunMode(m, dir, frames);
    if (ms >= 0) std::printf("%-6s %8.3f ms/frame\n", m.name, ms);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

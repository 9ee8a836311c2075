// The pictures of the play scene loaded as the game loads them on entering it: the
// game's default surface table and its play list through DDReloadSurfaces, in each back
// end and depth, from a project folder (the built sample by default). Prints milliseconds
// per load of the whole list (minimum and median over the rounds), by the wall clock and
// in the processor time of the loading thread.
//
//   bench_load [project folder] [rounds] [mode, e.g. D3D32: only that one, or all]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "game/state/surfaces.h"
#include "platform/core/msgbox.h"
#include "runtime/draw/ddinit.h"
#include "runtime/draw/ddpalette.h"
#include "runtime/draw/ddsurface.h"
#include "testbed/draw/draw_scenes.h"

namespace {

HWND LoadWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000)); }

void RunMode(const drawscene::Mode& m, int rounds) {
  static DDSURFACEDATA table[DEFAULT_SURFACE_COUNT];
  static DDSURFACEINFO infos[DEFAULT_SURFACE_COUNT];
  for (DDSURFACEDATA& sd : table) sd = DDSURFACEDATA{};
  InitDefaultSurfaceList(infos);
  SetMessageBoxEcho(false);
  if (!DDInit(m.bD3D, LoadWindow(), 640, 480, m.nBpp, 0, 0, 1, 60, 0, table, infos, DEFAULT_SURFACE_COUNT)) {
    DDUnInit();
    std::printf("%-6s start-up failed\n", m.name);
    return;
  }
  if (m.bD3D) LinkDefaultSurfaces(infos, table);
  if (!DDLoadPaletteFromFile(PaletteTable, "bmp\\plt\\Palette.bmp") || !DDSetTransmit("bmp\\plt\\Palette.bmp")) {
    DDUnInit();
    std::printf("%-6s the project's palette bmp\\plt\\Palette.bmp could not be read\n", m.name);
    return;
  }
  const sSurfaceLoadList list = GetSurfaceLoadList(LOADLIST_PLAY);
  std::vector<double> wall, cpu;
  bool ok = DDReloadSurfaces(table, list.lpIndex, list.nCount);  // once before timing
  for (int r = 0; r < rounds && ok; ++r) {
    const double c0 = bench::ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    ok = DDReloadSurfaces(table, list.lpIndex, list.nCount);
    const auto t1 = std::chrono::steady_clock::now();
    cpu.push_back(bench::ThreadCpuMs() - c0);
    wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  DDUnInit();
  if (!ok) {
    std::printf("%-6s a picture of the list could not be loaded\n", m.name);
    return;
  }
  std::printf("%-6s %8.2f %8.2f   cpu %8.2f %8.2f\n", m.name, *std::min_element(wall.begin(), wall.end()),
              bench::Median(wall), *std::min_element(cpu.begin(), cpu.end()), bench::Median(cpu));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string project = argc > 1 && argv[1][0] != '\0' ? argv[1] : QM_BENCH_SAMPLE_DIR;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const std::string only = argc > 3 && std::string(argv[3]) != "all" ? argv[3] : "";
  // The surface table names its pictures relative to the project folder.
  if (chdir(project.c_str()) != 0) {
    std::fprintf(stderr, "bench_load: cannot enter %s\n", project.c_str());
    return 1;
  }
  const sSurfaceLoadList list = GetSurfaceLoadList(LOADLIST_PLAY);
  std::printf("the play scene's %d surfaces loaded from %s, %d rounds, ms per load\n", list.nCount, project.c_str(),
              rounds);
  std::printf("mode   wall min   median   processor time min   median\n");
  for (const drawscene::Mode& m : drawscene::Modes())
    if (only.empty() || only == m.name) RunMode(m, rounds);
  return 0;
}

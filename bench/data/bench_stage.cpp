// bench_stage [ROUNDS]: milliseconds to save and to load a large stage (512 x 512 cells,
// every block cell filled, one cell in eight with a character and one in eight with an
// item), in a temporary project folder.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/global/globals.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::string pattern = (std::filesystem::temp_directory_path() / "qmbench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  const std::filesystem::path dir = pattern;
  std::filesystem::current_path(dir);

  cStage& stage = g_Stage;
  if (!stage.SetSize(512, 512, 0, 0)) {
    std::fprintf(stderr, "cannot size the stage\n");
    return 1;
  }
  cEdBlock block;
  block.m_sGraphic = 1;
  cEdChara chara;
  chara.m_sGraphic = 1;
  cEdItem item;
  item.m_sGraphic = 1;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const int i = stage.CellIndex(x, y);
      stage.m_vBlock.At(i) = block;
      if ((x + y) % 8 == 0) stage.m_vChara.At(i) = chara;
      if ((x + y) % 8 == 4) stage.m_vItem.At(i) = item;
    }
  }

  double save = 0, load = 0;
  const char* path = "large.stg4_691";
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    if (!stage.Save(path)) {
      std::fprintf(stderr, "save failed\n");
      return 1;
    }
    auto t1 = std::chrono::steady_clock::now();
    cStage loaded;
    if (!loaded.Load(path)) {
      std::fprintf(stderr, "load failed\n");
      return 1;
    }
    auto t2 = std::chrono::steady_clock::now();
    save += Ms(t1 - t0);
    load += Ms(t2 - t1);
  }
  std::printf("large stage 512x512, %ju bytes, %d rounds\n",
              static_cast<uintmax_t>(std::filesystem::file_size(dir / path)), rounds);
  std::printf("save  %9.1f ms\n", save / rounds);
  std::printf("load  %9.1f ms\n", load / rounds);
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir);
  return 0;
}

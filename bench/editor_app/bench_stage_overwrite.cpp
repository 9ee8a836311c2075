// bench_stage_overwrite [ROUNDS]: milliseconds of the editor's save of a large stage over
// its file (512 x 512 cells, every block cell filled, one cell in eight with a character
// and one in eight with an item), with the backup kept in "data\work" while it is
// written, beside the plain write of the same stage; median over the rounds, by the wall
// clock and in the thread's processor time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "data/global/globals.h"
#include "editor/app/stage_files.h"

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path dir = bench::MakeTempFolder();
  if (dir.empty()) return 1;
  std::filesystem::current_path(dir);
  std::filesystem::create_directories("data/stg4");
  std::filesystem::create_directories("data/work");

  cStage& stage = g_Stage;
  if (!bench::FillLargeStage(stage)) return 1;
  const char* path = "data\\stg4\\large.stg4_691";
  if (!stage.Save(path)) return 1;
  std::vector<double> plain, plainCpu, over, overCpu;
  for (int r = 0; r < rounds; ++r) {
    double c0 = bench::ThreadCpuMs();
    double t0 = NowMs();
    if (!stage.Save(path)) return 1;
    plain.push_back(NowMs() - t0);
    plainCpu.push_back(bench::ThreadCpuMs() - c0);
    c0 = bench::ThreadCpuMs();
    t0 = NowMs();
    if (!OverwriteStageFile(stage, path)) return 1;
    over.push_back(NowMs() - t0);
    overCpu.push_back(bench::ThreadCpuMs() - c0);
  }
  std::printf("stage 512x512, %lld bytes, %d rounds\n",
              static_cast<long long>(std::filesystem::file_size("data/stg4/large.stg4_691")), rounds);
  std::printf("plain write      %8.1f ms  (processor %8.1f ms)\n", bench::Median(plain), bench::Median(plainCpu));
  std::printf("overwrite+backup %8.1f ms  (processor %8.1f ms)\n", bench::Median(over), bench::Median(overCpu));
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir);
  return 0;
}

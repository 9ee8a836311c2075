// bench_save [ROUNDS]: the cost of a save through the file layer, with the project folder
// set as the programs set it: a 512 x 512 stage (every block cell filled) saved into
// data\stg4, and a small file (the game window's place, 24 bytes) into user_data, each
// beside a floor measured in the same rounds: the same bytes written as plainly as a
// whole-or-nothing save can be (a temporary file made by its path, written, synced and
// renamed over the target, the folder synced), with no check of where the name leads.
// Minimum and median of the wall clock and of the thread's processor time over the rounds
// (the small file ten times as many), and the medians' ratios to the floor's.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "data/global/globals.h"
#include "platform/core/files.h"

namespace {

struct sFigures {
  std::vector<double> ms, cpuMs;

  void Time(const std::function<bool()>& step, bool* ok) {
    const double c0 = bench::ThreadCpuMs();
    const double t0 = bench::NowMs();
    *ok = step() && *ok;
    ms.push_back(bench::NowMs() - t0);
    cpuMs.push_back(bench::ThreadCpuMs() - c0);
  }
};

// The floor: the bytes to a temporary file by its path, synced and renamed over the target,
// the folder synced.
bool PlainSave(const std::string& folder, const std::string& name, const std::vector<char>& bytes) {
  const std::string target = folder + "/" + name;
  const std::string temp = target + ".plain";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok && rename(temp.c_str(), target.c_str()) == 0;
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = dir >= 0 && fsync(dir) == 0 && ok;
  if (dir >= 0) close(dir);
  return ok;
}

std::vector<char> Bytes(const char* path) {
  std::vector<char> bytes(static_cast<size_t>(std::filesystem::file_size(path)));
  std::FILE* in = std::fopen(path, "rb");
  if (!in || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) bytes.clear();
  if (in) std::fclose(in);
  return bytes;
}

void Print(const char* what, const sFigures& save, const sFigures& floor) {
  const auto min = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
  std::printf(
      "%s: save %.3f ms (min %.3f), processor %.3f ms; floor %.3f ms (min %.3f), processor %.3f ms; "
      "save/floor %.2fx, processor %.2fx\n",
      what, bench::Median(save.ms), min(save.ms), bench::Median(save.cpuMs), bench::Median(floor.ms), min(floor.ms),
      bench::Median(floor.cpuMs), bench::Median(save.ms) / bench::Median(floor.ms),
      bench::Median(save.cpuMs) / bench::Median(floor.cpuMs));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::filesystem::path dir = bench::MakeTempFolder();
  if (dir.empty()) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir / "game/data/stg4", ec);
  std::filesystem::create_directories(dir / "game/user_data", ec);
  std::filesystem::current_path(dir / "game");
  if (!SetProjectFolder(".")) {
    std::fprintf(stderr, "cannot set the project folder\n");
    return 1;
  }
  cStage stage;
  if (!bench::FillLargeStage(stage) || !stage.Save("data\\stg4\\large.stg4_691")) {
    std::fprintf(stderr, "cannot make the stage\n");
    return 1;
  }
  const std::vector<char> stageBytes = Bytes("data/stg4/large.stg4_691");
  const std::vector<char> small(24, 'w');
  sFigures stageSave, stageFloor, smallSave, smallFloor;
  bool ok = true;
  const double load0 = bench::LoadAverage();
  for (int r = 0; r < rounds && ok; ++r) {
    stageFloor.Time([&] { return PlainSave("data/stg4", "floor.stg4_691", stageBytes); }, &ok);
    stageSave.Time([&] { return stage.Save("data\\stg4\\large.stg4_691"); }, &ok);
    for (int k = 0; k < 10; ++k) {
      smallFloor.Time([&] { return PlainSave("user_data", "Floor.dat", small); }, &ok);
      smallSave.Time([&] { return WriteFileAtomic("user_data\\Window.dat", small.data(), small.size()); }, &ok);
    }
  }
  if (!ok) {
    std::fprintf(stderr, "a save failed\n");
    return 1;
  }
  std::printf("%d rounds; the stage file %.1f MB\n", rounds, static_cast<double>(stageBytes.size()) / (1 << 20));
  Print("512 x 512 stage", stageSave, stageFloor);
  Print("small file (24 bytes)", smallSave, smallFloor);
  std::printf("load average %.2f at the start, %.2f at the end\n", load0, bench::LoadAverage());
  SetProjectFolder(nullptr);
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir, ec);
  return 0;
}

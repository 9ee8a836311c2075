// bench_stage [ROUNDS [COPY]]: milliseconds to save and to load a large stage (512 x 512 cells,
// every block cell filled, one cell in eight with a character and one in eight with an
// item), in a temporary project folder; minimum and median over the rounds. Memory: the
// working memory of each save and load, the most they held at once beyond the stage
// itself (before a save, after a load), and the peak with the stage, beside the size of
// the file.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "data/global/globals.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// While counting: the bytes allocated through operator new (every container and record
// of the stage, and the file's bytes) less those freed, and the most that sum reached
// since the last ResetPeak. Counting is on only for the memory round, so that it costs
// the timed rounds nothing.
std::atomic<bool> g_bCounting{false};
std::atomic<int64_t> g_nLive{0};
std::atomic<int64_t> g_nPeak{0};

void CountNew(void* p) {
  const auto n = static_cast<int64_t>(malloc_usable_size(p));
  const int64_t now = g_nLive.fetch_add(n) + n;
  int64_t peak = g_nPeak.load();
  while (now > peak && !g_nPeak.compare_exchange_weak(peak, now)) {
  }
}

void ResetPeak() { g_nPeak.store(g_nLive.load()); }

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

struct sPhase {
  std::vector<double> ms, cpuMs;
  int64_t extra = 0;  // the most held during the phase above what was held before and after it

  void End(int64_t before, int64_t after) { extra = g_nPeak.load() - std::max(before, after); }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (g_bCounting.load(std::memory_order_relaxed)) CountNew(p);
  return p;
}
// Not inlined: GCC, seeing free() take what operator new gave, would call it a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  if (g_bCounting.load(std::memory_order_relaxed)) g_nLive.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { operator delete(p); }

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path dir = bench::MakeTempFolder();
  if (dir.empty()) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  std::filesystem::current_path(dir);

  cStage& stage = g_Stage;
  if (!bench::FillLargeStage(stage)) {
    std::fprintf(stderr, "cannot size the stage\n");
    return 1;
  }

  sPhase save, load;
  int64_t stageBytes = 0;
  const char* path = "large.stg4_691";
  // The timed rounds, then one more that counts the memory.
  for (int r = 0; r <= rounds; ++r) {
    const bool counting = r == rounds;
    g_bCounting = counting;
    int64_t before = g_nLive.load();
    ResetPeak();
    double c0 = bench::ThreadCpuMs();
    auto t0 = std::chrono::steady_clock::now();
    if (!stage.Save(path)) {
      std::fprintf(stderr, "save failed\n");
      return 1;
    }
    auto t1 = std::chrono::steady_clock::now();
    if (counting) {
      save.End(before, g_nLive.load());
    } else {
      save.ms.push_back(Ms(t1 - t0));
      save.cpuMs.push_back(bench::ThreadCpuMs() - c0);
    }
    {
      cStage loaded;
      before = g_nLive.load();
      ResetPeak();
      c0 = bench::ThreadCpuMs();
      t0 = std::chrono::steady_clock::now();
      if (!loaded.Load(path)) {
        std::fprintf(stderr, "load failed\n");
        return 1;
      }
      t1 = std::chrono::steady_clock::now();
      if (counting) {
        stageBytes = g_nLive.load() - before;
        load.End(before, g_nLive.load());
      } else {
        load.ms.push_back(Ms(t1 - t0));
        load.cpuMs.push_back(bench::ThreadCpuMs() - c0);
      }
    }
  }
  g_bCounting = false;
  // A copy of the saved file, to compare the bytes that two builds write.
  if (argc > 2) std::filesystem::copy_file(dir / path, argv[2], std::filesystem::copy_options::overwrite_existing);
  const double fileMb = Mb(static_cast<double>(std::filesystem::file_size(dir / path)));
  std::printf("large stage 512x512, %.1f MB on disk, %.1f MB in memory, %d rounds\n", fileMb,
              Mb(static_cast<double>(stageBytes)), rounds);
  for (const auto& [name, p] : {std::pair<const char*, const sPhase&>{"save", save}, {"load", load}}) {
    std::printf("%s  min %7.1f ms  median %7.1f ms  (processor time min %7.1f ms  median %7.1f ms)\n", name,
                *std::min_element(p.ms.begin(), p.ms.end()), Median(p.ms),
                *std::min_element(p.cpuMs.begin(), p.cpuMs.end()), Median(p.cpuMs));
    std::printf("%s  working memory %6.1f MB (%.2f x the file)\n", name, Mb(static_cast<double>(p.extra)),
                Mb(static_cast<double>(p.extra)) / fileMb);
    // The stage and the working memory together: what the program holds at the worst moment.
    const double peakMb = Mb(static_cast<double>(stageBytes + p.extra));
    std::printf("%s  peak %6.1f MB with the stage (%.2f x the file, aim <= 3 x)\n", name, peakMb, peakMb / fileMb);
  }
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir);
  return 0;
}

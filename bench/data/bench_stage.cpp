// bench_stage [ROUNDS [COPY]]: milliseconds to save and to load two large stages (512 x 512
// cells, every block cell filled, one cell in eight with a character and one in eight with
// an item) in a temporary project folder, beside a floor measured in the same rounds: the
// file's bytes read whole and written again (as a save writes, to a temporary file renamed
// over the target). One stage is of runs (one value per layer); in the other neighbouring
// cells all differ (each layer's values take turns). Beside them the load of a file no
// editor writes, whose block layer lists one cell again before each new cell (262,144
// records, with the values of the stage whose neighbours differ): it must load no slower
// than that stage. Minimum and median over the rounds, and the medians' ratios to the
// floor's. Memory: the working memory of each save and load, the most they held at once
// beyond the stage itself (before a save, after a load), and the peak with the stage,
// beside the size of the file. COPY: where the first stage's saved file is copied, to
// compare the bytes that two builds write.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_files.h"
#include "data/global/globals.h"
#include "platform/core/files.h"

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

namespace {

// The blocks of the stage whose neighbouring cells all differ, taking turns along its rows
// and columns.
std::vector<cEdBlock> DifferingBlocks() {
  std::vector<cEdBlock> blocks(16);
  for (size_t k = 0; k < blocks.size(); ++k) blocks[k].m_sGraphic = static_cast<int16_t>(1 + k);
  return blocks;
}

// The stage of the benchmark whose neighbouring cells all differ: sixteen blocks, four
// characters and four items, each layer's values taking turns along its rows and columns.
bool FillDifferingStage(cStage& stage) {
  std::vector<cEdChara> charas(4);
  std::vector<cEdItem> items(4);
  for (size_t k = 0; k < charas.size(); ++k) {
    charas[k].m_sGraphic = static_cast<int16_t>(1 + k);
    items[k].m_sGraphic = static_cast<int16_t>(1 + k);
  }
  return bench::FillLargeTurns(stage, DifferingBlocks(), charas, items);
}

// Writes the file of a 512 x 512 stage whose block layer lists cell 0 again before each
// new cell: 262,144 records, cell 0 and the cells 1 to 131,072 in turn, each with the
// value it has in the stage whose neighbouring cells all differ; no characters or items.
// The rest of the file is a stage's without cells, as the stage writes it.
bool WriteRepeatedRecords(const char* path) {
  cStage empty;
  if (!empty.SetSize(512, 512, 0, 0)) return false;
  std::unique_ptr<cDataFile> whole(cDataFile::InMemory()), tail(cDataFile::InMemory()), layer(cDataFile::InMemory());
  // What follows the three layers, each an empty one (a count of 0).
  if (!empty.Write(whole.get()) || !cDataRecord::WriteList(empty.m_vBack, tail.get()) ||
      !cDataRecord::WriteList(empty.m_vStageVal, tail.get()) || !tail->WriteInt32(STAGE_END_MARK))
    return false;
  const std::vector<uint8_t>& bytes = whole->Bytes();
  const size_t after = tail->Bytes().size() + 3 * sizeof(int32_t);
  if (bytes.size() < after) return false;
  const size_t layersAt = bytes.size() - after;
  if (std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(layersAt),
                  bytes.begin() + static_cast<std::ptrdiff_t>(layersAt + 3 * sizeof(int32_t)),
                  [](uint8_t b) { return b != 0; }))
    return false;
  const std::vector<cEdBlock> blocks = DifferingBlocks();
  constexpr int32_t kRecords = 512 * 512;
  layer->WriteInt32(kRecords);
  for (int32_t k = 0; k < kRecords; ++k) {
    const int32_t cell = k % 2 == 0 ? 0 : (k + 1) / 2;
    const int32_t x = cell % 512, y = cell / 512;
    cEdBlock b = blocks[static_cast<size_t>(x + 3 * y) % blocks.size()];
    b.m_sCellX = static_cast<int16_t>(x);
    b.m_sCellY = static_cast<int16_t>(y);
    if (!layer->WriteInt32(cell) || !b.Write(layer.get())) return false;
  }
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  const int32_t version = g_nDataVersion;
  const std::vector<uint8_t>& records = layer->Bytes();
  bool ok = std::fwrite(&version, sizeof version, 1, out) == 1 &&
            std::fwrite(bytes.data(), 1, layersAt, out) == layersAt &&
            std::fwrite(records.data(), 1, records.size(), out) == records.size() &&
            std::fwrite(bytes.data() + layersAt + sizeof(int32_t), 1, after - sizeof(int32_t), out) ==
                after - sizeof(int32_t);
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

// The floor: the file's bytes read whole, and written again as a save writes them.
bool ReadAndWriteBytes(const char* from, const char* to) {
  std::FILE* in = std::fopen(from, "rb");
  if (!in) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(std::filesystem::file_size(from)));
  const bool read = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
  std::fclose(in);
  cAtomicFile out;
  return read && out.Open(to) && out.Write(bytes.data(), bytes.size()) && out.Commit();
}

struct sStageRun {
  const char* name;
  const char* path;
  cStage stage;
  bool saved = true;  // the stage is saved there each round; else the file was written once
  sPhase save, load, floor;
  int64_t stageBytes = 0;
  double fileMb = 0;
};

// One round on a stage: the floor, the save and the load (counting memory instead of
// timing when counting).
bool Round(sStageRun& run, bool counting) {
  const char* path = run.path;
  g_bCounting = counting;
  if (!counting) {
    const double c0 = bench::ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    // The first round finds no file yet: a warm-up round, left out.
    if (std::filesystem::exists(path) && !ReadAndWriteBytes(path, "copy.stg4_691")) return false;
    run.floor.ms.push_back(Ms(std::chrono::steady_clock::now() - t0));
    run.floor.cpuMs.push_back(bench::ThreadCpuMs() - c0);
  }
  int64_t before = g_nLive.load();
  ResetPeak();
  double c0 = bench::ThreadCpuMs();
  auto t0 = std::chrono::steady_clock::now();
  if (run.saved && !run.stage.Save(path)) return false;
  auto t1 = std::chrono::steady_clock::now();
  if (run.saved && counting) {
    run.save.End(before, g_nLive.load());
  } else if (run.saved) {
    run.save.ms.push_back(Ms(t1 - t0));
    run.save.cpuMs.push_back(bench::ThreadCpuMs() - c0);
  }
  cStage loaded;
  before = g_nLive.load();
  ResetPeak();
  c0 = bench::ThreadCpuMs();
  t0 = std::chrono::steady_clock::now();
  if (!loaded.Load(path)) return false;
  t1 = std::chrono::steady_clock::now();
  if (counting) {
    run.stageBytes = g_nLive.load() - before;
    run.load.End(before, g_nLive.load());
    run.fileMb = Mb(static_cast<double>(std::filesystem::file_size(path)));
  } else {
    run.load.ms.push_back(Ms(t1 - t0));
    run.load.cpuMs.push_back(bench::ThreadCpuMs() - c0);
  }
  g_bCounting = false;
  return true;
}

void Print(const sStageRun& run, int rounds) {
  std::printf("%s stage 512x512 (%s), %.1f MB on disk, %.1f MB in memory, %d rounds\n", run.saved ? "large" : "written",
              run.name, run.fileMb, Mb(static_cast<double>(run.stageBytes)), rounds);
  const double floorMs = Median(run.floor.ms), floorCpu = Median(run.floor.cpuMs);
  std::printf(
      "floor min %7.1f ms  median %7.1f ms  (processor time min %7.1f ms  median %7.1f ms): the file read "
      "and written again\n",
      *std::min_element(run.floor.ms.begin(), run.floor.ms.end()), floorMs,
      *std::min_element(run.floor.cpuMs.begin(), run.floor.cpuMs.end()), floorCpu);
  for (const auto& [name, p] : {std::pair<const char*, const sPhase&>{"save", run.save}, {"load", run.load}}) {
    if (p.ms.empty()) continue;
    std::printf(
        "%s  min %7.1f ms  median %7.1f ms  (processor time min %7.1f ms  median %7.1f ms)  %.2fx the floor "
        "(processor %.2fx; aim <= 4x)\n",
        name, *std::min_element(p.ms.begin(), p.ms.end()), Median(p.ms),
        *std::min_element(p.cpuMs.begin(), p.cpuMs.end()), Median(p.cpuMs), Median(p.ms) / floorMs,
        Median(p.cpuMs) / std::max(floorCpu, 1e-3));
    std::printf("%s  working memory %6.1f MB (%.2f x the file)\n", name, Mb(static_cast<double>(p.extra)),
                Mb(static_cast<double>(p.extra)) / run.fileMb);
    // The stage and the working memory together: what the program holds at the worst moment.
    const double peakMb = Mb(static_cast<double>(run.stageBytes + p.extra));
    std::printf("%s  peak %6.1f MB with the stage (%.2f x the file, aim <= 3 x)\n", name, peakMb, peakMb / run.fileMb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path dir = bench::MakeTempFolder();
  if (dir.empty()) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return 1;
  }
  std::filesystem::current_path(dir);

  sStageRun runs[3];
  runs[0].name = "runs: one value per layer";
  runs[0].path = "runs.stg4_691";
  runs[1].name = "neighbouring cells all differ";
  runs[1].path = "differ.stg4_691";
  runs[2].name = "blocks only, cell 0 listed again before each new cell";
  runs[2].path = "repeated.stg4_691";
  runs[2].saved = false;
  if (!bench::FillLargeStage(runs[0].stage) || !FillDifferingStage(runs[1].stage)) {
    std::fprintf(stderr, "cannot size the stage\n");
    return 1;
  }
  if (!WriteRepeatedRecords(runs[2].path)) {
    std::fprintf(stderr, "cannot write the stage whose layer lists a cell again\n");
    return 1;
  }
  const double load0 = bench::LoadAverage();
  // The timed rounds, the stages in turns, then one more each that counts the memory.
  for (int r = 0; r <= rounds; ++r) {
    for (sStageRun& run : runs) {
      if (!Round(run, false) || (r == rounds && !Round(run, true))) {
        std::fprintf(stderr, "the save or the load of the stage (%s) failed\n", run.name);
        return 1;
      }
      if (r == 0) {
        for (sPhase* p : {&run.save, &run.load, &run.floor}) p->ms.clear(), p->cpuMs.clear();
      }
      if (r == 0 && argc > 2 && &run == &runs[0])
        std::filesystem::copy_file(dir / run.path, argv[2], std::filesystem::copy_options::overwrite_existing);
    }
  }
  for (const sStageRun& run : runs) Print(run, rounds);
  std::printf(
      "load of the layer listing a cell again: %.2fx the load of the stage whose neighbours differ (processor "
      "%.2fx; aim <= 1x)\n",
      Median(runs[2].load.ms) / Median(runs[1].load.ms), Median(runs[2].load.cpuMs) / Median(runs[1].load.cpuMs));
  std::printf("load average %.2f at the start, %.2f at the end\n", load0, bench::LoadAverage());
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir);
  return 0;
}

// The folders, projects and stages the benchmarks set up.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data/stage/stage.h"

namespace bench {

// A new empty folder under the system's temporary folder; empty when none can be made.
inline std::filesystem::path MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qmbench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// A copy of the sample project in a new temporary folder (as "quest"), made the current
// folder; the temporary folder, for the bench to remove at its end, or empty, after
// saying why, when the copy cannot be made.
inline std::filesystem::path EnterSampleCopy(const std::filesystem::path& sample) {
  const std::filesystem::path dir = MakeTempFolder();
  if (dir.empty()) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return {};
  }
  std::error_code error;
  std::filesystem::copy(sample, dir / "quest", std::filesystem::copy_options::recursive, error);
  if (error) {
    std::fprintf(stderr, "cannot copy the sample project from %s\n", sample.string().c_str());
    return {};
  }
  std::filesystem::current_path(dir / "quest");
  return dir;
}

// A copy of the sample project (dir/quest) and a folder the programs it runs keep their
// runtime files in (dir/run, only this user's), in a new temporary folder dir; false,
// after saying why, where they cannot be made.
struct sSampleRun {
  std::filesystem::path dir, project, runtime;
};
inline bool MakeSampleRun(const std::filesystem::path& sample, sSampleRun& run) {
  run.dir = MakeTempFolder();
  if (run.dir.empty()) {
    std::fprintf(stderr, "cannot make a temporary folder\n");
    return false;
  }
  run.project = run.dir / "quest";
  run.runtime = run.dir / "run";
  std::error_code error;
  std::filesystem::copy(sample, run.project, std::filesystem::copy_options::recursive, error);
  std::filesystem::create_directory(run.runtime, error);
  chmod(run.runtime.c_str(), 0700);
  if (error) {
    std::fprintf(stderr, "cannot copy the sample project\n");
    return false;
  }
  return true;
}

// The stage sized 512 x 512 with a block in every cell, a character on every eighth
// diagonal and an item on the diagonals four after them, each layer's values taking turns
// along its rows and columns (with one value each, runs of one value), stored as the
// editor's pens and a load store them (the cells of one value share it). False when it
// cannot be sized or a list is empty.
inline bool FillLargeTurns(cStage& stage, const std::vector<cEdBlock>& blocks, const std::vector<cEdChara>& charas,
                           const std::vector<cEdItem>& items) {
  if (blocks.empty() || charas.empty() || items.empty() || !stage.SetSize(512, 512, 0, 0)) return false;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const auto i = static_cast<size_t>(stage.CellIndex(x, y));
      stage.m_vBlock.Set(i, blocks[static_cast<size_t>(x + 3 * y) % blocks.size()]);
      if ((x + y) % 8 == 0) stage.m_vChara.Set(i, charas[static_cast<size_t>(x / 8 + y) % charas.size()]);
      if ((x + y) % 8 == 4) stage.m_vItem.Set(i, items[static_cast<size_t>(x / 8 + y) % items.size()]);
    }
  }
  return true;
}

// A 512 x 512 stage that is full: a block in every cell, and a character or an item on
// every fourth diagonal in turn, each layer of one value. False when the stage cannot be
// sized.
inline bool FillLargeStage(cStage& stage) {
  cEdBlock block;
  block.m_sGraphic = 1;
  cEdChara chara;
  chara.m_sGraphic = 1;
  cEdItem item;
  item.m_sGraphic = 1;
  return FillLargeTurns(stage, {block}, {chara}, {item});
}

// The distinct values of a layer's placed cells (at most `most`), in the order first met.
template <class T, class Layer>
std::vector<T> DistinctPlaced(const Layer& layer, size_t most, size_t skip = ~size_t{0}) {
  std::vector<T> values;
  for (size_t i = 0; i < layer.size() && values.size() < most; ++i) {
    const T& v = layer[i];
    if (i == skip || v.IsEmpty()) continue;
    bool known = false;
    for (const T& seen : values) known = known || SameCellValue(seen, v);
    if (!known) values.push_back(v);
  }
  return values;
}

// The sample meadow's stage at 512 x 512, made of its own records (the meadow's player at
// (1, 1)), saved at path: of runs, every block cell holds the meadow's last placed block,
// one cell in eight a computer character of the meadow, one in eight an item of the
// meadow; with `differing`, the meadow's distinct blocks, characters and items (up to
// sixteen of each) take turns, so that neighbouring cells differ. The project must be
// loaded (its palettes check the records). False when it cannot be made.
inline bool MakeMeadowLargeStage(const char* meadowPath, const char* path, bool differing = false) {
  cStage meadow;
  if (!meadow.Load(meadowPath)) return false;
  int32_t heroX = -1, heroY = -1;
  meadow.FindPlayer(&heroX, &heroY);
  if (heroX < 0) return false;
  const auto hero = static_cast<size_t>(meadow.CellIndex(heroX, heroY));
  const cStage& cells = meadow;
  std::vector<cEdBlock> blocks = DistinctPlaced<cEdBlock>(cells.m_vBlock, 16);
  std::vector<cEdChara> charas = DistinctPlaced<cEdChara>(cells.m_vChara, 16, hero);
  std::vector<cEdItem> items = DistinctPlaced<cEdItem>(cells.m_vItem, 16);
  if (!differing) {
    // The last placed one of each.
    for (size_t i = 0; i < cells.m_vBlock.size(); ++i) {
      if (cells.m_vBlock[i].m_sGraphic) blocks.assign(1, cells.m_vBlock[i]);
    }
    for (size_t i = 0; i < cells.m_vChara.size(); ++i) {
      if (!cells.m_vChara[i].IsEmpty() && i != hero) charas.assign(1, cells.m_vChara[i]);
    }
    for (size_t i = 0; i < cells.m_vItem.size(); ++i) {
      if (cells.m_vItem[i].m_sGraphic) items.assign(1, cells.m_vItem[i]);
    }
  }
  cStage stage;
  stage.CopySettings(meadow, 1);
  if (!FillLargeTurns(stage, blocks, charas, items)) return false;
  stage.m_vChara.At(stage.CellIndex(1, 1)) = cells.m_vChara[hero];
  return stage.Save(path) != 0;
}

}  // namespace bench

// The folders, projects and stages the benchmarks set up.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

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

// The stage sized 512 x 512 with the block in every cell, the character on every eighth
// diagonal and the item on the diagonals four after them. False when it cannot be sized.
inline bool FillLargePattern(cStage& stage, const cEdBlock& block, const cEdChara& chara, const cEdItem& item) {
  if (!stage.SetSize(512, 512, 0, 0)) return false;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const int i = stage.CellIndex(x, y);
      stage.m_vBlock.At(i) = block;
      if ((x + y) % 8 == 0) stage.m_vChara.At(i) = chara;
      if ((x + y) % 8 == 4) stage.m_vItem.At(i) = item;
    }
  }
  return true;
}

// A 512 x 512 stage that is full: a block in every cell, and a character or an item on
// every fourth diagonal in turn. False when the stage cannot be sized.
inline bool FillLargeStage(cStage& stage) {
  cEdBlock block;
  block.m_sGraphic = 1;
  cEdChara chara;
  chara.m_sGraphic = 1;
  cEdItem item;
  item.m_sGraphic = 1;
  return FillLargePattern(stage, block, chara, item);
}

// The sample meadow's stage at 512 x 512, made of its own records: every block cell holds
// the meadow's last placed block, one cell in eight a computer character of the meadow
// (the meadow's player at (1, 1)), one in eight an item of the meadow; saved at path. The
// project must be loaded (its palettes check the records). False when it cannot be made.
inline bool MakeMeadowLargeStage(const char* meadowPath, const char* path) {
  cStage meadow;
  if (!meadow.Load(meadowPath)) return false;
  int32_t heroX = -1, heroY = -1;
  meadow.FindPlayer(&heroX, &heroY);
  if (heroX < 0) return false;
  const auto hero = static_cast<size_t>(meadow.CellIndex(heroX, heroY));
  const cStage& cells = meadow;
  cEdBlock block;
  cEdChara other;
  cEdItem item;
  for (size_t i = 0; i < cells.m_vBlock.size(); ++i) {
    if (cells.m_vBlock[i].m_sGraphic) block = cells.m_vBlock[i];
  }
  for (size_t i = 0; i < cells.m_vChara.size(); ++i) {
    if (!cells.m_vChara[i].IsEmpty() && i != hero) other = cells.m_vChara[i];
  }
  for (size_t i = 0; i < cells.m_vItem.size(); ++i) {
    if (cells.m_vItem[i].m_sGraphic) item = cells.m_vItem[i];
  }
  cStage stage;
  stage.CopySettings(meadow, 1);
  if (!FillLargePattern(stage, block, other, item)) return false;
  stage.m_vChara.At(stage.CellIndex(1, 1)) = cells.m_vChara[hero];
  return stage.Save(path) != 0;
}

}  // namespace bench

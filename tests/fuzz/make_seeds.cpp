// fuzz_make_seeds FOLDER: makes a new project in FOLDER (as quillmoor-make-project does)
// and adds what a new project does not write but a reader reads: the new stage's palettes
// as a stage palette file, FOLDER/data/plt4/Default.plt4. It also writes seeds that
// mutation does not reach on its own, one folder per corpus under FOLDER/seeds: chained
// Ogg files, a stage at the largest size and a save file with long lists.
// scripts/fuzz.sh --seeds takes the seed files of the corpora from there.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "game/state/savedata.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "testbed/sound/ogg_sine.h"
#include "tools/make_project/project_maker.h"

namespace {

bool WriteSeed(const std::string& corpus, const std::string& name, const std::vector<unsigned char>& bytes) {
  CreateDirectoryA("seeds", nullptr);
  CreateDirectoryA(("seeds\\" + corpus).c_str(), nullptr);
  return WriteFileAtomic(("seeds\\" + corpus + "\\" + name).c_str(), bytes.data(), bytes.size());
}

// Links one after the other, each a stream of its own serial number.
std::vector<unsigned char> ChainedOgg(std::initializer_list<std::pair<int, int>> links) {
  std::vector<unsigned char> out;
  int serial = 1;
  for (auto [rate, channels] : links) {
    auto link = EncodeOggSine(rate, channels, 1000, 441, 0.5f, serial++);
    out.insert(out.end(), link.begin(), link.end());
  }
  return out;
}

bool WriteOggSeeds() {
  return WriteSeed("ogg", "seed-chained-equal.ogg", ChainedOgg({{8000, 1}, {8000, 1}})) &&
         WriteSeed("ogg", "seed-chained-stereo-mono.ogg", ChainedOgg({{8000, 2}, {8000, 1}})) &&
         WriteSeed("ogg", "seed-chained-two-rates.ogg", ChainedOgg({{8000, 1}, {11025, 1}}));
}

// The new stage at 512 x 512 cells, with a floor along the bottom row and a wall down
// the last column, so that the cell layers are read at the far end of their index range.
bool WriteLargeStageSeed() {
  cStage stage(g_Stage);
  if (!stage.SetSize(cStage::MAX_WIDTH, cStage::MAX_HEIGHT, 0, 0) || stage.m_vBlockPalette.size() < 2) return false;
  for (int32_t x = 0; x < stage.m_nWidth; ++x)
    stage.m_vBlock[static_cast<size_t>(stage.CellIndex(x, stage.m_nHeight - 1))] = stage.m_vBlockPalette[1];
  for (int32_t y = 0; y < stage.m_nHeight; ++y)
    stage.m_vBlock[static_cast<size_t>(stage.CellIndex(stage.m_nWidth - 1, y))] = stage.m_vBlockPalette[1];
  if (!stage.Save("seeds.stg4_691")) return false;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile("seeds.stg4_691", bytes, size_t{1} << 30)) return false;
  DeleteFileA("seeds.stg4_691");
  return WriteSeed("stage", "seed-512x512.stg4", bytes);
}

// A save file (as the save-data corpus holds it: version, then the file) whose lists are
// far longer than a game makes them: stage scores, stock, clear flags and variables.
bool WriteLongSaveSeed() {
  cSaveData save;
  for (int i = 0; i < 1000; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "stage\\s%04d.stg4_691", i);
    save.SetStageScore(key, i * 10);
  }
  save.m_vStock.resize(16);
  save.m_vStageClear.resize(4096, 1);
  save.m_vCommonVal.resize(4096, 7);
  std::unique_ptr<cDataFile> fp(cDataFile::InMemory());
  if (!save.Write(fp.get())) return false;
  std::vector<unsigned char> bytes(4);
  const int32_t version = DATA_VERSION;
  std::memcpy(bytes.data(), &version, 4);
  bytes.insert(bytes.end(), fp->Bytes().begin(), fp->Bytes().end());
  return WriteSeed("save_data", "seed-long-lists", bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "fuzz_make_seeds");
    return 2;
  }
  std::string folder = WindowsPathFromHost(argv[1]);
  std::string error;
  if (!SetCurrentDirectoryA(folder.c_str()) || !MakeProject(&error)) {
    std::fprintf(stderr, "%s: cannot make a project there %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!g_Stage.SavePaletteFile("data\\plt4\\Default.plt4")) {
    std::fprintf(stderr, "%s: cannot write the stage palette file\n", argv[1]);
    return 1;
  }
  if (!WriteOggSeeds() || !WriteLargeStageSeed() || !WriteLongSaveSeed()) {
    std::fprintf(stderr, "%s: cannot write the seeds\n", argv[1]);
    return 1;
  }
  return 0;
}

// fuzz_make_seeds FOLDER: makes a new project in FOLDER (as quillmoor-make-project does)
// and adds what a new project does not write but a reader reads: the new stage's palettes
// as a stage palette file, FOLDER/data/plt4/Default.plt4. It also writes seeds that
// mutation does not reach on its own, one folder per corpus under FOLDER/seeds: chained
// Ogg files, the smallest stages holding every kind of record (with the stage reader's
// dictionary) and a save file with long lists.
// scripts/fuzz.sh --seeds takes the seed files of the corpora from there.
#include <algorithm>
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

// A stage file's bytes: the stage saved and read back whole.
bool StageBytes(cStage& stage, std::vector<unsigned char>& bytes) {
  if (!stage.Save("seeds.stg4_691")) return false;
  const bool read = ReadWholeFile("seeds.stg4_691", bytes, size_t{1} << 30);
  DeleteFileA("seeds.stg4_691");
  return read;
}

// A flow with a condition, a key condition and a command of every kind, each with a
// movement and shot parameters; the flow control command carries a flow of its own.
cEdFlow EveryCommandFlow() {
  cEdFlow flow;
  flow.m_vCond.resize(1);
  flow.m_vKeyCond.resize(1);
  flow.m_vKeyCond[0].m_vKey.assign(2, 1);
  for (int kind = 1; kind < kFlowCommandKinds; ++kind) {
    cEdCommand cmd;
    cmd.m_cKind = static_cast<int8_t>(kind);
    cmd.m_vValue.assign(static_cast<size_t>(cmd.GetValueCount()), 1);
    NewEdMove(cmd.m_spMove);
    NewEdShot(cmd.m_spShot);
    if (kind == cmdFlowControl) cmd.m_vFlow.resize(1);
    flow.m_vCommand.push_back(cmd);
  }
  return flow;
}

// The smallest stages that hold every kind of record a stage file has, so that mutation
// reaches each at once (a large stage only makes every input slow): the palettes with
// conditions, flows of every command kind and item effects of every kind; and the cell
// layers, with runs of equal cells and a cell that differs, and a second background.
bool WriteStageSeeds() {
  cStage flows(g_Stage);
  if (!flows.SetSize(cStage::MIN_WIDTH, cStage::MIN_HEIGHT, 0, 0)) return false;
  flows.m_vBlockPalette.Reset(2);
  flows.m_vCharaPalette.Reset(2);
  flows.m_vItemPalette.Reset(2);
  flows.m_vBlockPalette.At(1).m_vCondition.resize(1);
  flows.m_vCharaPalette.At(1).m_vCondition.resize(1);
  flows.m_vCharaPalette.At(1).m_vFlow.push_back(EveryCommandFlow());
  cEdItem& item = flows.m_vItemPalette.At(1);
  item.m_vCondition.resize(1);
  for (int kind = 1; kind < kItemCommandKinds; ++kind) {
    cEdCommand effect;
    effect.m_cCategory = 1;
    effect.m_cKind = static_cast<int8_t>(kind);
    effect.m_vValue.assign(static_cast<size_t>(effect.GetValueCount()), 1);
    item.m_vEffect.push_back(effect);
  }
  cStage cells(g_Stage);
  if (!cells.SetSize(cStage::MIN_WIDTH, cStage::MIN_HEIGHT, 0, 0)) return false;
  cells.m_vBlockPalette.Reset(3);
  cells.m_vCharaPalette.Reset(2);
  cells.m_vItemPalette.Reset(2);
  cells.m_vBlockPalette.At(2).m_sGraphic = 7;
  const int32_t bottom = cells.m_nHeight - 1;
  for (int32_t x = 0; x < 4; ++x)
    cells.m_vBlock[static_cast<size_t>(cells.CellIndex(x, bottom))] = cells.m_vBlockPalette[x < 3 ? 1 : 2];
  cells.m_vChara[static_cast<size_t>(cells.CellIndex(2, bottom - 1))] = cells.m_vCharaPalette[1];
  cells.m_vItem[static_cast<size_t>(cells.CellIndex(3, bottom - 1))] = cells.m_vItemPalette[1];
  cells.m_vBack.Reset(2);
  std::vector<unsigned char> flowBytes, cellBytes;
  return StageBytes(flows, flowBytes) && StageBytes(cells, cellBytes) &&
         WriteSeed("stage", "seed-every-command.stg4", flowBytes) && WriteSeed("stage", "seed-cells.stg4", cellBytes);
}

// The stage reader's dictionary for libFuzzer: the heads of every kind of record a stage
// file holds (its counts of fields and of texts, as this version writes them), the end
// mark and the data version.
// Bytes as a dictionary token's text: every byte escaped.
std::string Escaped(const std::vector<unsigned char>& bytes) {
  std::string escaped;
  for (unsigned char b : bytes) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "\\x%02X", b);
    escaped += byte;
  }
  return escaped;
}

template <class T>
std::string RecordHead() {
  T record;
  std::unique_ptr<cDataFile> fp(cDataFile::InMemory());
  record.Write(fp.get());
  const std::vector<unsigned char>& bytes = fp->Bytes();
  return Escaped(std::vector<unsigned char>(bytes.begin(), bytes.begin() + std::min<size_t>(8, bytes.size())));
}

std::string Int32Token(int32_t value) {
  std::vector<unsigned char> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return Escaped(bytes);
}

bool WriteStageDictionary() {
  const std::pair<const char*, std::string> heads[] = {
      {"stage_param", RecordHead<cStageParam>()},
      {"block", RecordHead<cEdBlock>()},
      {"chara", RecordHead<cEdChara>()},
      {"item", RecordHead<cEdItem>()},
      {"condition", RecordHead<cEdCondition>()},
      {"flow", RecordHead<cEdFlow>()},
      {"key_condition", RecordHead<cEdKeyCond>()},
      {"command", RecordHead<cEdCommand>()},
      {"move", RecordHead<cEdMove>()},
      {"shot", RecordHead<cEdShot>()},
      {"background", RecordHead<cEdBack>()},
      {"variable_name", RecordHead<cValInfo>()},
  };
  std::string text = "# The stage reader's record heads, end mark and data version (fuzz_make_seeds).\n";
  text += "stage_head=\"" + RecordHead<cStage>() + "\"\n";
  for (const auto& [name, head] : heads) text += std::string(name) + "_head=\"" + head + "\"\n";
  text += "end_mark=\"" + Int32Token(STAGE_END_MARK) + "\"\n";
  text += "data_version=\"" + Int32Token(DATA_VERSION) + "\"\n";
  text += "present=\"" + Int32Token(1) + "\"\n";
  return WriteSeed("stage", "stage.dict", std::vector<unsigned char>(text.begin(), text.end()));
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
  if (!WriteOggSeeds() || !WriteStageSeeds() || !WriteStageDictionary() || !WriteLongSaveSeed()) {
    std::fprintf(stderr, "%s: cannot write the seeds\n", argv[1]);
    return 1;
  }
  return 0;
}

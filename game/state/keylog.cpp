#include "game/state/keylog.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "data/stage/stage_context.h"
#include "game/state/recordcheck.h"
#include "game/state/stageload.h"
#include "platform/core/crt_rand.h"
#include "platform/core/files.h"
#include "platform/core/time.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

const char* const g_szReplayFolder = "user_data\\rpl4\\";

cKeyLog::cKeyLog() { SetMember(DATA_VERSION); }

cKeyLog::cKeyLog(const cKeyLog& src) : cDataRecord(src) { *this = src; }

cKeyLog& cKeyLog::operator=(const cKeyLog& src) {
  if (this != &src) {
    Copy(src);
    m_vDir.Assign(src.m_vDir);
    m_vButton.Assign(src.m_vButton);
    m_vDirRun.Assign(src.m_vDirRun);
    m_vButtonRun.Assign(src.m_vButtonRun);
  }
  return *this;
}

void cKeyLog::SetMember(int) {
  ClearMembers();
  AddMember32(&m_nSeed, 1);
}

int cKeyLog::Read(cDataFile* fp) {
  if (!CheckRecordBlock(fp, 1, 0) || !cDataRecord::Read(fp)) return 0;
  if (!ReadValueVector(m_vDir, fp) || !ReadValueVector(m_vButton, fp) || !ReadValueVector(m_vDirRun, fp) ||
      !ReadValueVector(m_vButtonRun, fp)) {
    return 0;
  }
  if (m_vDir.size() != m_vDirRun.size() || m_vButton.size() != m_vButtonRun.size()) return 0;
  for (const auto* runs : {&m_vDirRun, &m_vButtonRun}) {
    for (int32_t n : *runs) {
      if (n <= 0) return 0;
    }
  }
  Rewind();
  return 1;
}

int cKeyLog::Write(cDataFile* fp) {
  if (!cDataRecord::Write(fp)) return 0;
  WriteValueVector(m_vDir, fp);
  WriteValueVector(m_vButton, fp);
  WriteValueVector(m_vDirRun, fp);
  WriteValueVector(m_vButtonRun, fp);
  return fp->Failed() ? 0 : 1;
}

void cKeyLog::Reset() {
  m_vDir.Reset(0);
  m_vButton.Reset(0);
  m_vDirRun.Reset(0);
  m_vButtonRun.Reset(0);
  Rewind();
}

void cKeyLog::Rewind() { m_nDirPos = m_nButtonPos = m_nDirFrame = m_nButtonFrame = 0; }

namespace {

void RecordWord(V<int16_t>& words, V<int32_t>& runs, int16_t value) {
  if (!words.empty() && words.back() == value && !runs.empty() && runs.back() < INT32_MAX) {
    ++runs.back();
  } else {
    words.push_back(value);
    runs.push_back(1);
  }
}

WORD PlayWord(const V<int16_t>& words, const V<int32_t>& runs, int32_t& pos, int32_t& frame) {
  const WORD value = static_cast<WORD>(words[static_cast<size_t>(pos)]);
  if (++frame >= runs[static_cast<size_t>(pos)]) {
    frame = 0;
    ++pos;
  }
  return value;
}

}  // namespace

void cKeyLog::Record(int16_t dir, int16_t button) {
  RecordWord(m_vDir, m_vDirRun, dir);
  RecordWord(m_vButton, m_vButtonRun, button);
}

int cKeyLog::Play(cInputState& input) {
  // A log is only played when its runs match its words (Read checks that). Deliberately:
  // a log built in memory is checked here too, so a mismatch ends the replay instead of
  // reading past.
  if (m_nDirPos < 0 || m_nButtonPos < 0 || m_nDirPos >= m_vDir.Size() || m_nButtonPos >= m_vButton.Size() ||
      m_nDirPos >= m_vDirRun.Size() || m_nButtonPos >= m_vButtonRun.Size()) {
    return 1;
  }
  input.m_wDir = PlayWord(m_vDir, m_vDirRun, m_nDirPos, m_nDirFrame);
  input.m_wButton = PlayWord(m_vButton, m_vButtonRun, m_nButtonPos, m_nButtonFrame);
  return 0;
}

void MakeReplayExtension(char* buffer, size_t size) {
  char version[16];
  std::snprintf(version, sizeof(version), "%d", DATA_VERSION);
  std::snprintf(buffer, size, "rpl4_%s", version);
}

void ProposeReplayName(char* buffer, size_t size, const char* stageFile) {
  if (!buffer || size == 0) return;
  buffer[0] = '\0';
  if (!stageFile || !*stageFile) return;
  char ext[32];
  MakeReplayExtension(ext, sizeof(ext));
  char name[MAX_PATH];
  if (!ChangeExtension(name, stageFile, ext)) return;
  PathStripDir(name);
  char path[MAX_PATH * 2];
  const int n = std::snprintf(path, sizeof(path), "%s%s", g_szReplayFolder, name);
  if (n < 0 || n >= static_cast<int>(MAX_PATH)) return;
  char candidate[MAX_PATH] = {};
  for (int a = 0; a <= 8; ++a) {
    for (int b = 0; b <= 8; ++b) {
      if (!InsertNumberBeforeExt(candidate, path, a, b)) return;
      if (!PathFileExistsA(candidate)) {
        a = b = 9;  // found
      }
    }
  }
  PathStripDir(candidate);
  std::snprintf(buffer, size, "%s", candidate);
}

int WriteReplay(cKeyLog& log, const char* path, cStage& loaded, cStage& play, cSaveData& start) {
  cDataFile* fp = CreateDataFile(path);
  if (!fp) return 0;
  int ok = loaded.WriteSnapshot(fp, play) && log.Write(fp) && start.Write(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  return ok;
}

namespace {

// A snapshot stores every layer element, padding cells included, in cell order, each
// under index 0. The stage reader places elements by their index, so the snapshot's
// cells are read again here by position: the snapshot's settings and palettes come from
// the stage reader, its cells from this pass.
template <class T>
bool ReadSnapshotLayer(cCellLayer<T>& layer, cDataFile* fp) {
  int32_t count = 0;
  if (!fp->ReadInt32(count) || count != layer.Size()) return false;
  for (size_t i = 0; i < layer.size(); ++i) {
    int32_t index = 0;
    if (!fp->ReadInt32(index) || index != 0 || !layer[i].Read(fp)) return false;
  }
  return true;
}

bool ReadSnapshotCells(cStage& cells, const cStage& settings, cDataFile* fp) {
  const int32_t w = settings.m_nWidth, h = settings.m_nHeight;
  const cPaletteContextScope scope(StageContext(settings));
  if (!cells.cDataRecord::Read(fp) || cells.m_nWidth != w || cells.m_nHeight != h) return false;
  if (!ReadValueVector(cells.m_vRankItem, fp)) return false;
  for (cStageParam& p : cells.m_Vanish) {
    if (!p.Read(fp)) return false;
  }
  if (!cDataRecord::ReadList(cells.m_vBlockPalette, fp) || !cDataRecord::ReadList(cells.m_vCharaPalette, fp) ||
      !cDataRecord::ReadList(cells.m_vItemPalette, fp)) {
    return false;
  }
  cells.m_vBlock.clear();
  cells.m_vChara.clear();
  cells.m_vItem.clear();
  if (!cells.SetSize(w, h, 0, 0)) return false;
  if (!ReadSnapshotLayer(cells.m_vBlock, fp) || !ReadSnapshotLayer(cells.m_vChara, fp) ||
      !ReadSnapshotLayer(cells.m_vItem, fp)) {
    return false;
  }
  if (!cDataRecord::ReadList(cells.m_vBack, fp) || !cDataRecord::ReadList(cells.m_vStageVal, fp)) return false;
  // The snapshot's end mark, checked as a stage file's trailer is.
  int32_t mark = STAGE_END_MARK;
  if (g_nFileVersion >= 173 && !fp->ReadInt32(mark)) return false;
  return g_nFileVersion < 174 || mark == STAGE_END_MARK;
}

// The reader over a file that open() opens (twice: the snapshot's cells are a second pass).
int ReadReplayFrom(cKeyLog& log, const std::function<cDataFile*()>& open, const char* path, cStage& loaded,
                   cStage& play, cSaveData& live) {
  cDataFile* fp = open();
  if (!fp) return 0;
  const int version = g_nFileVersion;
  auto stage = std::make_unique<cStage>();
  cKeyLog work;
  cSaveData start(live);
  int ok = stage->Read(fp) && work.Read(fp);
  if (ok && version > 172) ok = start.Read(fp);
  if (CloseDataFile(fp) == 0) ok = 0;
  if (ok) {
    // Second pass over the snapshot for its cells (after the version, as above), from the
    // file again rather than from a copy of all its bytes.
    std::unique_ptr<cDataFile> again(open());
    auto cells = std::make_unique<cStage>();
    ok = again && g_nFileVersion == version && ReadSnapshotCells(*cells, *stage, again.get()) ? 1 : 0;
    if (ok) {
      stage->m_vBlock.swap(cells->m_vBlock);
      stage->m_vChara.swap(cells->m_vChara);
      stage->m_vItem.swap(cells->m_vItem);
    }
  }
  if (!ok) {
    ErrorBoxf("リプレイファイル %s の読み込みに失敗しました！", path);
    return 0;
  }
  // A replay is played like a stage file: its stage must have a player character.
  if (!HasHero(*stage)) {
    ErrorBox("主人公が配置されていないのでプレイできません！");
    return 0;
  }
  loaded.TakeContent(*stage);
  play.CopySettings(loaded, 1);
  log = work;
  log.Rewind();
  if (version > 172) live = start;
  return 1;
}

}  // namespace

int ReadReplay(cKeyLog& log, const char* path, cStage& loaded, cStage& play, cSaveData& live) {
  return ReadReplayFrom(
      log, [path] { return OpenDataFile(path); }, path, loaded, play, live);
}

int ReadReplay(cKeyLog& log, const uint8_t* data, size_t size, const char* name, cStage& loaded, cStage& play,
               cSaveData& live) {
  return ReadReplayFrom(
      log, [data, size] { return OpenDataBytes(data, size); }, name, loaded, play, live);
}

void BeginAttempt(cKeyLog& current, cKeyLog& previous, cSaveData& currentStart, cSaveData& previousStart,
                  const cSaveData& live, bool playback) {
  if (playback) {
    current.Rewind();
    crt::srand(static_cast<unsigned>(current.m_nSeed));
    return;
  }
  previous = current;
  previousStart = currentStart;
  currentStart = live;
  current.Reset();
  current.m_nSeed = static_cast<int32_t>(timeGetTime());
  // The recorded attempt draws from the sequence its seed starts, so that playing the
  // log back with the same seed draws the same numbers.
  crt::srand(static_cast<unsigned>(current.m_nSeed));
}

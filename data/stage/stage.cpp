#include "data/stage/stage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/palette/inherit.h"
#include "data/stage/pitch.h"
#include "data/stage/stage_context.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

cStr g_strExtendX[] = {"右方向へ拡張（または右を削除）", "左方向へ拡張（または左を削除）", ""};
cStr g_strExtendY[] = {"下方向へ拡張（または下を削除）", "上方向へ拡張（または上を削除）", ""};
cStr g_strCollisionLevel[] = {
    "レベル1 (速度制限=60)",  "レベル2 (速度制限=120)",  "レベル3 (速度制限=180)", "レベル4 (速度制限=240)",
    "レベル5 (速度制限=300)", "レベル6 (速度制限=360)",  "レベル7 (速度制限=420)", "レベル8 (速度制限=480)",
    "レベル9 (速度制限=540)", "レベル10 (速度制限=600)", "レベル1 (速度制限=600)", "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)", "レベル4 (速度制限=600)",  "レベル5 (速度制限=600)", "レベル6 (速度制限=600)",
    "レベル7 (速度制限=600)", "レベル8 (速度制限=600)",  "レベル9 (速度制限=600)", ""};
cStr g_strShotPrecision[] = {"最大 (当たり判定レベルと同じ)",
                             "1 (対応速度=60)",
                             "2 (対応速度=最大120)",
                             "3 (対応速度=最大180)",
                             "4 (対応速度=最大240)",
                             "5 (対応速度=最大300)",
                             ""};
cStr g_strHitPos[] = {"中央", "下", ""};
cStr g_strHitPosShort[] = {"中", "下", ""};
cStr g_strHitDisplay[] = {"表示しない", "表示する", "枠のみ表示", ""};
cStr g_strHitColor[] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};
cStr g_strWheelDir[] = {"水平方向", "垂直方向", ""};

namespace {
void SetPair(int32_t* pair, int32_t a, int32_t b) {
  pair[0] = a;
  pair[1] = b;
}
}  // namespace

cStage::cStage() : m_nWheelDir(0), m_bLatest(0), m_bLoaded(0), m_nSpeedCap6(0) {
  SetMember(691);
  SetDefault();
}

namespace {

// The lists a stage holds beside its registered settings, each paired with the
// same list of another stage: what a copy copies and a hand-over swaps.
template <class Src, class Each>
void ForEachContentList(cStage& dst, Src& src, Each each) {
  each(dst.m_vBlock, src.m_vBlock);
  each(dst.m_vChara, src.m_vChara);
  each(dst.m_vItem, src.m_vItem);
  each(dst.m_vBlockPalette, src.m_vBlockPalette);
  each(dst.m_vCharaPalette, src.m_vCharaPalette);
  each(dst.m_vItemPalette, src.m_vItemPalette);
  each(dst.m_vBack, src.m_vBack);
  each(dst.m_vStageVal, src.m_vStageVal);
  each(dst.m_vRankItem, src.m_vRankItem);
}

}  // namespace

cStage::cStage(const cStage& src) : cDataRecord() {
  SetMember(g_nDataVersion);
  *this = src;
}

cStage& cStage::operator=(const cStage& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  Copy(src);  // the name and every stored scalar setting
  ForEachContentList(*this, src, [](auto& mine, const auto& theirs) { mine.Assign(theirs); });
  for (int i = 0; i < 5; ++i) m_Vanish[i] = src.m_Vanish[i];
  m_nWheelDir = src.m_nWheelDir;
  m_strPath = src.m_strPath;
  m_bLatest = src.m_bLatest;
  m_bLoaded = src.m_bLoaded;
  m_nSpeedCap6 = src.m_nSpeedCap6;
  return *this;
}

void cStage::TakeContent(cStage& src) {
  if (this == &src) return;
  Copy(src);
  ForEachContentList(*this, src, [](auto& mine, auto& theirs) { mine.swap(theirs); });
  for (int i = 0; i < 5; ++i) m_Vanish[i] = src.m_Vanish[i];
  m_nSpeedCap6 = src.m_nSpeedCap6;
}

// The stored settings in file order: the name is the only string; each scalar
// is one entry, each [2] hit range one entry of two elements.
void cStage::SetMember(int v) {
  ClearMembers();
  AddMemberStr(&m_strName, 1);
  AddMember32(&m_nWidth, 1);
  AddMember32(&m_nPitch, 1);
  AddMember32(&m_nPitchShift, 1);
  AddMember32(&m_nHeight, 1);
  AddMember32(&m_bScrollMinX, 1);
  AddMember32(&m_bScrollMaxX, 1);
  AddMember32(&m_bScrollMinY, 1);
  AddMember32(&m_bScrollMaxY, 1);
  AddMember32(&m_nScrollMinX, 1);
  AddMember32(&m_nScrollMaxX, 1);
  AddMember32(&m_nScrollMinY, 1);
  AddMember32(&m_nScrollMaxY, 1);
  AddMember32(&m_nFrameRate, 1);
  AddMember32(&m_bTimeLimit, 1);
  AddMember32(&m_nTimeLimit, 1);
  AddMember32(&m_nWarningTime, 1);
  AddMember32(&m_nScrollKindX, 1);
  AddMember32(&m_nScrollKindY, 1);
  AddMember32(&m_nAutoScrollX, 1);
  AddMember32(&m_nAutoScrollY, 1);
  AddMember64(&m_dGravity, 1);
  AddMember32(&m_nCollisionLevel, 1);
  AddMember32(&m_nShotPrecision, 1);
  AddMember32(&m_nBgm, 1);
  if (v >= 166) AddMember32(&m_bBgmLoop, 1);
  if (v >= 199) AddMember32(&m_bBgmKeep, 1);
  AddMember32(&m_bUseZ, 1);
  AddMember32(&m_bStockIn, 1);
  AddMember32(&m_bStockOut, 1);
  if (v >= 183) AddMember32(&m_bStatusWindow, 1);
  if (v >= 184) AddMember32(&m_bNoWaitAfterClear, 1);
  AddMember32(&m_bShowStageX, 1);
  if (v >= 225) AddMember32(&m_bShowReady, 1);
  AddMember32(&m_bShowClear, 1);
  AddMember32(&m_bShowGameOver, 1);
  if (v >= 200) AddMember32(m_nHeroWalkBlock, 2);
  if (v >= 200) AddMember32(m_nHeroFlyBlock, 2);
  AddMember32(m_nHeroWalkChara, 2);
  if (v >= 155) AddMember32(m_nHeroFlyChara, 2);
  AddMember32(m_nHeroShot, 2);
  AddMember32(m_nHeroItem, 2);
  if (v >= 200) AddMember32(&m_nHeroWalkBlockPos, 1);
  if (v >= 200) AddMember32(&m_nHeroFlyBlockPos, 1);
  if (v >= 155) AddMember32(&m_nHeroWalkCharaPos, 1);
  if (v >= 155) AddMember32(&m_nHeroFlyCharaPos, 1);
  if (v >= 200) AddMember32(&m_nHitShowBlock, 1);
  AddMember32(&m_nHitShowChara, 1);
  AddMember32(&m_nHitShowShot, 1);
  AddMember32(&m_nHitShowItem, 1);
  if (v >= 200) AddMember32(&m_nHitColorBlock, 1);
  AddMember32(&m_nHitColorChara, 1);
  AddMember32(&m_nHitColorShot, 1);
  AddMember32(&m_nHitColorItem, 1);
  if (v >= 200) AddMember32(m_nEnemyWalkBlock, 2);
  if (v >= 200) AddMember32(m_nEnemyFlyBlock, 2);
  AddMember32(m_nEnemyWalkChara, 2);
  if (v >= 155) AddMember32(m_nEnemyFlyChara, 2);
  AddMember32(m_nEnemyShot, 2);
  if (v >= 200) AddMember32(&m_nEnemyWalkBlockPos, 1);
  if (v >= 200) AddMember32(&m_nEnemyFlyBlockPos, 1);
  if (v >= 155) AddMember32(&m_nEnemyWalkCharaPos, 1);
  if (v >= 155) AddMember32(&m_nEnemyFlyCharaPos, 1);
  AddMember32(m_nItemChara, 2);
  AddMember32(m_nHeroShotChara, 2);
  AddMember32(m_nHeroShotShot, 2);
  AddMember32(m_nEnemyShotChara, 2);
  AddMember32(m_nEnemyShotShot, 2);
  AddMember32(&m_nUndoDepth, 1);
  AddMember32(&m_nWidthDot, 1);
  AddMember32(&m_nHeightDot, 1);
  AddMember32(&m_nCollisionBase, 1);
  AddMember64(&m_dCollisionBase, 1);
  AddMember64(&m_dCollisionBase2, 1);
  AddMember64(&m_dSpeedCap, 1);
  AddMember64(&m_dGravityStep, 1);
  AddMember64(&m_dSpeedCapStep, 1);
  AddMember32(&m_nCollisionBase8, 1);
  AddMember32(&m_bNoDamageOffscreen, 1);
  AddMember32(&m_nHeroSameCharaInvincible, 1);
  AddMember32(&m_nHeroInvincible, 1);
  AddMember32(&m_nEnemySameCharaInvincible, 1);
  AddMember32(&m_nEnemyInvincible, 1);
}

void cStage::SetDefault() {
  Clear();
  m_vBlock.clear();
  m_vChara.clear();
  m_vItem.clear();
  m_vBlockPalette.Reset(1);
  m_vCharaPalette.Reset(1);
  m_vItemPalette.Reset(1);

  m_nTimeLimit = 200;
  m_nWarningTime = 20;
  m_dGravity = 0.4;
  m_nFrameRate = 60;
  m_nCollisionLevel = 10;
  m_bUseZ = 1;
  m_bNoDamageOffscreen = 1;
  m_bStatusWindow = 1;
  m_bShowReady = 1;
  m_bShowClear = 1;
  m_bShowGameOver = 1;
  m_nHeroSameCharaInvincible = 30;
  m_nEnemySameCharaInvincible = 30;

  m_vBack.Reset(1);
  m_vBack.At(0).m_bUseColor = 1;
  m_vRankItem.assign(5, 1);

  m_Vanish[0].Set(0, 0, 0, 0, 0, 0, 0, 0);
  m_Vanish[1].Set(0, 0, 0, 0, 0, 0, 0, 0);
  m_Vanish[2].Set(0, 0, 0, 0, 0, 0, 0, 0);
  m_Vanish[3].Set(1, 1, 1, 1, 0, 0, 0, 0);
  m_Vanish[4].Set(1, 1, 1, 1, 10, 10, 10, 10);

  SetPair(m_nHeroWalkBlock, 16, 24);
  SetPair(m_nHeroFlyBlock, 16, 16);
  SetPair(m_nHeroWalkChara, 16, 24);
  SetPair(m_nHeroFlyChara, 16, 16);
  SetPair(m_nHeroShot, 12, 8);
  SetPair(m_nHeroItem, 16, 16);
  m_nHeroWalkBlockPos = 1;
  m_nHeroFlyBlockPos = 0;
  m_nHeroWalkCharaPos = 1;
  m_nHeroFlyCharaPos = 0;
  SetPair(m_nEnemyWalkBlock, 16, 24);
  SetPair(m_nEnemyFlyBlock, 16, 16);
  SetPair(m_nEnemyWalkChara, 12, 24);
  SetPair(m_nEnemyFlyChara, 12, 16);
  SetPair(m_nEnemyShot, 30, 30);
  m_nEnemyWalkBlockPos = 1;
  m_nEnemyFlyBlockPos = 0;
  m_nEnemyWalkCharaPos = 1;
  m_nEnemyFlyCharaPos = 0;
  SetPair(m_nItemChara, 28, 28);
  SetPair(m_nHeroShotChara, 16, 16);
  SetPair(m_nHeroShotShot, 16, 16);
  SetPair(m_nEnemyShotChara, 16, 16);
  SetPair(m_nEnemyShotShot, 16, 16);
  m_nUndoDepth = 1;

  SetSize(20, 15, 0, 0);
  m_vStageVal.Reset(255);
}

void cStage::LowerScrollLimits() {
  if (m_nScrollMinX > m_nWidth - 20) m_nScrollMinX = m_nWidth - 20;
  if (m_nScrollMaxX > m_nWidth - 1) m_nScrollMaxX = m_nWidth - 1;
  if (m_nScrollMinY > m_nHeight - 15) m_nScrollMinY = m_nHeight - 15;
  if (m_nScrollMaxY > m_nHeight - 1) m_nScrollMaxY = m_nHeight - 1;
}

void cStage::SetCollisionLevel(int32_t level) {
  // Damaged files: a level outside 1..MAX_COLLISION_LEVEL becomes the nearest one; taken
  // as it stood, a huge level overflowed 6 × base, and a level of 0 divided by zero.
  level = std::clamp<int32_t>(level, 1, MAX_COLLISION_LEVEL);
  m_nCollisionLevel = level;
  const bool bHigh = level >= 11 && level <= 19;
  const int32_t b = bHigh ? level - 10 : level;
  m_nCollisionBase = b;
  m_dCollisionBase = b;
  m_dCollisionBase2 = static_cast<double>(b) * b;
  m_nSpeedCap6 = 6 * b;
  m_dSpeedCap = bHigh ? 60.0 : 6.0 * b;
  m_dSpeedCapStep = m_dSpeedCap / m_dCollisionBase;
  m_dGravityStep = m_dGravity / m_dCollisionBase2;
  m_nCollisionBase8 = 8 * b;
}

int cStage::SetSize(int32_t w, int32_t h, int32_t sideX, int32_t sideY) {
  WriteECf("SetSize In");
  if (!GridSizeUsable(w, h)) return 0;

  if (!m_vChara.empty()) {
    // The region kept of the old grid: from the left and top edges, or from the right
    // (sideX 1) and bottom (sideY 1) edges when columns or rows are removed there. A player
    // outside it moves into its top-left cell.
    const int32_t keepX = sideX == 1 && w < m_nWidth ? m_nWidth - w : 0;
    const int32_t keepY = sideY == 1 && h < m_nHeight ? m_nHeight - h : 0;
    int32_t px = -1, py = -1;
    FindPlayer(&px, &py);
    if (px >= 0 && (px < keepX || px >= keepX + w || py < keepY || py >= keepY + h)) {
      const cEdChara player(std::as_const(m_vChara)[static_cast<size_t>(CellIndex(px, py))]);
      m_vChara.Set(static_cast<size_t>(CellIndex(keepX, keepY)), player);
    }
  }

  const bool bKeep = !m_vBlock.empty();
  const int32_t oldW = m_nWidth, oldH = m_nHeight, oldShift = m_nPitchShift;

  m_nWidth = w;
  m_nHeight = h;
  m_nWidthDot = w * 32;
  m_nHeightDot = h * 32;
  GetPitchShift(&m_nPitch, &m_nPitchShift, w);
  const size_t cells = static_cast<size_t>(m_nPitch) * static_cast<size_t>(h);

  if (!bKeep) {
    cCellLayer<cEdBlock>(cells).swap(m_vBlock);
    cCellLayer<cEdChara>(cells).swap(m_vChara);
    cCellLayer<cEdItem>(cells).swap(m_vItem);
  } else {
    int32_t dyNew = 0, dyOld = 0, dxNew = 0, dxOld = 0;
    if (sideY == 1) {
      if (h > oldH) dyNew = h - oldH;
      if (h < oldH) dyOld = oldH - h;
    }
    if (sideX == 1) {
      if (w > oldW) dxNew = w - oldW;
      if (w < oldW) dxOld = oldW - w;
    }
    const int32_t rows = std::min(oldH, h), cols = std::min(oldW, w);
    auto regrid = [&](auto& layer) {
      using Layer = std::remove_reference_t<decltype(layer)>;
      Layer next = Layer::Regrid(layer, cells, [&](auto take) {
        ForGridCells(cells, layer.size(), rows, cols, m_nPitchShift, dxNew, dyNew, oldShift, dxOld, dyOld, take);
      });
      layer.swap(next);
    };
    regrid(m_vBlock);
    regrid(m_vChara);
    regrid(m_vItem);
  }
  m_vBlock.SetGrid(m_nPitchShift);
  m_vChara.SetGrid(m_nPitchShift);
  m_vItem.SetGrid(m_nPitchShift);
  LowerScrollLimits();
  return 1;
}

// ------------------------------------------------------------------ reading

namespace {
// The worker that loads a stage can be told to give up; the reader looks at
// this flag between records.
thread_local const std::atomic<bool>* t_lpCancel = nullptr;

bool Cancelled() { return t_lpCancel != nullptr && t_lpCancel->load(std::memory_order_relaxed); }

// Entry 0 of a palette read from a file is its empty entry; an empty list gets one.
template <class T>
void ResetEntry0(V<T>& palette) {
  if (palette.empty())
    palette.resize(1);
  else
    palette[0].SetDefault();
}
}  // namespace

cStageReadCancelScope::cStageReadCancelScope(const std::atomic<bool>* flag) : m_lpPrev(t_lpCancel) {
  t_lpCancel = flag;
}

cStageReadCancelScope::~cStageReadCancelScope() { t_lpCancel = m_lpPrev; }

// One sparse layer: int32 count, then count times int32 cell index and the entry.
// Damaged files: an index outside the layer or in a padding column, or a count larger
// than the layer, fails the read instead of writing outside it.
template <class T>
int cStage::ReadLayer(cCellLayer<T>& layer, std::vector<int32_t>& read, cDataFile* fp) {
  int32_t count = 0;
  if (!fp->ReadInt32(count)) return 0;
  if (count < 0 || count > layer.Size() || static_cast<size_t>(count) > fp->Remaining() / 12) {
    fp->Fail();
    return 0;
  }
  read.reserve(static_cast<size_t>(count));
  typename cCellLayer<T>::sReadRun run;
  cCellLayer<T>::ReserveRead(run, static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) {
    if (Cancelled()) {
      fp->Fail();
      return 0;
    }
    int32_t index = 0;
    if (!fp->ReadInt32(index)) return 0;
    if (index < 0 || index >= layer.Size() || (index & (m_nPitch - 1)) >= m_nWidth) {
      WriteReport("stage cell index %d outside the layer ( %d x %d )", index, m_nWidth, m_nHeight);
      fp->Fail();
      return 0;
    }
    if (!layer.ReadCell(static_cast<size_t>(index), fp, run)) return 0;
    read.push_back(index);
  }
  // Files list each cell once, in order; any other list is put in order for the check.
  if (!std::is_sorted(read.begin(), read.end()) || std::adjacent_find(read.begin(), read.end()) != read.end()) {
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
  }
  return 1;
}

int cStage::Read(cDataFile* fp) {
  const cPaletteContextScope scope(StageContext(*this));
  if (!cDataRecord::Read(fp)) return 0;
  // Damaged files: the size decides the allocation of the layers, so only sizes the
  // editor can make are taken, checked before anything else is read or allocated.
  if (m_nWidth < MIN_WIDTH || m_nWidth > MAX_WIDTH || m_nHeight < MIN_HEIGHT || m_nHeight > MAX_HEIGHT) {
    WriteReport("stage size %d x %d outside %d..%d x %d..%d", m_nWidth, m_nHeight, MIN_WIDTH, MAX_WIDTH, MIN_HEIGHT,
                MAX_HEIGHT);
    fp->Fail();
    return 0;
  }
  if (!ReadValueVector(m_vRankItem, fp)) return 0;
  for (cStageParam& p : m_Vanish)
    if (!p.Read(fp)) return 0;
  if (!ReadList(m_vBlockPalette, fp) || !ReadList(m_vCharaPalette, fp) || !ReadList(m_vItemPalette, fp)) return 0;
  ResetEntry0(m_vBlockPalette);
  ResetEntry0(m_vCharaPalette);
  ResetEntry0(m_vItemPalette);
  if (Cancelled()) {
    fp->Fail();
    return 0;
  }

  m_vBlock.clear();
  m_vChara.clear();
  m_vItem.clear();
  SetSize(m_nWidth, m_nHeight, 0, 0);
  sCellLists read;
  if (!ReadLayer(m_vBlock, read.vBlock, fp) || !ReadLayer(m_vChara, read.vChara, fp) ||
      !ReadLayer(m_vItem, read.vItem, fp))
    return 0;
  if (!ReadList(m_vBack, fp) || !ReadList(m_vStageVal, fp)) return 0;
  if (g_nFileVersion >= 173) {
    int32_t mark = 0;
    if (!fp->ReadInt32(mark)) return 0;  // the mark itself is checked before loading
  }

  if (g_nFileVersion < 155) {
    std::copy(m_nHeroWalkChara, m_nHeroWalkChara + 2, m_nHeroFlyChara);
    std::copy(m_nEnemyWalkChara, m_nEnemyWalkChara + 2, m_nEnemyFlyChara);
    m_nHeroWalkCharaPos = m_nHeroFlyCharaPos = 0;
    m_nEnemyWalkCharaPos = m_nEnemyFlyCharaPos = 0;
  }
  if (g_nFileVersion < 166) m_bBgmLoop = 1;
  if (g_nFileVersion < 181) {
    m_vRankItem.resize(5, 0);
    m_vRankItem[3] = 0;
    m_vRankItem[4] = 0;
  }
  if (g_nFileVersion < 183) m_bStatusWindow = 1;
  if (g_nFileVersion < 184) m_bNoWaitAfterClear = 0;
  if (g_nFileVersion < 199) m_bBgmKeep = 0;
  if (g_nFileVersion < 200) {
    SetPair(m_nHeroWalkBlock, 16, 24);
    SetPair(m_nHeroFlyBlock, 16, 16);
    m_nHeroWalkBlockPos = 1;
    m_nHeroFlyBlockPos = 0;
    m_nHitShowBlock = 0;
    m_nHitColorBlock = 5;
    SetPair(m_nEnemyWalkBlock, 16, 30);
    SetPair(m_nEnemyFlyBlock, 16, 30);
    m_nEnemyWalkBlockPos = 1;
    m_nEnemyFlyBlockPos = 1;
  }
  if (g_nFileVersion < 208) m_nWheelDir = 0;
  if (g_nFileVersion < 225) m_bShowReady = 0;
  // The character and item cells that were not read are new, and a check leaves a new
  // one as it is: only the cells read are checked in those layers.
  ValidateCells(&read, nullptr);
  return fp->Failed() ? 0 : 1;
}

// ------------------------------------------------------------------ writing

namespace {
// The records of one layer's values, each written once into memory, for the cells that
// hold them: a cell's record is its value's bytes with the cell's position put in where
// the value's writer noted it (cDataFile::NotePlace).
class cRecordBytes {
 public:
  explicit cRecordBytes(size_t entries) : m_vRecord(entries) {}
  // Writes cell index with the value of the given entry at position (x, y) to fp.
  template <class T>
  bool Write(uint32_t entry, T& value, int32_t index, int16_t x, int16_t y, cDataFile* fp) {
    sRecord& r = m_vRecord[entry];
    if (r.size == 0 && !Add(r, value)) return false;
    if (r.positionAt == cDataFile::kNoPlace) return fp->WriteInt32(index) && value.Write(fp);
    uint8_t* dst = fp->Extend(sizeof index + r.size);
    if (!dst) return false;
    std::memcpy(dst, &index, sizeof index);
    dst += sizeof index;
    std::memcpy(dst, m_lpValues->WrittenData() + r.from, r.size);
    std::memcpy(dst + r.positionAt, &x, sizeof x);
    std::memcpy(dst + r.positionAt + sizeof x, &y, sizeof y);
    return true;
  }

 private:
  static constexpr size_t kPositionBytes = 2 * sizeof(int16_t);
  struct sRecord {
    size_t from = 0, size = 0;  // size 0: not written yet
    size_t positionAt = 0;      // kNoPlace: the writer noted none, the value is written for each cell
  };
  template <class T>
  bool Add(sRecord& r, T& value) {
    cDataFile* values = m_lpValues.get();
    r.from = values->WrittenSize();
    values->ClearNotedPlace();
    if (!value.Write(values)) return false;
    r.size = values->WrittenSize() - r.from;
    const size_t noted = values->NotedPlace();
    r.positionAt = noted != cDataFile::kNoPlace && noted >= r.from && noted - r.from + kPositionBytes <= r.size
                       ? noted - r.from
                       : cDataFile::kNoPlace;
    return r.size != 0;
  }
  std::vector<sRecord> m_vRecord;  // per entry of the layer
  std::unique_ptr<cDataFile> m_lpValues{cDataFile::InMemory()};
};
}  // namespace

// One sparse layer: the occupied cells in row order, each with its index; the
// cell's column and row go into the entry first. Only cells inside the grid are
// written, so the count always matches the cells that follow it. occupied holds the
// cells that were occupied before inheritance; items the occupied item cells.
// Each value's record is written once, into memory, and its bytes are copied for every
// cell that holds it, with the cell's position put in where its writer noted it.
template <class T>
int cStage::WriteLayer(cCellLayer<T>& layer, const std::vector<int32_t>& occupied, const std::vector<int32_t>& items,
                       cDataFile* fp) {
  std::vector<int32_t> cells;
  cells.reserve(occupied.size());
  // Read through the const layer: a read for writing would give every occupied cell an
  // object of its own (and mark its run as written).
  const cCellLayer<T>& stored = layer;
  for (const int32_t i : occupied) {
    if ((i & (m_nPitch - 1)) < m_nWidth && (i >> m_nPitchShift) < m_nHeight &&
        !stored[static_cast<size_t>(i)].IsEmpty())
      cells.push_back(i);
  }
  if constexpr (std::is_same_v<T, cEdChara>) LinkHeldItems(layer, cells, items);
  if (!fp->WriteInt32(static_cast<int32_t>(cells.size()))) return 0;
  cRecordBytes records(layer.EntryLimit());
  for (const int32_t i : cells) {
    const auto at = static_cast<size_t>(i);
    // The cell's value may be shared with other cells: its position goes into the object
    // just before it is written, which no other cell's value depends on.
    T& e = const_cast<T&>(std::as_const(layer)[at]);
    e.m_sCellX = static_cast<int16_t>(i & (m_nPitch - 1));
    e.m_sCellY = static_cast<int16_t>(i >> m_nPitchShift);
    if (!records.Write(layer.EntryOf(at), e, i, e.m_sCellX, e.m_sCellY, fp)) return 0;
  }
  return 1;
}

// The held item link of each computer character that holds one: the position of the item
// under it among the stored item cells; else -1. The link is part of the cell's value: a
// cell whose link differs takes it, as stored.
void cStage::LinkHeldItems(cCellLayer<cEdChara>& layer, const std::vector<int32_t>& cells,
                           const std::vector<int32_t>& items) {
  for (const int32_t i : cells) {
    const auto at = static_cast<size_t>(i);
    const cEdChara& e = std::as_const(layer)[at];
    int32_t held = -1;
    if (e.m_cControl == 1 && e.m_bHoldItem && i < m_vItem.Size() &&
        !std::as_const(m_vItem)[static_cast<size_t>(i)].IsEmpty())
      held = static_cast<int32_t>(std::lower_bound(items.begin(), items.end(), i) - items.begin());
    if (e.m_nHeldItem != held) {
      cEdChara linked(e);
      linked.m_nHeldItem = held;
      layer.Set(at, linked);
    }
  }
}

int cStage::Write(cDataFile* fp) {
  // The check notes the occupied cells, so that the steps below visit only those. It
  // also gives each occupied cell its inheritance (a cell depends only on the palettes,
  // which are checked first): the cells that are counted are those that are written,
  // and the held item links see the items as they are stored.
  sCellLists occupied;
  ValidateCells(nullptr, &occupied);
  const sPaletteContext ctx = StageContext(*this);
  const cPaletteContextScope scope(ctx);
  if (!cDataRecord::Write(fp)) return 0;
  if (!WriteValueVector(m_vRankItem, fp)) return 0;
  for (cStageParam& p : m_Vanish)
    if (!p.Write(fp)) return 0;
  if (!WriteList(m_vBlockPalette, fp) || !WriteList(m_vCharaPalette, fp) || !WriteList(m_vItemPalette, fp)) return 0;
  const std::vector<int32_t>& items = occupied.vItem;
  if (!WriteLayer(m_vBlock, occupied.vBlock, items, fp) || !WriteLayer(m_vChara, occupied.vChara, items, fp) ||
      !WriteLayer(m_vItem, occupied.vItem, items, fp))
    return 0;
  if (!WriteList(m_vBack, fp) || !WriteList(m_vStageVal, fp)) return 0;
  if (!fp->WriteInt32(STAGE_END_MARK)) return 0;
  return fp->Failed() ? 0 : 1;
}

// The stage layout with the settings of another stage record and every layer
// element (padding included) stored with index 0. Replay files hold exactly
// these bytes, so the layout stays as it is.
int cStage::WriteSnapshot(cDataFile* fp, cStage& header) {
  Validate();
  const cPaletteContextScope scope(StageContext(*this));
  if (!header.cDataRecord::Write(fp)) return 0;
  if (!WriteValueVector(header.m_vRankItem, fp)) return 0;
  for (cStageParam& p : header.m_Vanish)
    if (!p.Write(fp)) return 0;
  if (!WriteList(m_vBlockPalette, fp) || !WriteList(m_vCharaPalette, fp) || !WriteList(m_vItemPalette, fp)) return 0;
  auto writeAll = [fp](auto& layer) {
    if (!fp->WriteInt32(layer.Size())) return false;
    for (size_t i = 0; i < layer.size(); ++i)
      if (!fp->WriteInt32(0) || !layer.Stored(i).Write(fp)) return false;
    return true;
  };
  if (!writeAll(m_vBlock) || !writeAll(m_vChara) || !writeAll(m_vItem)) return 0;
  if (!WriteList(header.m_vBack, fp) || !WriteList(header.m_vStageVal, fp)) return 0;
  if (!fp->WriteInt32(STAGE_END_MARK)) return 0;
  return fp->Failed() ? 0 : 1;
}

// ---------------------------------------------------------------- validation

namespace {
// A stage palette with fewer than two entries gets entry 1 from the project's
// default entry, set up with the defaults for a new stage palette entry.
template <class T>
void EnsureEntry1(V<T>& palette, const sPaletteContext& ctx) {
  if (palette.size() >= 2) return;
  if (palette.empty()) palette.resize(1);  // entry 0 is the empty entry
  // Entry 1 as any new stage palette entry: the project's default entry (or the class
  // defaults with graphic 1), inheriting with the new-stage-entry defaults.
  const sStagePaletteDefault d = StagePaletteDefault(sPaletteLists<T>::kEntryType, T::kGroups);
  GrowStagePalette(palette, 2, d.nKind, d.vFlags, ctx);
}
}  // namespace

namespace {
// The check of one entry and of its references.
void CheckEntry(cEdBlock& e, const sPaletteContext& ctx) {
  e.Validate(ctx);
  e.ValidateItemRef(ctx);
}
void CheckEntry(cEdChara& e, const sPaletteContext& ctx) {
  e.Validate(ctx);
  e.ValidateFlows(ctx);
}
void CheckEntry(cEdItem& e, const sPaletteContext& ctx) {
  e.Validate(ctx);
  e.ValidateCommands(ctx);
}

// Checks every cell of a layer, or only the listed ones. With occupied given, each
// cell occupied after its check then takes its inheritance, and occupied receives the
// cells still occupied after that. Both depend on a cell's value only, so the cells
// that share the layer's blank are handled once.
template <class T>
void CheckLayer(cCellLayer<T>& layer, const std::vector<int32_t>* only, std::vector<int32_t>* occupied,
                const sPaletteContext& ctx) {
  if (only) {
    layer.ForEachStoredOf(*only, [&ctx](T& e) { CheckEntry(e, ctx); });
    return;
  }
  layer.ForEachStored([&ctx, occupied](T& e) {
    CheckEntry(e, ctx);
    if (occupied && !e.IsEmpty()) e.ApplyInherit(ctx);
  });
  if (occupied) layer.ListOccupied(*occupied);
}
}  // namespace

void cStage::Validate() { ValidateCells(nullptr, nullptr); }

void cStage::ValidateCells(const sCellLists* onlyChecked, sCellLists* occupied) {
  LowerScrollLimits();
  SetCollisionLevel(m_nCollisionLevel);
  const sPaletteContext ctx = StageContext(*this);
  const cPaletteContextScope scope(ctx);
  if (DbRefOutOfRange(m_nBgm, eDbList::Bgm)) m_nBgm = 0;
  EnsureEntry1(m_vBlockPalette, ctx);
  EnsureEntry1(m_vCharaPalette, ctx);
  EnsureEntry1(m_vItemPalette, ctx);
  for (cEdBlock& e : m_vBlockPalette) CheckEntry(e, ctx);
  for (cEdChara& e : m_vCharaPalette) CheckEntry(e, ctx);
  for (cEdItem& e : m_vItemPalette) CheckEntry(e, ctx);
  // A new block cell does change: an empty block gets no block type.
  CheckLayer(m_vBlock, nullptr, occupied ? &occupied->vBlock : nullptr, ctx);
  CheckLayer(m_vChara, onlyChecked ? &onlyChecked->vChara : nullptr, occupied ? &occupied->vChara : nullptr, ctx);
  CheckLayer(m_vItem, onlyChecked ? &onlyChecked->vItem : nullptr, occupied ? &occupied->vItem : nullptr, ctx);
}

bool cStage::operator==(const cStage& other) const {
  if (!IsEqual(*this, other)) return false;
  for (int i = 0; i < 5; ++i)
    if (m_Vanish[i] != other.m_Vanish[i]) return false;
  return m_vRankItem == other.m_vRankItem && m_vBlock == other.m_vBlock && m_vChara == other.m_vChara &&
         m_vItem == other.m_vItem && m_vBlockPalette == other.m_vBlockPalette &&
         m_vCharaPalette == other.m_vCharaPalette && m_vItemPalette == other.m_vItemPalette &&
         m_vBack == other.m_vBack && m_vStageVal == other.m_vStageVal;
}

// Stage files built by hand from the stage's field list: the scalar settings in
// their file order with the version each field appears in, the removal records,
// the sparse layers and the end mark. Palette entries are embedded with the
// bytes their own Write gives (their layout is tested with the entries).
#pragma once

#include "data/stage/stage.h"
#include "stage_test_util.h"

// A new stage whose palettes, backgrounds and stage variables are emptied, as the files of
// the upgrade tests store them (the entries have layouts of their own).
inline cStage StageWithoutLists() {
  cStage s;
  s.m_vBlockPalette.clear();
  s.m_vCharaPalette.clear();
  s.m_vItemPalette.clear();
  s.m_vBack.clear();
  s.m_vStageVal.clear();
  return s;
}

inline void AddStageScalars(cFixtureBytes& out, const cStage& s, int v) {
  cFixtureBytes f;
  int n = 0;
  auto i32 = [&](int32_t x) {
    f.I32(x);
    ++n;
  };
  auto f64 = [&](double x) {
    f.F64(x);
    ++n;
  };
  auto pair = [&](const int32_t* p) {
    f.I32(p[0]).I32(p[1]);
    ++n;
  };
  i32(s.m_nWidth);
  i32(s.m_nPitch);
  i32(s.m_nPitchShift);
  i32(s.m_nHeight);
  i32(s.m_bScrollMinX);
  i32(s.m_bScrollMaxX);
  i32(s.m_bScrollMinY);
  i32(s.m_bScrollMaxY);
  i32(s.m_nScrollMinX);
  i32(s.m_nScrollMaxX);
  i32(s.m_nScrollMinY);
  i32(s.m_nScrollMaxY);
  i32(s.m_nFrameRate);
  i32(s.m_bTimeLimit);
  i32(s.m_nTimeLimit);
  i32(s.m_nWarningTime);
  i32(s.m_nScrollKindX);
  i32(s.m_nScrollKindY);
  i32(s.m_nAutoScrollX);
  i32(s.m_nAutoScrollY);
  f64(s.m_dGravity);
  i32(s.m_nCollisionLevel);
  i32(s.m_nShotPrecision);
  i32(s.m_nBgm);
  if (v >= 166) i32(s.m_bBgmLoop);
  if (v >= 199) i32(s.m_bBgmKeep);
  i32(s.m_bUseZ);
  i32(s.m_bStockIn);
  i32(s.m_bStockOut);
  if (v >= 183) i32(s.m_bStatusWindow);
  if (v >= 184) i32(s.m_bNoWaitAfterClear);
  i32(s.m_bShowStageX);
  if (v >= 225) i32(s.m_bShowReady);
  i32(s.m_bShowClear);
  i32(s.m_bShowGameOver);
  if (v >= 200) {
    pair(s.m_nHeroWalkBlock);
    pair(s.m_nHeroFlyBlock);
  }
  pair(s.m_nHeroWalkChara);
  if (v >= 155) pair(s.m_nHeroFlyChara);
  pair(s.m_nHeroShot);
  pair(s.m_nHeroItem);
  if (v >= 200) {
    i32(s.m_nHeroWalkBlockPos);
    i32(s.m_nHeroFlyBlockPos);
  }
  if (v >= 155) {
    i32(s.m_nHeroWalkCharaPos);
    i32(s.m_nHeroFlyCharaPos);
  }
  if (v >= 200) i32(s.m_nHitShowBlock);
  i32(s.m_nHitShowChara);
  i32(s.m_nHitShowShot);
  i32(s.m_nHitShowItem);
  if (v >= 200) i32(s.m_nHitColorBlock);
  i32(s.m_nHitColorChara);
  i32(s.m_nHitColorShot);
  i32(s.m_nHitColorItem);
  if (v >= 200) {
    pair(s.m_nEnemyWalkBlock);
    pair(s.m_nEnemyFlyBlock);
  }
  pair(s.m_nEnemyWalkChara);
  if (v >= 155) pair(s.m_nEnemyFlyChara);
  pair(s.m_nEnemyShot);
  if (v >= 200) {
    i32(s.m_nEnemyWalkBlockPos);
    i32(s.m_nEnemyFlyBlockPos);
  }
  if (v >= 155) {
    i32(s.m_nEnemyWalkCharaPos);
    i32(s.m_nEnemyFlyCharaPos);
  }
  pair(s.m_nItemChara);
  pair(s.m_nHeroShotChara);
  pair(s.m_nHeroShotShot);
  pair(s.m_nEnemyShotChara);
  pair(s.m_nEnemyShotShot);
  i32(s.m_nUndoDepth);
  i32(s.m_nWidthDot);
  i32(s.m_nHeightDot);
  i32(s.m_nCollisionBase);
  f64(s.m_dCollisionBase);
  f64(s.m_dCollisionBase2);
  f64(s.m_dSpeedCap);
  f64(s.m_dGravityStep);
  f64(s.m_dSpeedCapStep);
  i32(s.m_nCollisionBase8);
  i32(s.m_bNoDamageOffscreen);
  i32(s.m_nHeroSameCharaInvincible);
  i32(s.m_nHeroInvincible);
  i32(s.m_nEnemySameCharaInvincible);
  i32(s.m_nEnemyInvincible);
  out.Count(n).Append(f).I32(1).Str(s.m_strName.c_str());
}

inline void AddVanish(cFixtureBytes& f, const cStageParam& p, int v) {
  f.Count(v >= 125 ? 3 : 2).I32(p.m_bVanish[0]);
  if (v >= 125) f.I32(p.m_bVanish[1]).I32(p.m_bVanish[2]).I32(p.m_bVanish[3]);
  for (int32_t d : p.m_nVanishDist) f.I32(d);
  f.I32(0);
}

inline void AddBack691(cFixtureBytes& f, const cEdBack& b) {
  f.Count(10).I32(b.m_bShowAtStart).I32(b.m_bUseColor).I32(b.m_nColor).I32(b.m_bFront);
  f.F64(b.m_dScrollX).F64(b.m_dScrollY).I32(b.m_bAutoScrollX).I32(b.m_bAutoScrollY);
  f.F64(b.m_dOffsetX).F64(b.m_dOffsetY).I32(1).Str(b.m_strBmpFile.c_str());
}

template <class T>
void AddEntries(cFixtureBytes& f, V<T>& list) {
  f.I32(list.Size());
  for (T& e : list) {
    std::vector<uint8_t> b = WriteRecordBytes(e);
    f.Bytes(b.data(), b.size());
  }
}

// Occupied cells in row order, each with its index and its column and row.
template <class T>
void AddLayer(cFixtureBytes& f, const cStage& s, const cCellLayer<T>& layer) {
  cFixtureBytes cells;
  int32_t count = 0;
  for (int32_t y = 0; y < s.m_nHeight; ++y) {
    for (int32_t x = 0; x < s.m_nWidth; ++x) {
      const int32_t i = (y << s.m_nPitchShift) + x;
      T e(layer[static_cast<size_t>(i)]);
      if (e.m_sGraphic == 0) continue;
      e.m_sCellX = static_cast<int16_t>(x);
      e.m_sCellY = static_cast<int16_t>(y);
      if constexpr (std::is_same_v<T, cEdChara>) {
        e.m_nHeldItem = -1;
        if (e.m_cControl == 1 && e.m_bHoldItem && s.m_vItem[static_cast<size_t>(i)].m_sGraphic != 0) {
          e.m_nHeldItem = 0;
          for (int32_t k = 0; k < i; ++k)
            if (s.m_vItem[static_cast<size_t>(k)].m_sGraphic != 0) ++e.m_nHeldItem;
        }
      }
      cells.I32(i);
      std::vector<uint8_t> b = WriteRecordBytes(e);
      cells.Bytes(b.data(), b.size());
      ++count;
    }
  }
  f.I32(count).Append(cells);
}

// The whole file (version first). Palettes, cells and background layers use the
// 691 layout of their records, so older fixtures leave them empty.
inline cFixtureBytes StageFile(cStage& s, int v, bool endMark = true) {
  cFixtureBytes f;
  f.I32(v);
  AddStageScalars(f, s, v);
  f.I32(s.m_vRankItem.Size());
  for (int32_t r : s.m_vRankItem) f.I32(r);
  for (const cStageParam& p : s.m_Vanish) AddVanish(f, p, v);
  AddEntries(f, s.m_vBlockPalette);
  AddEntries(f, s.m_vCharaPalette);
  AddEntries(f, s.m_vItemPalette);
  AddLayer(f, s, s.m_vBlock);
  AddLayer(f, s, s.m_vChara);
  AddLayer(f, s, s.m_vItem);
  f.I32(s.m_vBack.Size());
  for (const cEdBack& b : s.m_vBack) AddBack691(f, b);
  f.I32(s.m_vStageVal.Size());
  for (const cValInfo& n : s.m_vStageVal) f.I32(0).I32(1).Str(n.m_strName.c_str());
  if (endMark && v >= 173) f.I32(STAGE_END_MARK);
  return f;
}

// The body of a file (without the version), for ReadRecord.
inline std::vector<uint8_t> Body(const cFixtureBytes& file) {
  return std::vector<uint8_t>(file.Data().begin() + 4, file.Data().end());
}

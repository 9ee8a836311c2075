// The upgrade steps of stage files at exactly their thresholds: a file one version older
// gets the step, a file of the threshold version keeps what it stores.
#include <gtest/gtest.h>

#include <functional>

#include "data/flow/flow_refs.h"
#include "data/stub_database.h"
#include "stage_fixture.h"

namespace {

class StageUpgradeBounds : public cStageDbTest {};

// A stage whose settings differ from every value an upgrade step sets, with empty lists.
cStage DistinctStage() {
  cStage s = StageWithoutLists();
  s.m_nHeroWalkChara[0] = 20;
  s.m_nHeroFlyChara[0] = 2;
  s.m_nHeroWalkCharaPos = 1;
  s.m_nEnemyFlyCharaPos = 1;
  s.m_bBgmLoop = 0;
  s.m_vRankItem.assign(5, 1);
  s.m_bStatusWindow = 0;
  s.m_bNoWaitAfterClear = 1;
  s.m_bBgmKeep = 1;
  s.m_nHeroWalkBlock[1] = 10;
  s.m_nHitColorBlock = 2;
  s.m_nEnemyWalkBlock[1] = 12;
  s.m_nEnemyFlyBlockPos = 0;
  s.m_bShowReady = 1;
  return s;
}

TEST_F(StageUpgradeBounds, EachStepStopsAtItsThreshold) {
  struct Step {
    int threshold;
    const char* what;
    // true when the stage read shows the step's effect
    std::function<bool(const cStage&)> upgraded;
  };
  const Step steps[] = {
      {155, "flying character ranges copy the walking ones",
       [](const cStage& r) { return r.m_nHeroFlyChara[0] == 20 && r.m_nHeroWalkCharaPos == 0; }},
      {166, "music loops", [](const cStage& r) { return r.m_bBgmLoop == 1; }},
      {181, "ranking switches 3 and 4 off",
       [](const cStage& r) {
         return r.m_vRankItem.Size() == 5 && r.m_vRankItem.At(3) == 0 && r.m_vRankItem.At(4) == 0;
       }},
      {183, "status window shown", [](const cStage& r) { return r.m_bStatusWindow == 1; }},
      {184, "waiting after the clear", [](const cStage& r) { return r.m_bNoWaitAfterClear == 0; }},
      {199, "music restarts", [](const cStage& r) { return r.m_bBgmKeep == 0; }},
      {200, "block ranges of their time",
       [](const cStage& r) {
         return r.m_nHeroWalkBlock[1] == 24 && r.m_nHitColorBlock == 5 && r.m_nEnemyWalkBlock[1] == 30 &&
                r.m_nEnemyFlyBlockPos == 1;
       }},
      {208, "wheel scrolls horizontally", [](const cStage& r) { return r.m_nWheelDir == 0; }},
      {225, "no READY picture", [](const cStage& r) { return r.m_bShowReady == 0; }},
  };
  for (const Step& s : steps) {
    for (const int version : {s.threshold - 1, s.threshold}) {
      SCOPED_TRACE(std::string(s.what) + " from version " + std::to_string(version));
      cStage src = DistinctStage();
      cStage r;
      // What an older file does not store keeps what the stage held before.
      r.m_bNoWaitAfterClear = 1;
      r.m_bBgmKeep = 1;
      r.m_nWheelDir = 1;
      ASSERT_TRUE(ReadRecordBytes(r, Body(StageFile(src, version)), version));
      EXPECT_EQ(version < s.threshold, s.upgraded(r));
    }
  }
}

}  // namespace

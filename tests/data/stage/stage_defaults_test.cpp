// A new stage's stored settings, byte for byte as a new stage file holds them, and the
// player rule of a size change for a player in the first column.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/flow/flow_refs.h"
#include "data/stub_database.h"
#include "stage_fixture.h"

namespace {

class StageDefaults : public cStageDbTest {};

// The settings of a new stage in file order, as its first save writes them (the derived
// collision values of level 10 filled in by the validation before writing), then its
// ranking switches and its five removal records.
cFixtureBytes NewStageSettings() {
  cFixtureBytes f;
  f.Count(82);
  f.I32(20).I32(32).I32(5).I32(15);      // #1-#4 width, pitch, shift, height
  f.I32(0).I32(0).I32(0).I32(0);         // #5-#8 scroll limit switches
  f.I32(0).I32(0).I32(0).I32(0);         // #9-#12 scroll limits
  f.I32(60).I32(0).I32(200).I32(20);     // #13-#16 frame rate, time limit switch, limit, warning
  f.I32(0).I32(0).I32(0).I32(0);         // #17-#20 scroll kinds, auto-scroll speeds
  f.F64(0.4).I32(10).I32(0).I32(0);      // #21-#24 gravity, collision level, shot precision, music
  f.I32(0).I32(0).I32(1).I32(0).I32(0);  // #25-#29 loop, keep, Z, stock in, stock out
  f.I32(1).I32(0);                       // #30 status window, #31 no wait after clear
  f.I32(0).I32(1).I32(1).I32(1);         // #32-#35 STAGE X, READY, CLEAR, GAMEOVER
  f.I32(16).I32(24).I32(16).I32(16);     // #36-#37 hero against blocks, walking and flying
  f.I32(16).I32(24).I32(16).I32(16);     // #38-#39 hero against characters
  f.I32(12).I32(8).I32(16).I32(16);      // #40-#41 hero against shots and items
  f.I32(1).I32(0).I32(1).I32(0);         // #42-#45 positions: bottom, centre, bottom, centre
  f.I32(0).I32(0).I32(0).I32(0);         // #46-#49 hit range display
  f.I32(0).I32(0).I32(0).I32(0);         // #50-#53 hit range colours
  f.I32(16).I32(24).I32(16).I32(16);     // #54-#55 enemy against blocks
  f.I32(12).I32(24).I32(12).I32(16);     // #56-#57 enemy against characters
  f.I32(30).I32(30);                     // #58 enemy against shots
  f.I32(1).I32(0).I32(1).I32(0);         // #59-#62 positions
  f.I32(28).I32(28);                     // #63 items against characters
  f.I32(16).I32(16).I32(16).I32(16);     // #64-#65 hero's shots
  f.I32(16).I32(16).I32(16).I32(16);     // #66-#67 enemies' shots
  f.I32(1).I32(640).I32(480);            // #68 undo depth, #69-#70 size in dots
  f.I32(10).F64(10.0).F64(100.0).F64(60.0).F64(0.4 / 100.0).F64(6.0).I32(80);  // #71-#77 level 10
  f.I32(1).I32(30).I32(0).I32(30).I32(0);  // #78 no damage off screen, #79-#82 invincibility
  f.I32(1).Str("");                        // the name
  f.I32(5).I32(1).I32(1).I32(1).I32(1).I32(1);
  auto vanish = [&f](int32_t flag, int32_t dist) {
    f.Count(3).I32(flag).I32(flag).I32(flag).I32(flag).I32(dist).I32(dist).I32(dist).I32(dist).I32(0);
  };
  vanish(0, 0);   // enemies
  vanish(0, 0);   // block enemies
  vanish(0, 0);   // items
  vanish(1, 0);   // the hero's shots
  vanish(1, 10);  // enemies' shots
  return f;
}

TEST_F(StageDefaults, NewStageWritesTheSettingsOfANewStage) {
  const cFixtureBytes expected = NewStageSettings();
  auto settingsOf = [&expected](cStage& s) {
    const std::vector<uint8_t> written = WriteRecordBytes(s);
    return std::vector<uint8_t>(written.begin(), written.begin() + std::min(written.size(), expected.Size()));
  };
  cStage s;
  EXPECT_EQ(expected.Data(), settingsOf(s));

  // The same settings come back from such a file into a stage that held others.
  cStage other;
  other.m_nHeroShot[1] = 2;
  other.m_bNoDamageOffscreen = 0;
  other.m_Vanish[4].Set(0, 0, 0, 0, 1, 1, 1, 1);
  ASSERT_TRUE(ReadRecordBytes(other, WriteRecordBytes(s), 691));
  EXPECT_EQ(expected.Data(), settingsOf(other));
}

TEST_F(StageDefaults, APlayerInTheFirstColumnOutsideTheNewHeightIsKept) {
  struct Case {
    const char* what;
    int32_t playerX, playerY;
    int32_t toW, toH;
    int32_t keptX, keptY;
  };
  const Case cases[] = {
      {"first column, below the new height", 0, 20, 20, 15, 0, 0},
      {"first column, last row kept", 0, 14, 20, 15, 0, 14},
      {"beyond the new width in the first row", 25, 0, 20, 30, 0, 0},
      {"last column and row both kept", 19, 29, 20, 30, 19, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cStage s;
    ASSERT_EQ(s.SetSize(30, 30, 0, 0), 1);
    cEdChara player;
    player.m_sGraphic = 4;
    player.m_cControl = 0;
    s.m_vChara.At(s.CellIndex(c.playerX, c.playerY)) = player;
    ASSERT_EQ(s.SetSize(c.toW, c.toH, 0, 0), 1);
    int32_t x = -1, y = -1;
    s.FindPlayer(&x, &y);
    EXPECT_EQ(x, c.keptX);
    EXPECT_EQ(y, c.keptY);
    EXPECT_EQ(s.m_vChara.At(s.CellIndex(c.keptX, c.keptY)).m_sGraphic, 4);
  }
}

}  // namespace

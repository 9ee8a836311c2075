// A stage as the loader leaves it (the settings in the running stage, the cells in the
// stage as loaded) is set up and played by the scene itself.
#include <gtest/gtest.h>

#include "engine_test.h"
#include "game/state/globals.h"
#include "game/state/stageload.h"
#include "support/temp_folder.h"

namespace {

class StageHandOverTest : public EngineTest {
 protected:
  // A stage file with its player at (heroX, 3) of HP 10 over a floor and one chara.
  static void SaveStage(const char* path, int heroX) {
    StageBuilder sb(20, 15, 1);
    sb.Player(heroX, 3).m_nHP = 10;
    sb.Chara(12, 3);
    sb.Floor(14, 0, 19);
    ASSERT_EQ(sb.Stage().Save(path), 1);
  }
  static cEdChara& RunningHeroEntry() {
    return g_PlayStage.m_vChara.At(static_cast<size_t>(FindHeroEntry(g_PlayStage)));
  }
  TempFolder m_Folder;
};

TEST_F(StageHandOverTest, ALoadedStagePlaysRetriesKeepItsCellsAndANewLoadReplacesThem) {
  SaveStage("a.stg4_691", 2);
  SaveStage("b.stg4_691", 6);
  ASSERT_TRUE(LoadStage("a.stg4_691", 0, &g_PlayStage));
  ASSERT_TRUE(g_PlayStage.m_vChara.empty());  // the loader leaves the running stage no cells
  m_Driver = std::make_unique<PlayDriver>();
  m_Driver->Start();
  ASSERT_EQ(Scene().m_nState, 2);
  EXPECT_EQ(Bridge().nCloseRequests, 0);
  ASSERT_EQ(g_vPlayHero.size(), 1u);
  EXPECT_EQ(g_lPlayChara.size(), 1u);
  EXPECT_EQ(Hero().m_nHP, 10);
  const double firstX = Hero().m_dX;
  EXPECT_FALSE(Scene().Cell(Scene().CellIndex(10 + 10, 14 + 10)).m_Block.IsEmpty());  // the floor

  // A retry plays the running stage's cells as they are now.
  RunningHeroEntry().m_nHP = 7;
  Scene().SetStage(1, 0);
  EXPECT_EQ(Hero().m_nHP, 7);
  EXPECT_EQ(Hero().m_dX, firstX);

  // The next stage loaded into the same scene brings its own cells.
  ASSERT_TRUE(LoadStage("b.stg4_691", 0, &g_PlayStage));
  Scene().SetStage(1, 1);
  ASSERT_EQ(g_vPlayHero.size(), 1u);
  EXPECT_EQ(Hero().m_nHP, 10);
  EXPECT_EQ(Hero().m_dX, firstX + 4 * 32);
  EXPECT_EQ(g_lPlayChara.size(), 1u);
  EXPECT_EQ(Bridge().nCloseRequests, 0);
}

// The frame update gives the direction number of the words in play as in a replay, so a
// program that writes the words needs not compute it.
TEST_F(EngineTest, TheDirectionNumberFollowsTheWordsOfEachFrame) {
  StartPlain();
  const struct {
    uint16_t dir;
    int number;
  } cases[] = {{0, 5}, {DIR_LEFT | DIR_UP, 1}, {DIR_RIGHT | DIR_DOWN, 9}, {DIR_LEFT | DIR_RIGHT, 4}};
  for (const auto& c : cases) {
    g_vInput[0].m_nDirNumber = -1;
    m_Driver->Step({c.dir, 0});
    EXPECT_EQ(g_vInput[0].m_nDirNumber, c.number) << c.dir;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include "testbed/play/play_fixture.h"

// Gravity and landing over whole frames: the player falls from its cell onto the floor
// and stands with its bottom on the last dot row above the floor's cells.
TEST(PlayScene, PlayerFallsOntoTheFloorAndStands) {
  ProjectGuard guard;
  for (int level : {1, 10, 13}) {
    StageBuilder sb(20, 15, level);
    sb.Floor(10, 0, 19);  // grid row 20: dots 640..671
    sb.Player(5, 5);
    sb.Install();
    PlayDriver d;
    d.Start();
    ASSERT_EQ(d.Scene().m_nState, 2);
    const double startY = d.Hero().m_dY;
    d.Run(2);
    EXPECT_GT(d.Hero().m_dY, startY) << level;  // falling
    d.Run(120);
    EXPECT_EQ(d.Hero().m_bInAir, 0) << level;
    EXPECT_EQ(static_cast<int>(d.Hero().m_dBottom), 639) << level;
    EXPECT_EQ(d.Hero().m_bDead, 0) << level;
  }
}

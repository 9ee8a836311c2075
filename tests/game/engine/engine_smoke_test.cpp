#include <gtest/gtest.h>

#include "play_fixture.h"

TEST(PlayScene, PlayerFallsOntoFloor) {
  StageBuilder sb(20, 15, 1);
  sb.Floor(10, 0, 19);
  sb.Player(5, 5);
  sb.Install();
  PlayDriver d;
  d.Start();
  ASSERT_EQ(d.Scene().m_nState, 2);
  d.Run(120);
  EXPECT_EQ(d.Hero().m_bInAir, 0);
  std::printf("%s\n", DigestPlayState(d.Scene()).strText.c_str());
}

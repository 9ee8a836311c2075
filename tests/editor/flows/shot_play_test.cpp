// From the shot page to the play: a shot command made on its page as a person makes it
// (values typed, items chosen) is the shot a character's flow fires in a headless play:
// its count, spread, speed and the record it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/state/globals.h"
#include "tests/editor/flows/page_play.h"

namespace shot_play_test {

// The stage's sub-steps per frame: a shot's own velocity is per sub-step.
constexpr int kSubSteps = 2;

// The flight angle of a velocity in degrees, 0..360 (0 left, 90 up, 180 right).
double AngleOf(double vx, double vy) {
  double a = std::atan2(-vy, -vx) * 180 / M_PI;
  if (a < -1e-9) a += 360;
  return a;
}

TEST(ShotPlay, AShotMadeOnThePageFiresAsSet) {
  ProjectGuard guard;
  // A spread of three shots 20 degrees apart to the right, at speed 45, of power 7, each
  // living 2 s.
  cEdCommand cmd;
  ASSERT_EQ(page_play::MakeOnPage(
                IDC_CMD_KIND_11, IDD_CMD_SHOT,
                [](HWND d) {
                  Choose(d, 12641, 2);
                  SetEditText(d, 1041, "20");
                  SetEditText(d, IDC_SPAWN_COUNT, "3");
                  Choose(d, 1128, 3);
                  SetEditText(d, 1118, "45");
                  SetEditText(d, IDC_HIT_POWER, "7");
                  Click(d, 1393);
                  SetEditText(d, 1394, "20");
                  Click(d, 1000);
                },
                cmd),
            IDOK);
  ASSERT_NE(cmd.m_spShot.get(), nullptr);

  // A character far right on the floor runs the command over and over.
  StageBuilder sb(20, 15, kSubSteps);
  sb.Player(1, 12);
  sb.Floor(13, 0, 19);
  cEdChara& shooter = sb.Chara(15, 12);
  shooter.m_cSide = 1;
  page_play::RunsByItsFlow(shooter, cmd);
  sb.Install();
  PlayDriver driver;
  driver.Start();
  std::vector<const cShot*> shots;
  for (int frame = 0; frame < 60 && shots.empty(); ++frame) {
    driver.Step();
    for (const cShot& s : driver.Scene().m_ShotList) shots.push_back(&s);
  }
  ASSERT_EQ(shots.size(), 3u) << "one firing of three shots";
  std::vector<double> angles;
  for (const cShot* s : shots) {
    angles.push_back(AngleOf(s->m_dOwnVX, s->m_dOwnVY));
    EXPECT_NEAR(std::hypot(s->m_dOwnVX, s->m_dOwnVY), 4.5 / kSubSteps, 1e-9) << "a tenth of the speed a frame";
    EXPECT_EQ(s->m_Param.m_nPower, 7);
    EXPECT_EQ(s->m_Param.m_cPassBlock, 1) << "the new command's default";
    EXPECT_EQ(s->m_Param.m_nLifeTime, 20);
    EXPECT_EQ(s->m_Param.m_bLifeTime, 1);
  }
  std::sort(angles.begin(), angles.end());
  ASSERT_EQ(angles.size(), 3u);
  EXPECT_NEAR(angles[0], 160, 1e-9);
  EXPECT_NEAR(angles[1], 180, 1e-9);
  EXPECT_NEAR(angles[2], 200, 1e-9);
}

}  // namespace shot_play_test

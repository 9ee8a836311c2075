// From the message page to the play: a message command made on its page as a person makes
// it (text typed, values chosen) is the message a character's flow shows in a headless
// play: its lines, the variable it shows, its place, and that the game goes on meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "game/state/globals.h"
#include "tests/editor/flows/page_play.h"

namespace message_play_test {

TEST(MessagePlay, AMessageMadeOnThePageShowsInPlay) {
  ProjectGuard guard;
  // Two lines, the second showing common variable 1 in three digits, at block (3, 2) of
  // the screen, 4 dots further right, until the stage ends; of ID 5, so that the flow,
  // run again every frame, replaces it.
  cEdCommand cmd;
  ASSERT_EQ(page_play::MakeOnPage(
                IDC_CMD_KIND_19, IDD_CMD_MESSAGE,
                [](HWND d) {
                  SetEditText(d, IDC_FLOW_MSG_TEXT, "扉が開いた\r\nHP #C1_3z.");
                  Click(d, IDC_FLOW_MSG_VARS);
                  Choose(d, IDC_FLOW_MSG_POS, 7);
                  SetEditText(d, IDC_FLOW_MSG_X, "3");
                  SetEditText(d, IDC_FLOW_MSG_Y, "2");
                  SetEditText(d, IDC_FLOW_MSG_SHIFT_X, "4");
                  Choose(d, IDC_FLOW_MSG_TIME_MODE, 1);
                  Click(d, IDC_FLOW_MSG_HAS_ID);
                  SetEditText(d, IDC_FLOW_MSG_ID, "5");
                  Click(d, 1000);
                },
                cmd),
            IDOK);
  EXPECT_EQ(cmd.m_cParallel, 1) << "a message until the stage ends does not pause";

  // A character on the floor shows it.
  StageBuilder sb(20, 15);
  sb.Player(1, 12);
  sb.Floor(13, 0, 19);
  cEdChara& speaker = sb.Chara(10, 12);
  page_play::RunsByItsFlow(speaker, cmd);
  sb.Install();
  PlayDriver driver;
  driver.Start();
  g_GameValues.vCommonVar[1] = 7;
  auto& messages = driver.Scene().m_MessageList;
  for (int frame = 0; frame < 60 && messages.empty(); ++frame) driver.Step();
  ASSERT_EQ(messages.size(), 1u);
  // Shown frames on, the game going on beside it.
  for (int frame = 0; frame < 30; ++frame) driver.Step();
  ASSERT_EQ(messages.size(), 1u);
  const cMessage& shown = messages.front();
  EXPECT_EQ(shown.m_nKind, MSGKIND_TEXT);
  EXPECT_EQ(shown.m_strText.Std(), "扉が開いた\r\nHP 007");
  EXPECT_EQ(shown.m_bShowWindow, 1);
  EXPECT_EQ(shown.m_nDisplayMode, MSGTIME_STAGE);
  EXPECT_EQ(shown.m_nMsgId, 5);
  EXPECT_EQ(shown.m_nDrawX, 3 * 32 + 4);
  EXPECT_EQ(shown.m_nDrawY, 2 * 32);
}

}  // namespace message_play_test

// Message instances: the variable escapes, placement by position mode, following the
// screen, keeping on screen, the timer and the end of a window whose figure is gone.
#include "game/engine/message.h"

#include <gtest/gtest.h>

#include "engine_test.h"

namespace {

class MessageTest : public EngineTest {
 protected:
  void SetUp() override { StartPlain(40, 30); }
  // A text window "ABC" (50 × 18 at the fixed pitch) in the given mode.
  static void SetWindow(cMessage& m, int mode, int bx, int by, int ox, int oy, int keep, int follow, int charaId = 0) {
    m.Set(MSGKIND_TEXT, "ABC", 0, 0, 0, mode, bx, by, ox, oy, keep, follow, MSGTIME_STAGE, 0, 0, charaId, 1, 0, 0, 1, 1,
          0, 0, 0);
  }
};

TEST_F(MessageTest, EscapesInsertCommonAndStageVariables) {
  g_GameValues.vCommonVar[1] = -5;
  g_GameValues.vCommonVar[2] = 7;
  g_GameValues.vCommonVar[255] = 12;
  Scene().m_StageVars[3] = 42;
  Scene().m_StageVars[255] = 9;
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"#C1.", "-5"},
      {"#C1_3.", "-  5"},
      {"#C1_3z.", "-005"},
      {"#C2_3zp.", "+007"},
      {"#c2_3ZP.", "+007"},
      {"#C2_1.", "7"},       // a width below the digits is ignored
      {"#C2_35.", "    7"},  // the last width digit wins
      {"HP #S3. !", "HP 42 !"},
      {"#S255.", "9"},
      {"#C255.", "12"},
      {"#SC2.", "7"},  // C wins over S
      {"#C2x", "7x"},  // a character other than "." ends the escape and stays
      {"#C2", "7"},    // the end of the text ends it too
      {"#C0.", "#C0."},
      {"#C256.", "#C256."},
      {"#X1.", "#X1."},
      {"end#", "end#"},
      {"あ#C2.い", "あ7い"},
      {"#C1.#C2.", "-57"},
  };
  for (const Case& c : cases) {
    cStr text = c.in;
    FormatMessageText(text);
    EXPECT_EQ(text.Std(), cStr(c.out).Std()) << c.in;
  }
}

TEST_F(MessageTest, TextIsMeasuredAtTheFixedPitchPlusTwo) {
  const SIZE one = GetTextExtent("ABC");
  EXPECT_EQ(one.cx, 50);
  EXPECT_EQ(one.cy, 18);
  const SIZE two = GetTextExtent("あいう\nA");  // a double-byte character counts once
  EXPECT_EQ(two.cx, 50);
  EXPECT_EQ(two.cy, 34);
}

TEST_F(MessageTest, PositionModesAndKeepOnScreen) {
  Scene().m_ScrollX.m_dPos = 400;
  Scene().m_ScrollY.m_dPos = 330;
  struct Case {
    int mode, bx, by, ox, oy, keep, x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 295, 231},     {0, 0, 0, 10, -20, 0, 305, 211}, {7, 2, 3, 5, 0, 0, 69, 96},
      {8, 5, 4, 0, 0, 0, 80, 118},  // (5+10)·32 − 400, (4+10)·32 − 330
      {7, 0, 0, -10, 0, 1, 0, 20},  // pushed right and below the status bar
      {7, 19, 14, 30, 30, 1, 590, 462}, {7, 0, 0, 0, 19, 1, 0, 20},      {7, 0, 0, 0, 20, 1, 0, 20},
  };
  for (const Case& c : cases) {
    cMessage m;
    SetWindow(m, c.mode, c.bx, c.by, c.ox, c.oy, c.keep, 1);
    EXPECT_EQ(m.Update(nullptr, 0), 0);
    EXPECT_EQ(m.m_nDrawX, c.x) << "mode " << c.mode << " ox " << c.ox;
    EXPECT_EQ(m.m_nDrawY, c.y) << "mode " << c.mode << " oy " << c.oy;
  }
}

TEST_F(MessageTest, FigureModesFollowTheFigureAndEndWhenItIsGone) {
  cChara& c = AddChara(5, 5);
  const int id = c.m_nId;
  const int px = static_cast<int>(c.m_dX - static_cast<int>(Scene().m_ScrollX.m_dPos));
  const int py = static_cast<int>(c.m_dY - static_cast<int>(Scene().m_ScrollY.m_dPos));
  const int x = px + c.m_State.nPicW / 2 - 25 - c.m_State.nOfsX;
  for (int mode : {1, 2, 3}) {
    cMessage m;
    SetWindow(m, mode, 0, 0, 0, 0, 0, 0, id);
    ASSERT_EQ(m.Update(nullptr, 0), 0);
    EXPECT_EQ(m.m_nDrawX, x);
    const int want = mode == 1   ? py - c.m_State.nOfsY - 18
                     : mode == 2 ? py + c.m_State.nPicH - c.m_State.nOfsY + 1
                                 : py + c.m_State.nPicH / 2 - 9 - c.m_State.nOfsY;
    EXPECT_EQ(m.m_nDrawY, want) << mode;
  }
  cMessage window, icon;
  SetWindow(window, 1, 0, 0, 0, 0, 0, 0, id);
  icon.Set(MSGKIND_ONEUP, nullptr, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, MSGTIME_TIMED, 30, 1, id, 0, 0, 0, 1, 0, 0, 0, 0);
  Scene().RemoveChara(Scene().FindChara(&c));
  EXPECT_EQ(window.Update(nullptr, 0), 1);  // a text window ends with its figure
  EXPECT_EQ(icon.Update(nullptr, 0), 0);
}

TEST_F(MessageTest, ScreenModesWithoutFollowingMoveWithTheStage) {
  cMessage still, moving;
  SetWindow(still, 7, 2, 2, 0, 0, 0, 1);
  SetWindow(moving, 7, 2, 2, 0, 0, 0, 0);
  still.Update(nullptr, 0);
  moving.Update(nullptr, 0);
  Scene().m_ScrollX.m_dPos += 10;
  Scene().m_ScrollY.m_dPos += 3;
  still.Update(nullptr, 0);
  moving.Update(nullptr, 0);
  EXPECT_EQ(still.m_nDrawX, 64);
  EXPECT_EQ(moving.m_nDrawX, 54);
  EXPECT_EQ(moving.m_nDrawY, 61);
}

TEST_F(MessageTest, ATimedMessageShowsItsFramesAndCountsFrozenFramesOnlyWhenAsked) {
  cMessage m;
  m.Set(MSGKIND_TEXT, "t", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, MSGTIME_TIMED, 30, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.Update(nullptr, 1), 0);  // frozen frames do not count
  for (int i = 0; i < 30; ++i) ASSERT_EQ(m.Update(nullptr, 0), 0) << i;
  EXPECT_EQ(m.Update(nullptr, 0), 1);

  cMessage icon;  // counts while frozen; rises a dot every 4 frames
  icon.Set(MSGKIND_ONEUP, nullptr, 0, 0, 0, 7, 5, 5, 0, 0, 0, 1, MSGTIME_TIMED, 30, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0);
  std::vector<int> ys;
  while (icon.Update(nullptr, 1) == 0) ys.push_back(icon.m_nDrawY);
  ASSERT_EQ(ys.size(), 30u);
  EXPECT_EQ(ys.front(), 160);
  EXPECT_EQ(ys.back(), 160 - 7);
  EXPECT_EQ(ys[3], 159);
}

TEST_F(MessageTest, AutomaticUpdateExpandsTheTextAgainAndMeasuresIt) {
  g_GameValues.vCommonVar[4] = 5;
  cMessage m;
  m.Set(MSGKIND_TEXT, "#C4.", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, MSGTIME_STAGE, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0);
  EXPECT_EQ(m.m_strText.Std(), "5");
  EXPECT_EQ(m.m_nW, 18);
  g_GameValues.vCommonVar[4] = 123;
  m.Update(nullptr, 0);
  EXPECT_EQ(m.m_strText.Std(), "123");
  EXPECT_EQ(m.m_nW, 50);
}

}  // namespace

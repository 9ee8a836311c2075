// The shared groups of the command pages, each bound to a small test page: the rows each
// binds, the enabling and showing rules per choice, the ratio's label and OK refusal, and
// the formation's parameters.
#include "editor/flows/cmd_blocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "support/dialog_hands.h"
#include "support/modal_run.h"
#include "tests/editor/flows/cmd_page_fixture.h"

// Drives groups of command rows through a real modal page and checks both what the controls show
// and what OK writes back. A test builds a command, hands its fields to a page through a bind
// callback, then passes a second callback that acts inside the modal loop and closes the page with
// 1000 (OK) or 1001 (Cancel). Rows refer to the command itself, so stored values are checked only
// after the run has returned. The command must therefore outlive the page, which is why it is
// declared first.
extern const UiResourceModule g_resFlowsTest;
extern const UiResourceModule g_resEditor;

namespace {

constexpr WORD kMoveGroupsPage = 992, kFormationPage = 993;

class cBlockPage : public cRecordPage {
 public:
  // The callback is called once, here, and is not kept, so it may capture locals by reference. The
  // base is bound first and the rows are added next, so they are complete before the page runs.
  cBlockPage(WORD id, const std::function<void(cPageEngine&)>& bind) {
    Bind(id, nullptr, nullptr, nullptr, 0);
    bind(m_Rows);
  }
};

// Runs the page with the person's hands inside its loop (message boxes answered by
// default and recorded): the page's result.
int RunBlockPage(cBlockPage& page, WORD id, const std::function<void(HWND)>& act) {
  return RunWithHands(page, &g_resFlowsTest, &g_resEditor, id, act, true);
}

using cmd_page_fixture::CheckOf;
using cmd_page_fixture::EnabledOf;
using cmd_page_fixture::IsShown;

// A movement command with the movement groups bound.
struct sMoveCommand {
  // Bind dereferences m_spMove, so the constructor has to create the move before any page is built
  // on this command.
  cEdCommand cmd;
  V<cStr> anime{"なし", "01 walk"};
  sMoveCommand() {
    NewEdMove(cmd.m_spMove);
    cmd.m_nTime = 1;
  }
  void Bind(cPageEngine& rows) {
    BindTimeRows(rows, cmd);
    BindSpeedDistanceRows(rows, *cmd.m_spMove);
    BindInertiaRows(rows, *cmd.m_spMove);
    BindMoveAnimeRows(rows, *cmd.m_spMove, cmd, &anime);
    BindDirectionTargetRows(rows, *cmd.m_spMove);
  }
};

TEST(CmdBlocks, SettingTypeChoosesTheGivenRowsAndShowsTheRatio) {
  // EnabledOf is compared as an ordered list, so each expected list below must keep the order of
  // the ids given here.
  const std::vector<WORD> governed{1113, 1115, 1118, 1120, 1122, 11240, 1131};
  struct sCase {
    int type;
    std::vector<WORD> enabled;
    bool ratioShown;
  };
  const sCase cases[] = {
      {0, {1113, 1115, 1118, 1120}, false},
      {1, {1113, 1115, 1122, 11240, 1131}, false},
      {2, {1118, 1120, 1122, 11240, 1131}, true},
  };
  sMoveCommand move;
  cBlockPage page(kMoveGroupsPage, [&](cPageEngine& rows) { move.Bind(rows); });
  RunBlockPage(page, kMoveGroupsPage, [&](HWND d) {
    for (const sCase& c : cases) {
      Choose(d, 1126, c.type);
      EXPECT_EQ(EnabledOf(d, governed), c.enabled) << c.type;
      EXPECT_EQ(IsShown(d, 1440), c.ratioShown) << c.type;
      EXPECT_EQ(IsShown(d, 1441), c.ratioShown) << c.type;
    }
    // The loop ends on type 2, so the ratio is showing. The unit in 1131 is still its first
    // choice, which counts 16 dots for each 1 entered: 16 / 160 = 0.10.
    SetEditText(d, 1122, "1");
    SetEditText(d, 1118, "160");
    EXPECT_EQ(ItemText(d, 1440), "距離(dot)÷速度　＝　0.10 (※分身は無視)");
    // The second unit takes the distance as dots, so 3 / -7 = -0.428... shows as -0.43, with the
    // sign kept.
    Choose(d, 1131, 1);
    SetEditText(d, 1122, "3");
    SetEditText(d, 1118, "-7");
    EXPECT_EQ(ItemText(d, 1440), "距離(dot)÷速度　＝　-0.43 (※分身は無視)") << "the dots as they stand, rounded";
    Click(d, 1001);
  });
}

// OK with speed and distance given is refused while the distance over the speed is
// nearer to 0 than 0.10; with the other types any speed passes.
TEST(CmdBlocks, OkRefusedWhileTheRatioIsTooSmall) {
  struct sCase {
    int type, unit;
    const char *distance, *speed;
    bool accepted;
  };
  // The first unit gives 16 dots for a distance of 1: 16 / 160 = 0.10 just passes, while 16 / 161
  // = 0.099 is refused, and a negative speed is judged by its size. In dots, 1 / 10 passes and 1 /
  // 11 does not. Speed 0 is refused at any distance given here, but only for type 2. The last row
  // would have a ratio of 0.005 and still passes, because its type is 1.
  const sCase cases[] = {
      {2, 0, "1", "160", true}, {2, 0, "1", "-160", true}, {2, 0, "1", "161", false}, {2, 0, "1", "-161", false},
      {2, 1, "1", "10", true},  {2, 1, "1", "11", false},  {2, 0, "1", "0", false},   {2, 1, "64", "0", false},
      {0, 0, "1", "0", true},   {1, 1, "1", "200", true},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(std::string(c.distance) + " / " + c.speed + " unit " + std::to_string(c.unit));
    sMoveCommand move;
    cBlockPage page(kMoveGroupsPage, [&](cPageEngine& rows) { move.Bind(rows); });
    // The callback takes any recorded box for a refusal, so one left from an earlier case would
    // make it press Cancel wrongly.
    ClearRecordedMessageBoxes();
    const int result = RunBlockPage(page, kMoveGroupsPage, [&](HWND d) {
      Choose(d, 1126, c.type);
      Choose(d, 1131, c.unit);
      SetEditText(d, 1122, c.distance);
      SetEditText(d, 1118, c.speed);
      Click(d, 1000);
      // A refusal's box keeps the page open: the person gives up.
      if (!GetRecordedMessageBoxes().empty()) Click(d, 1001);
    });
    // Copied before the record is cleared, because the checks below still need the text.
    const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
    ClearRecordedMessageBoxes();
    EXPECT_EQ(result, c.accepted ? IDOK : 0);
    ASSERT_EQ(boxes.size(), c.accepted ? 0u : 1u);
    if (!c.accepted) {
      EXPECT_EQ(boxes[0].text, kRatioRefusedText);
    }
    // 10 is the speed a new move starts with, so finding it after a refusal and Cancel shows that
    // nothing was written.
    EXPECT_EQ(move.cmd.m_spMove->m_nSpeed, c.accepted ? std::stoi(c.speed) : 10) << "stored only when accepted";
  }
}

TEST(CmdBlocks, InertiaAndNoMoveAnimationEnableTheirRows) {
  sMoveCommand move;
  move.cmd.m_nAnime = 1;
  cBlockPage page(kMoveGroupsPage, [&](cPageEngine& rows) { move.Bind(rows); });
  const std::vector<WORD> ids{1139, 1141, 1263};
  RunBlockPage(page, kMoveGroupsPage, [&](HWND d) {
    EXPECT_EQ(EnabledOf(d, ids), (std::vector<WORD>{}));
    Click(d, 1143);
    EXPECT_EQ(EnabledOf(d, ids), (std::vector<WORD>{1139, 1141}));
    Click(d, 1400);
    EXPECT_EQ(EnabledOf(d, ids), (std::vector<WORD>{1139, 1141, 1263}));
    // Above the row's upper bound: the 12.5 typed here is stored as 9.9.
    SetEditText(d, 1141, "12.5");
    Click(d, 1000);
  });
  EXPECT_DOUBLE_EQ(move.cmd.m_spMove->m_dTurnRate, 9.9);
  EXPECT_EQ(move.cmd.m_nAnime, 1) << "the animation kept while its combo was disabled";
}

TEST(CmdBlocks, DirectionOrTargetEnablesItsRows) {
  // Expected lists follow this order. With a target, X brings in 1135 and 1137 and Y brings in
  // 1388 and 1390; 1144 and 1145 join their axis only for target types 0 and 1. Direction 12
  // differs from direction 0 in leaving 1150 disabled.
  const std::vector<WORD> ids{1128, 1398, 1129, 1397, 1135, 1137, 1144, 1149, 1388, 1390, 1145, 1146, 1147, 1150};
  struct sCase {
    const char* name;
    int setType, direction, targetType;
    bool x, y;
    std::vector<WORD> enabled;
  };
  const sCase cases[] = {
      {"a direction", 0, 0, 0, true, true, {1128, 1398, 1150}},
      {"the input direction", 0, 12, 0, true, true, {1128, 1398}},
      {"a relative target, X only", 1, 0, 1, true, false, {1129, 1397, 1135, 1137, 1144, 1149, 1146, 1147, 1150}},
      {"a relative target, Y only", 1, 0, 0, false, true, {1129, 1397, 1149, 1388, 1390, 1145, 1146, 1147, 1150}},
      {"a screen target", 1, 0, 3, true, true, {1129, 1397, 1135, 1137, 1149, 1388, 1390, 1146, 1147, 1150}},
      {"an absolute target", 1, 0, 2, true, true, {1129, 1397, 1135, 1137, 1149, 1388, 1390, 1146, 1147, 1150}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    sMoveCommand move;
    cEdMove& m = *move.cmd.m_spMove;
    m.m_cSetType = static_cast<int8_t>(c.setType);
    m.m_cDirection = static_cast<int8_t>(c.direction);
    m.m_cTargetType = static_cast<int8_t>(c.targetType);
    m.m_bTargetX = c.x;
    m.m_bTargetY = c.y;
    // Both mirrors start set, so that a clearing by OK can be seen.
    m.m_bMirrorX = m.m_bMirrorY = 1;
    cBlockPage page(kMoveGroupsPage, [&](cPageEngine& rows) { move.Bind(rows); });
    RunBlockPage(page, kMoveGroupsPage, [&](HWND d) {
      EXPECT_EQ(EnabledOf(d, ids), c.enabled);
      // These stay enabled in every case, whichever side is chosen.
      for (WORD id : {1130, 1133, 1396, 1148, 1399}) EXPECT_TRUE(Enabled(d, id)) << id;
      // OK rather than Cancel, since the mirror flags are checked in the stored move.
      Click(d, 1000);
    });
    // Target types 2 and 3 take no mirroring, so OK resets both flags even though the person never
    // touched them.
    const bool cleared = c.setType == 1 && c.targetType >= 2;
    EXPECT_EQ(m.m_bMirrorX, cleared ? 0 : 1);
    EXPECT_EQ(m.m_bMirrorY, cleared ? 0 : 1);
  }
}

TEST(CmdBlocks, FormationSetsItsParametersAimAndTarget) {
  cEdShot shot;
  shot.m_cFormation = 2;
  // Beyond the range of formation 2, so the page opens showing 180 and not that formation's
  // default of 30.
  shot.m_nFormParam[0] = 200;
  cBlockPage page(kFormationPage, [&](cPageEngine& rows) { BindFormationRows(rows, shot); });
  struct sCase {
    int formation;
    std::string label;
    std::vector<std::string> params;  // what the edits show, "" when disabled
    int aim;                          // -1 free, else forced
    bool shiftByAngle, target;
  };
  // Choosing a formation replaces the parameters with its own defaults. Formation 2 comes last
  // because it is the one stored at the start: returning to it must give 30, not the earlier 180.
  const sCase cases[] = {
      {0, "間隔(hbl)", {"0", "", ""}, -1, true, false},  {1, "間隔(hbl)", {"0", "", ""}, -1, false, false},
      {3, "間隔(hbl)", {"0", "1", "0"}, 1, false, true}, {4, "", {"", "", ""}, 0, false, false},
      {5, "距離(hbl)", {"6", "", ""}, 1, false, true},   {2, "角度", {"30", "", ""}, -1, true, false},
  };
  RunBlockPage(page, kFormationPage, [&](HWND d) {
    EXPECT_EQ(ItemText(d, 1151), "角度");
    EXPECT_EQ(ItemText(d, 1041), "180") << "opening keeps the stored value, clamped";
    for (const sCase& c : cases) {
      SCOPED_TRACE(c.formation);
      Choose(d, 12641, c.formation);
      // Formation 4 has no parameters, so its label is left unchecked.
      if (!c.label.empty()) {
        EXPECT_EQ(ItemText(d, 1151), c.label);
      }
      const WORD params[] = {1041, 1042, 1043};
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Enabled(d, params[k]), !c.params[k].empty()) << k;
        if (!c.params[k].empty()) {
          EXPECT_EQ(ItemText(d, params[k]), c.params[k]) << k;
        }
      }
      EXPECT_EQ(Enabled(d, 1063), c.aim < 0);
      // The check box has a fixed state only when the formation forces it; a free one keeps
      // whatever it had, so only its enabling is checked.
      if (c.aim >= 0) {
        EXPECT_EQ(CheckOf(d, 1063), c.aim);
      }
      EXPECT_EQ(Enabled(d, 1062), c.shiftByAngle);
      EXPECT_EQ(Enabled(d, 1136), c.target);
    }
    Click(d, 1000);
  });
  // The default filled in by the last choice is stored like a typed value, replacing the 200.
  EXPECT_EQ(shot.m_nFormParam[0], 30);
}

}  // namespace

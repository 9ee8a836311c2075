// The wait and movement pages (kinds 1-8), opened as the flow page's command list opens
// them (through the command dialog): a new command's defaults, the rows each setting type
// enables, every binding's round trip, the ratio refused on OK, the summary after OK, a
// combo box whose list is shorter than the stored value, and a movement command read
// without its movement parameters. Binding faults fail the tests.
#include "editor/flows/cmd_move_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "resources/editor_flows_ids.h"
#include "support/combo_widths.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_move_pages_test {
namespace {

using cmd_page_fixture::CmdField;
using cmd_page_fixture::EnabledOf;
using cmd_page_fixture::IsShown;
using cmd_page_fixture::Join;
using cmd_page_fixture::MoveField;
using namespace page_bindings;

struct sPage {
  int kind;
  WORD dialog;
};
const sPage kPages[] = {
    {cmdWait, IDD_CMD_WAIT},
    {cmdStraightMove, IDD_CMD_STRAIGHT_MOVE},
    {cmdGroundTurnMove, IDD_CMD_GROUND_TURN_MOVE},
    {cmdCircleMove, IDD_CMD_CIRCLE_MOVE},
    {cmdChargeMove, IDD_CMD_CHARGE_MOVE},
    {cmdHomingMove, IDD_CMD_HOMING_MOVE},
    {cmdOffScreenAvoidMove, IDD_CMD_OFF_SCREEN_AVOID_MOVE},
    {cmdDisableMove, IDD_CMD_DISABLE_MOVE},
};
WORD DialogOf(int kind) {
  for (const sPage& p : kPages) {
    if (p.kind == kind) return p.dialog;
  }
  return 0;
}

class CmdMovePages : public cmd_page_fixture::CmdPageTest {
 public:
  void SetUp() override {
    CmdPageTest::SetUp();
    // The animations: entry 0 is none, the others are offered by number and name.
    g_Database.m_vAnime.Reset(3);
    g_Database.m_vAnime[1].m_strName = "歩行アニメーション";
    g_Database.m_vAnime[2].m_strName = "ジャンプ";
  }

  // Opens the command as the command list does; the hands work on the kind's page and
  // end it. No other dialog opens. The dialog's result.
  int Open(cEdCommand& cmd, bool isNew, int kind, const std::function<void(HWND)>& hands) {
    const int result = OpenCommand(cmd, isNew, kind, DialogOf(kind), hands);
    const std::vector<int> seen =
        isNew ? std::vector<int>{IDD_CMD_EDIT, DialogOf(kind)} : std::vector<int>{DialogOf(kind)};
    EXPECT_EQ(person.seen, seen) << "kind " << kind;
    return result;
  }
  // An existing command of the kind with its movement parameters.
  static cEdCommand Existing(int kind) {
    cEdCommand cmd;
    cmd.SetDefault();
    cmd.m_cKind = static_cast<int8_t>(kind);
    cmd.m_nTime = 1;
    NewEdMove(cmd.m_spMove);
    return cmd;
  }
};

// The first group box's title in the template ("" without one).
std::string FirstGroupTitle(WORD dialog) {
  const UiDialogTemplate* t = UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(dialog));
  for (WORD i = 0; t && i < t->itemCount; ++i) {
    const UiDialogItem& item = t->items[i];
    if (std::string(item.className) == "Button" && (item.style & BS_TYPEMASK) == BS_GROUPBOX) return item.text;
  }
  return "";
}

// A new command opens on its kind's page, captioned with the kind's name, with the kind's
// defaults, written before its rows bind: they stay after Cancel, fresh movement
// parameters replacing any the command held (the list then drops the new command).
TEST_F(CmdMovePages, ANewCommandOpensWithItsKindsDefaults) {
  struct sCase {
    int kind;
    std::vector<std::pair<WORD, std::string>> shown;  // control, its text
    std::vector<WORD> disabled;
  };
  const sCase cases[] = {
      {cmdWait, {{1113, "1"}, {1115, "0"}}, {}},
      {cmdStraightMove,
       {{1113, "1"}, {1126, "時間と速度を指定"}, {1118, "10"}, {1139, "200"}, {1141, "1.0"}, {1263, "なし"}},
       {1122, 1139, 1263}},
      {cmdGroundTurnMove, {{1113, "1"}, {1118, "10"}, {1139, "200"}}, {1122, 1139, 1263}},
      {cmdCircleMove,
       {{1113, "1"},
        {1126, "速度を指定"},
        {1118, "20"},
        {1382, "0"},
        {1124, "360"},
        {1183, "6"},
        {1264, "右回り"},
        {1263, "なし"}},
       {1113, 1115, 1263}},
      {cmdChargeMove, {{1113, "1"}, {1118, "10"}, {1139, "200"}}, {1122, 1139, 1263}},
      {cmdHomingMove, {{1113, "1"}, {1118, "10"}, {1139, "200"}, {1169, "0"}}, {1122, 1139, 1263}},
      {cmdOffScreenAvoidMove, {{1113, "1"}, {1118, "10"}, {1139, "200"}, {1128, "前"}}, {1122, 1139, 1263}},
      {cmdDisableMove, {{1113, "1"}}, {}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // What a command held before it got its kind.
    cEdCommand cmd;
    cmd.SetDefault();
    cmd.m_nTime = 77;
    NewEdMove(cmd.m_spMove);
    cmd.m_spMove->m_nSpeed = -5;
    cmd.m_spMove->m_nRadius = 3;
    const WORD dialog = DialogOf(c.kind);
    EXPECT_EQ(Open(cmd, true, c.kind,
                   [&](HWND d) {
                     char caption[64] = {};
                     GetWindowTextA(d, caption, sizeof caption);
                     EXPECT_STREQ(caption, g_FlowCommandKind[c.kind].m_strName.c_str());
                     for (const auto& [id, text] : c.shown) EXPECT_EQ(ItemText(d, id), text) << id;
                     for (WORD id : c.disabled) EXPECT_FALSE(Enabled(d, id)) << id;
                     EXPECT_EQ(ComboWidthFaults(d, dialog), std::vector<std::string>{});
                     UiModalPress(d, 1001);
                   }),
              0);
    EXPECT_EQ(cmd.m_cKind, c.kind);
    EXPECT_EQ(cmd.m_nTime, 1);
    if (c.kind == cmdWait) continue;
    // The kind's movement defaults over a fresh record.
    cEdMove want;
    if (c.kind == cmdCircleMove) {
      want.m_cSpecType = 1;
      want.m_nSpeed = 20;
      want.m_nDistance = 360;
      want.m_nRadius = 6;
    } else if (c.kind != cmdDisableMove) {
      want.m_nMaxSpeed = 200;
    }
    ASSERT_TRUE(cmd.m_spMove);
    EXPECT_TRUE(*cmd.m_spMove == want);
  }
  // The time, speed and distance group says "速さ" on the ground movement's page alone.
  for (const sPage& page : kPages) {
    const bool group = page.kind != cmdWait && page.kind != cmdDisableMove;
    const char* title = page.kind == cmdGroundTurnMove ? "時間・速さ・距離" : "時間・速度・距離";
    EXPECT_EQ(FirstGroupTitle(page.dialog), group ? title : "") << page.kind;
  }
}

// The setting type of the time, speed and distance enables what it gives: on the five
// pages that have it the ratio shows with speed and distance; the circle page gives the
// time or the angle step. The pages without a direction rule keep their direction rows
// enabled, and the animation follows its box.
TEST_F(CmdMovePages, TheSettingTypeEnablesWhatItGives) {
  const std::vector<WORD> governed{1113, 1115, 1118, 1120, 1122, 11240, 1131};
  struct sType {
    int item;
    std::vector<WORD> enabled;
    bool ratio;
  };
  const sType types[] = {
      {0, {1113, 1115, 1118, 1120}, false},
      {1, {1113, 1115, 1122, 11240, 1131}, false},
      {2, {1118, 1120, 1122, 11240, 1131}, true},
  };
  struct sDirection {
    int kind;
    std::vector<WORD> ids;
  };
  const sDirection directions[] = {
      {cmdGroundTurnMove, {}},
      {cmdStraightMove, {1127, 1128, 1130, 1133, 1396, 1148, 1399}},
      {cmdChargeMove, {1135, 1137, 1144, 1388, 1390, 1145, 1130, 1133, 1150, 1146, 1148, 1399}},
      {cmdHomingMove, {1169, 1171, 1135, 1137, 1144, 1388, 1390, 1145, 1147, 1146, 1148, 1399}},
      {cmdOffScreenAvoidMove, {1128, 1399}},
  };
  for (const sDirection& page : directions) {
    SCOPED_TRACE(page.kind);
    cEdCommand cmd = Existing(page.kind);
    Open(cmd, false, page.kind, [&](HWND d) {
      for (const sType& t : types) {
        Choose(d, 1126, t.item);
        EXPECT_EQ(EnabledOf(d, governed), t.enabled) << t.item;
        EXPECT_EQ(IsShown(d, 1440), t.ratio) << t.item;
        EXPECT_EQ(IsShown(d, 1441), t.ratio) << t.item;
        EXPECT_EQ(EnabledOf(d, page.ids), page.ids) << t.item;
      }
      // 1 hbl (the fresh record's 0 shown within the range) over the speed 10.
      EXPECT_EQ(ItemText(d, 1440), "距離(dot)÷速度　＝　1.60 (※分身は無視)");
      char anime[64] = {};
      SendDlgItemMessageA(d, 1263, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(anime));
      EXPECT_STREQ(anime, "02 ジャンプ");
      Click(d, 1143);
      Click(d, 1400);
      EXPECT_EQ(EnabledOf(d, {1139, 1141, 1263}), (std::vector<WORD>{1139, 1141, 1263}));
      UiModalPress(d, 1001);
    });
  }
  SCOPED_TRACE("circle");
  cEdCommand circle = Existing(cmdCircleMove);
  Open(circle, false, cmdCircleMove, [](HWND d) {
    const std::vector<WORD> ids{1113, 1115, 1118, 1120, 1263};
    Choose(d, 1126, 0);
    EXPECT_EQ(EnabledOf(d, ids), (std::vector<WORD>{1113, 1115}));
    Click(d, 1400);
    Choose(d, 1126, 1);
    EXPECT_EQ(EnabledOf(d, ids), (std::vector<WORD>{1118, 1120, 1263}));
    UiModalPress(d, 1001);
  });
}

// ---- Every binding's round trip

// An existing command of the kind edited on its page, closed with OK.
Session SessionOf(CmdMovePages& test, cEdCommand& cmd, int kind) {
  return [&test, &cmd, kind](const std::function<void(HWND)>& work) {
    EXPECT_EQ(test.Open(cmd, false, kind,
                        [&work](HWND d) {
                          work(d);
                          UiModalPress(d, 1000);
                        }),
              IDOK);
  };
}

std::vector<Row> TimeRows(cEdCommand& cmd) {
  return {Check(1117, "m_cParallel", CmdField(cmd, &cEdCommand::m_cParallel)),
          Number(1113, "m_nTime", CmdField(cmd, &cEdCommand::m_nTime), 1, 9999).Spin(1114),
          Number(1115, "m_nTimePerClone", CmdField(cmd, &cEdCommand::m_nTimePerClone), -500, 500).Spin(1116)};
}

// The time, speed and distance (not with speed and distance, whose ratio the rounds'
// values may make too small), the inertia and the animation.
std::vector<Row> SpeedRows(cEdCommand& cmd) {
  std::vector<Row> rows = TimeRows(cmd);
  const std::vector<Row> more = {
      Combo(1126, "m_cSpecType", MoveField(cmd, &cEdMove::m_cSpecType), 0, 2).Values(0, 1),
      Number(1118, "m_nSpeed", MoveField(cmd, &cEdMove::m_nSpeed), -200, 200).Spin(1119),
      Number(1120, "m_nSpeedPerClone", MoveField(cmd, &cEdMove::m_nSpeedPerClone), -200, 200).Spin(1121),
      Number(1122, "m_nDistance", MoveField(cmd, &cEdMove::m_nDistance), 1, 64).Spin(1123),
      Number(11240, "m_nDistancePerClone", MoveField(cmd, &cEdMove::m_nDistancePerClone), -40, 40).Spin(11270),
      Combo(1131, "m_cDistanceUnit", MoveField(cmd, &cEdMove::m_cDistanceUnit), 0, 1),
      Check(1143, "m_bInertia", MoveField(cmd, &cEdMove::m_bInertia)),
      Number(1139, "m_nMaxSpeed", MoveField(cmd, &cEdMove::m_nMaxSpeed), 0, 200).Spin(1140),
      Decimal(1141, "m_dTurnRate", MoveField(cmd, &cEdMove::m_dTurnRate), 0, 99, 10).Spin(1142),
      Check(1400, "m_bNoMoveAnime", MoveField(cmd, &cEdMove::m_bNoMoveAnime)),
      Combo(1263, "m_nAnime", CmdField(cmd, &cEdCommand::m_nAnime), 0, 2),
  };
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// The target's offset, as the straight, charge and homing pages bind it.
std::vector<Row> ShiftRows(cEdCommand& cmd) {
  return {
      Number(1135, "m_nTargetX", MoveField(cmd, &cEdMove::m_nTargetX), -640, 640).Spin(1136),
      Number(1137, "m_nTargetXDot", MoveField(cmd, &cEdMove::m_nTargetXDot), -640, 640).Spin(1138),
      Check(1144, "m_bMirrorX", MoveField(cmd, &cEdMove::m_bMirrorX)),
      Number(1388, "m_nTargetY", MoveField(cmd, &cEdMove::m_nTargetY), -640, 640).Spin(1389),
      Number(1390, "m_nTargetYDot", MoveField(cmd, &cEdMove::m_nTargetYDot), -640, 640).Spin(1391),
      Check(1145, "m_bMirrorY", MoveField(cmd, &cEdMove::m_bMirrorY)),
  };
}

// The angle with its clone factor and the mirrored rotation (straight and charge pages).
std::vector<Row> AngleRows(cEdCommand& cmd) {
  return {
      Number(1130, "m_nAngle", MoveField(cmd, &cEdMove::m_nAngle), -7200, 7200).Spin(1132),
      Number(1133, "m_nAnglePerClone", MoveField(cmd, &cEdMove::m_nAnglePerClone), -7200, 7200).Spin(1134),
      Check(1150, "m_bMirrorTurn", MoveField(cmd, &cEdMove::m_bMirrorTurn)),
  };
}

// The flags that keep the movement off an axis and the character's facing as it is; the
// straight page has its own box for the horizontal axis.
std::vector<Row> AxisRows(cEdCommand& cmd, WORD noMoveX = 1146) {
  return {
      Check(noMoveX, "m_bNoMoveX", MoveField(cmd, &cEdMove::m_bNoMoveX)),
      Check(1148, "m_bNoMoveY", MoveField(cmd, &cEdMove::m_bNoMoveY)),
      Check(1399, "m_bKeepDirection", MoveField(cmd, &cEdMove::m_bKeepDirection)),
  };
}

TEST_F(CmdMovePages, EveryBindingOfTheWaitAndDisablePagesRoundTrips) {
  for (int kind : {cmdWait, cmdDisableMove}) {
    SCOPED_TRACE(kind);
    cEdCommand cmd = Existing(kind);
    CheckBindings(SessionOf(*this, cmd, kind), TimeRows(cmd));
  }
}

TEST_F(CmdMovePages, EveryBindingOfTheStraightMovePageRoundTrips) {
  cEdCommand cmd = Existing(cmdStraightMove);
  // A target type measured from the stage or the screen would clear the mirror boxes.
  CheckBindings(SessionOf(*this, cmd, cmdStraightMove),
                Join({SpeedRows(cmd),
                      {
                          Combo(1127, "m_cSetType", MoveField(cmd, &cEdMove::m_cSetType), 0, 1),
                          Combo(1128, "m_cDirection", MoveField(cmd, &cEdMove::m_cDirection), 0, 12),
                          Check(1398, "m_bReverseOnTurn", MoveField(cmd, &cEdMove::m_bReverseOnTurn)),
                          Combo(1129, "m_cTargetType", MoveField(cmd, &cEdMove::m_cTargetType), 0, 3).Values(0, 1),
                          Check(1397, "m_bTargetX", MoveField(cmd, &cEdMove::m_bTargetX)),
                          Check(1149, "m_bTargetY", MoveField(cmd, &cEdMove::m_bTargetY)),
                          Check(1146, "m_bUntilTarget", MoveField(cmd, &cEdMove::m_bUntilTarget)),
                          Check(1147, "m_bNoJitter", MoveField(cmd, &cEdMove::m_bNoJitter)),
                      },
                      ShiftRows(cmd),
                      AngleRows(cmd),
                      AxisRows(cmd, 1396)}));
}

TEST_F(CmdMovePages, EveryBindingOfTheGroundTurnChargeHomingAndAvoidPagesRoundTrips) {
  struct sCase {
    int kind;
    std::function<std::vector<Row>(cEdCommand& cmd)> rows;  // beside the speed rows
  };
  const sCase cases[] = {
      {cmdGroundTurnMove, [](cEdCommand&) { return std::vector<Row>{}; }},
      {cmdChargeMove,
       [](cEdCommand& cmd) {
         return Join({ShiftRows(cmd), AngleRows(cmd), AxisRows(cmd)});
       }},
      {cmdHomingMove,
       [](cEdCommand& cmd) {
         return Join(
             {{
                  Number(1169, "m_nRadius", MoveField(cmd, &cEdMove::m_nRadius), 0, 10).Spin(1170),
                  Number(1171, "m_nRadiusPerClone", MoveField(cmd, &cEdMove::m_nRadiusPerClone), 0, 10).Spin(1172),
                  Check(1147, "m_bNoJitter", MoveField(cmd, &cEdMove::m_bNoJitter)),
              },
              ShiftRows(cmd),
              AxisRows(cmd)});
       }},
      {cmdOffScreenAvoidMove,
       [](cEdCommand& cmd) {
         return std::vector<Row>{
             Combo(1128, "m_cDirection", MoveField(cmd, &cEdMove::m_cDirection), 0, 12),
             Check(1399, "m_bKeepDirection", MoveField(cmd, &cEdMove::m_bKeepDirection)),
         };
       }},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.kind);
    cEdCommand cmd = Existing(c.kind);
    CheckBindings(SessionOf(*this, cmd, c.kind), Join({SpeedRows(cmd), c.rows(cmd)}));
  }
}

TEST_F(CmdMovePages, EveryBindingOfTheCirclePageRoundTrips) {
  cEdCommand cmd = Existing(cmdCircleMove);
  CheckBindings(
      SessionOf(*this, cmd, cmdCircleMove),
      Join({TimeRows(cmd),
            {
                Combo(1264, "m_cDirection", MoveField(cmd, &cEdMove::m_cDirection), 0, 3),
                Check(1144, "m_bMirrorX", MoveField(cmd, &cEdMove::m_bMirrorX)),
                Check(1145, "m_bMirrorY", MoveField(cmd, &cEdMove::m_bMirrorY)),
                Combo(1126, "m_cSpecType", MoveField(cmd, &cEdMove::m_cSpecType), 0, 1),
                Number(1118, "m_nSpeed", MoveField(cmd, &cEdMove::m_nSpeed), -180, 180).Spin(1119),
                Number(1120, "m_nSpeedPerClone", MoveField(cmd, &cEdMove::m_nSpeedPerClone), -180, 180).Spin(1121),
                Number(1382, "m_nAngle", MoveField(cmd, &cEdMove::m_nAngle), -7200, 7200).Spin(1383),
                Number(1384, "m_nAnglePerClone", MoveField(cmd, &cEdMove::m_nAnglePerClone), -7200, 7200).Spin(1385),
                Number(1124, "m_nDistance", MoveField(cmd, &cEdMove::m_nDistance), -7200, 7200).Spin(1125),
                Number(11241, "m_nDistancePerClone", MoveField(cmd, &cEdMove::m_nDistancePerClone), -7200, 7200)
                    .Spin(11271),
                Number(1183, "m_nRadius", MoveField(cmd, &cEdMove::m_nRadius), 0, 20).Spin(1184),
                Number(1386, "m_nRadiusPerClone", MoveField(cmd, &cEdMove::m_nRadiusPerClone), -20, 20).Spin(1387),
                Check(1400, "m_bNoMoveAnime", MoveField(cmd, &cEdMove::m_bNoMoveAnime)),
                Combo(1263, "m_nAnime", CmdField(cmd, &cEdCommand::m_nAnime), 0, 2),
            },
            AxisRows(cmd)}));
}

// ---- OK

// With speed and distance OK is refused, the page staying open and the command as it
// was, while the distance over the speed is nearer to 0 than 0.10; with the time and the
// speed any speed passes.
TEST_F(CmdMovePages, OkIsRefusedWhileTheDistanceOverTheSpeedIsTooSmall) {
  struct sCase {
    int type, unit;
    const char *distance, *speed;
    bool accepted;
  };
  const sCase cases[] = {
      {2, 0, "1", "160", true}, {2, 0, "1", "-160", true}, {2, 0, "1", "161", false}, {2, 1, "1", "10", true},
      {2, 1, "1", "11", false}, {2, 0, "1", "0", false},   {0, 0, "1", "0", true},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(std::string(c.distance) + (c.unit ? " dot / " : " hbl / ") + c.speed + " type " +
                 std::to_string(c.type));
    cEdCommand cmd = Existing(cmdStraightMove);
    const cEdCommand before = cmd;
    ClearRecordedMessageBoxes();
    const int result = Open(cmd, false, cmdStraightMove, [&](HWND d) {
      Choose(d, 1126, c.type);
      Choose(d, 1131, c.unit);
      SetEditText(d, 1122, c.distance);
      SetEditText(d, 1118, c.speed);
      UiModalPress(d, 1000);
      if (c.accepted) return;
      EXPECT_TRUE(IsWindowVisible(d)) << "the page stays open";
      EXPECT_EQ(ItemText(d, 1118), c.speed);
      UiModalPress(d, 1001);
    });
    const std::vector<RecordedMessageBox> boxes = GetRecordedMessageBoxes();
    EXPECT_EQ(result, c.accepted ? IDOK : 0);
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(cmd.m_spMove->m_nSpeed, std::stoi(c.speed));
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "「距離÷速度」を0.10以上、または-0.10以下にして下さい！");
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_TRUE(cmd == before);
  }
}

// After OK the command list's summary of the command shows what the page stored.
TEST_F(CmdMovePages, TheSummaryAfterOkShowsWhatThePageStored) {
  ExpectRowsAfterOk(kPages,
                    {
                        {cmdWait,
                         [](HWND d) {
                           Click(d, 1117);
                           SetEditText(d, 1113, "30");
                         },
                         "P-30 ◆ ウエイト ◆"},
                        {cmdStraightMove,
                         [](HWND d) {
                           Choose(d, 1126, 2);
                           SetEditText(d, 1122, "4");
                         },
                         "10.7? ◆ 直線移動 ◆ 前 速10 距4"},
                        {cmdGroundTurnMove,
                         [](HWND d) {
                           Choose(d, 1126, 1);
                           SetEditText(d, 1113, "30");
                           Choose(d, 1131, 1);
                           SetEditText(d, 1122, "64");
                         },
                         "30 ◆ 地上折り返し移動 ◆ 時30 距64dot"},
                        {cmdCircleMove,
                         [](HWND d) {
                           Choose(d, 1126, 0);
                           SetEditText(d, 1113, "25");
                           SetEditText(d, 1382, "-90");
                         },
                         "25 ◆ 円移動 ◆ 時25 角-90～360"},
                        {cmdChargeMove, [](HWND d) { SetEditText(d, 1118, "-30"); }, "1 ◆ 突撃移動 ◆ 時1 速-30"},
                        {cmdHomingMove, [](HWND d) { SetEditText(d, 1113, "12"); }, "12 ◆ 誘導移動 ◆ 時12 速10"},
                        {cmdOffScreenAvoidMove, [](HWND d) { Choose(d, 1128, 3); }, "1 ◆ 画面外回避移動 ◆ 右 時1 速10"},
                        {cmdDisableMove, [](HWND d) { SetEditText(d, 1113, "40"); }, "40 ◆ 移動の無効化 ◆"},
                    });
}

// A command made on its page, opened again and OK'd untouched, stays as it was.
TEST_F(CmdMovePages, ACommandOkdUntouchedStaysAsItWas) {
  for (const sPage& page : kPages) {
    SCOPED_TRACE(page.kind);
    cEdCommand cmd;
    cmd.SetDefault();
    EXPECT_EQ(Open(cmd, true, page.kind,
                   [](HWND d) {
                     SetEditText(d, 1113, "23");
                     SetEditText(d, 1115, "-4");
                     UiModalPress(d, 1000);
                   }),
              IDOK);
    const cEdCommand made = cmd;
    EXPECT_EQ(Open(cmd, false, page.kind, [](HWND d) { UiModalPress(d, 1000); }), IDOK);
    EXPECT_TRUE(cmd == made);
  }
}

// A combo box whose list has no item for the stored value shows none and keeps the value
// on OK: the animation of a list shortened since, a direction or rotation a damaged
// record holds.
TEST_F(CmdMovePages, AComboWithoutAnItemForTheStoredValueKeepsItOnOk) {
  struct sCase {
    int kind;
    WORD combo;
    std::function<void(cEdCommand&, int value)> set;
    std::function<int(const cEdCommand&)> get;
  };
  auto setAnime = [](cEdCommand& c, int v) {
    c.m_spMove->m_bNoMoveAnime = 1;
    c.m_nAnime = static_cast<int16_t>(v);
  };
  auto getAnime = [](const cEdCommand& c) { return static_cast<int>(c.m_nAnime); };
  auto setDirection = [](cEdCommand& c, int v) { c.m_spMove->m_cDirection = static_cast<int8_t>(v); };
  auto getDirection = [](const cEdCommand& c) { return static_cast<int>(c.m_spMove->m_cDirection); };
  const sCase cases[] = {
      {cmdStraightMove, 1263, setAnime, getAnime},
      {cmdCircleMove, 1263, setAnime, getAnime},
      {cmdOffScreenAvoidMove, 1128, setDirection, getDirection},
      {cmdCircleMove, 1264, setDirection, getDirection},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.combo);
    cEdCommand cmd = Existing(c.kind);
    c.set(cmd, 20);
    EXPECT_EQ(Open(cmd, false, c.kind,
                   [&c](HWND d) {
                     EXPECT_EQ(SendDlgItemMessageA(d, c.combo, CB_GETCURSEL, 0, 0), CB_ERR);
                     SetEditText(d, 1113, "5");
                     UiModalPress(d, 1000);
                   }),
              IDOK);
    EXPECT_EQ(cmd.m_nTime, 5);
    EXPECT_EQ(c.get(cmd), 20);
  }
}

// A movement command read without its movement parameters (a damaged file) opens on fresh
// ones: Cancel leaves the command without, OK gives it those the page shows.
TEST_F(CmdMovePages, AMovementCommandWithoutItsParametersGetsThemOnlyOnOk) {
  for (int kind :
       {cmdStraightMove, cmdGroundTurnMove, cmdCircleMove, cmdChargeMove, cmdHomingMove, cmdOffScreenAvoidMove}) {
    SCOPED_TRACE(kind);
    for (bool ok : {false, true}) {
      cEdCommand cmd = Existing(kind);
      cmd.m_spMove.reset();
      EXPECT_EQ(Open(cmd, false, kind,
                     [ok](HWND d) {
                       EXPECT_EQ(ItemText(d, 1118), "10");
                       SetEditText(d, 1118, "-7");
                       UiModalPress(d, ok ? 1000 : 1001);
                     }),
                ok ? IDOK : 0);
      if (!ok) {
        EXPECT_FALSE(cmd.m_spMove);
        continue;
      }
      ASSERT_TRUE(cmd.m_spMove);
      cEdMove want;
      want.m_nSpeed = -7;
      // The distance edit (1..64 hbl) shows a fresh record's 0 as 1; the circle's end
      // angle takes 0.
      if (kind != cmdCircleMove) want.m_nDistance = 1;
      EXPECT_TRUE(*cmd.m_spMove == want);
    }
  }
}

}  // namespace
}  // namespace cmd_move_pages_test

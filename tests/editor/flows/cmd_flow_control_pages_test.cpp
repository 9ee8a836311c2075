// The flow control, stage clear, game wait, message, warp and target pages (kinds 16-21)
// opened as the command list opens them: a new command's defaults, every binding's round
// trip, what each page enables as its controls change, the message's pause and parallel
// flag, its text's limits, the variables renamed from it, an unchanged OK, and the summary
// text of what OK stored. An item's effect command (kinds 2-6) runs on the pages of kinds
// 17-21.
#include "editor/flows/cmd_flow_control_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/paths/paths.h"
#include "data/system/gvalinfo.h"
#include "resources/editor_flows_ids.h"
#include "resources/editor_services_ids.h"
#include "support/combo_widths.h"
#include "support/named_records.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_flow_control_pages_test {
namespace {

using cmd_page_fixture::CheckOf;
using cmd_page_fixture::EnabledOf;
using cmd_page_fixture::ItemsOf;
using cmd_page_fixture::MoveField;
using cmd_page_fixture::RunDirectly;
using cmd_page_fixture::ValuesOf;

// The kinds' pages: the control of value 0, what a new command holds, and the page made
// directly, as an item's effect list makes it.
struct sKindPage {
  int kind;
  WORD dialog;
  WORD first;
  std::vector<int32_t> defaults;
  int parallel;
  int (*run)(WORD dialog, const CMDEDITCTX& context, cWndList* windows);
};
const sKindPage kPages[] = {
    {cmdFlowControl, IDD_CMD_FLOW_CONTROL, 1178, {0, 0, 0}, 1, &RunDirectly<cCmdFlowControlPage>},
    {cmdStageClear, IDD_CMD_STAGE_CLEAR, 1313, {0, 1, 0, 0, 0, 0, 0, 0, 1}, 0, &RunDirectly<cCmdStageClearPage>},
    {cmdGameWait, IDD_CMD_GAME_WAIT, 1113, {20}, 0, &RunDirectly<cCmdGameWaitPage>},
    {cmdMessage,
     IDD_CMD_MESSAGE,
     1232,
     {0, 0, 0, 0, 0, 1, 0, 30, 1, 0, 0, 0, 0, 0, 1, 0, 1},
     0,
     &RunDirectly<cCmdMessagePage>},
    {cmdWarp, IDD_CMD_WARP, 1127, {}, 1, &RunDirectly<cCmdWarpPage>},
    {cmdSetTarget, IDD_CMD_SET_TARGET, 1390, {0, 0, 0, 0, 1, 0, 1, 0, 0, 0}, 1, &RunDirectly<cCmdSetTargetPage>},
};

const sKindPage& PageOf(int kind) { return cmd_page_fixture::PageOfKind(kPages, kind); }

class CmdFlowControlPagesTest : public cmd_page_fixture::CmdPageTest {
 public:
  void SetUp() override {
    CmdPageTest::SetUp();
    g_GValInfo = Named<cValInfo>({"", "hp", "gold", "keys"});
    g_Stage.m_vStageVal = Named<cValInfo>({"", "door", "boss"});
  }

  // A new command of the kind, chosen on the command dialog; act works in its page.
  int OpenNew(int kind, const std::function<void(HWND)>& act) {
    return CmdPageTest::OpenNew(kind, PageOf(kind).dialog, act);
  }
};

TEST_F(CmdFlowControlPagesTest, ANewCommandRunsAtOnceWithItsKindsDefaults) {
  for (const sKindPage& page : kPages) {
    SCOPED_TRACE(page.kind);
    EXPECT_EQ(OpenNew(page.kind,
                      [&page](HWND d) {
                        EXPECT_EQ(ComboWidthFaults(d, page.dialog), std::vector<std::string>{});
                        UiModalPress(d, 1000);
                      }),
              IDOK);
    ExpectNewCommand(page.dialog, page.defaults, page.parallel);
    EXPECT_EQ(cmd.m_spMove != nullptr, page.kind == cmdWarp);
    // Cancel on the command as it is stored now changes nothing.
    cmd.m_nTime = 7;
    cmd.m_cParallel = static_cast<BYTE>(1 - page.parallel);
    ExpectCancelKeepsCommand(page.dialog);
  }
  // A new warp: by direction and distance, forwards 2 hbl, never mirrored.
  ASSERT_TRUE(OpenNew(cmdWarp, [](HWND d) { UiModalPress(d, 1000); }) == IDOK && cmd.m_spMove);
  cEdMove fresh;
  fresh.m_nDistance = 2;
  fresh.m_bMirrorX = 0;
  EXPECT_TRUE(*cmd.m_spMove == fresh);
}

// An item's effect commands of kinds 2-6 have the same values, counted by the item table,
// and the same pages: a new one takes the same defaults, a stored one shows and stores its
// values.
TEST_F(CmdFlowControlPagesTest, AnItemsEffectCommandRunsOnTheSamePage) {
  for (const sKindPage& page : kPages) {
    if (page.kind == cmdFlowControl) continue;
    SCOPED_TRACE(page.kind);
    const int itemKind = page.kind - kItemKindOffset;
    for (bool isNew : {true, false}) {
      Stored(itemKind, isNew ? std::vector<int32_t>{} : std::vector<int32_t>{2, 1, 1}, 1);
      if (page.kind == cmdWarp && !isNew) {
        NewEdMove(cmd.m_spMove);
        cmd.m_spMove->m_cSetType = 2;
      }
      std::string shown;
      ASSERT_TRUE(RanAsItemEffect(page, isNew, [&](HWND d) {
        shown = page.kind == cmdGameWait ? ItemText(d, page.first)
                                         : std::to_string(SendDlgItemMessageA(d, page.first, CB_GETCURSEL, 0, 0));
        UiModalPress(d, 1000);
      }));
      if (isNew) {
        EXPECT_EQ(ValuesOf(cmd), page.defaults);
        EXPECT_EQ(cmd.m_cParallel, page.parallel);
      } else {
        EXPECT_EQ(shown, "2");
        if (page.kind != cmdWarp) {
          EXPECT_EQ(cmd.m_vValue[0], 2);
        }
      }
      if (page.kind == cmdWarp) {
        ASSERT_TRUE(cmd.m_spMove);
        EXPECT_EQ(cmd.m_spMove->m_nDistance, isNew ? 2 : 0);
      }
    }
  }
}

using namespace page_bindings;

// Every control of each page shows and stores its own value, clamped to its range.
TEST_F(CmdFlowControlPagesTest, EveryBindingRoundTrips) {
  auto move = [this](auto member) { return MoveField(cmd, member); };
  struct sCase {
    int kind;
    std::vector<Row> rows;
  };
  const sCase cases[] = {
      {cmdFlowControl,
       {
           Combo(1178, "operation", Value(0), 0, 5),
           Combo(11175, "flows", Value(1), 0, 2),
           Combo(1096, "flow ID", Value(2), 0, 26),
       }},
      {cmdStageClear,
       {
           Combo(1313, "where play goes on", Value(0), 0, 2),
           Number(1314, "stage", Value(1), 1, 99).Spin(1315),
           Check(1438, "force the start", Value(5)),
           Number(1320, "start x", Value(6), 0, 999).Spin(1321),
           Number(1322, "start y", Value(7), 0, 999).Spin(1323),
           Combo(1324, "facing", Value(8), 0, 2),
           Check(1437, "move on the map", Value(2)),
           Number(1316, "map x", Value(3), 0, 999).Spin(1317),
           Number(1318, "map y", Value(4), 0, 999).Spin(1319),
       }},
      {cmdGameWait, {Number(1113, "wait", Value(0), 0, 999).Spin(1114)}},
      // Shown for a time in the first round, so that the pause is free; until the advance
      // key in the second, which pauses.
      {cmdMessage,
       {
           Check(1235, "variables", Value(9)),
           Check(1236, "auto update", Value(11)),
           Number(1115, "interval", Value(16), 1, 9999).Spin(1116),
           Check(1238, "window", Value(14)),
           Check(1237, "erase", Value(15)),
           Check(1457, "has an ID", Value(12)),
           Number(1458, "ID", Value(13), 0, 999).Spin(1459),
           Combo(1232, "position", Value(0), 0, 8),
           Number(1206, "x", Value(1), 0, 20).Spin(1207),
           Number(1210, "y", Value(2), 0, 15).Spin(1211),
           Number(1040, "x offset", Value(3), -999, 999).Spin(1045),
           Number(1048, "y offset", Value(4), -999, 999).Spin(1049),
           Check(1234, "inside the screen", Value(5)),
           Check(1456, "follows the screen", Value(10)),
           Combo(1233, "display time", Value(6), 0, 2).Values(2, 0),
           Number(1113, "time", Value(7), 1, 9999).Spin(1114),
           Check(1231, "pause", Value(8)).Values(0, 1),
       }},
      // To a point relative to the character in the first round, so that the mirror flags
      // are free; by direction in the second.
      {cmdWarp,
       {
           Combo(1127, "setting type", move(&cEdMove::m_cSetType), 0, 2).Values(2, 0),
           Combo(1128, "direction", move(&cEdMove::m_cDirection), 0, 12),
           Number(1122, "distance", move(&cEdMove::m_nDistance), 0, 64).Spin(1123),
           Number(11240, "distance clone", move(&cEdMove::m_nDistancePerClone), -40, 40).Spin(11270),
           Combo(1129, "target type", move(&cEdMove::m_cTargetType), 0, 2).Values(0, 1),
           Number(1135, "x", move(&cEdMove::m_nTargetX), -640, 640).Spin(1136),
           Number(1137, "x dots", move(&cEdMove::m_nTargetXDot), -640, 640).Spin(1138),
           Check(1144, "mirror x", move(&cEdMove::m_bMirrorX)),
           Number(1388, "y", move(&cEdMove::m_nTargetY), -640, 640).Spin(1389),
           Number(1390, "y dots", move(&cEdMove::m_nTargetYDot), -640, 640).Spin(1391),
           Check(1145, "mirror y", move(&cEdMove::m_bMirrorY)),
       }},
      {cmdSetTarget,
       {
           Combo(1390, "who", Value(0), 0, 3),
           Combo(1391, "range", Value(3), 0, 2),
           Number(1261, "faction", Value(1), 0, 7).Spin(1262),
           Check(1397, "every faction", Value(2)),
           Check(1395, "by chara ID", Value(8)),
           Number(1263, "chara ID", Value(9), 0, 99).Spin(1264),
           Check(1392, "not itself", Value(4)),
           Check(1393, "not the hit invincible", Value(5)),
           Check(1396, "not the passed invincible", Value(6)),
           Check(1394, "not the block charas", Value(7)),
       }},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.kind);
    Stored(c.kind, std::vector<int32_t>(static_cast<size_t>(g_FlowCommandKind[c.kind].m_nValues), 0));
    if (c.kind == cmdWarp) NewEdMove(cmd.m_spMove);
    CheckBindings(StoredSession(PageOf(c.kind).dialog), c.rows);
  }
}

// A person's act on a page, then which of the page's governed controls are enabled
// and how some checks stand.
struct sEnableStep {
  std::function<void(HWND)> act;
  std::vector<WORD> enabled;
  std::vector<std::pair<WORD, int>> checks;
};

struct sEnableCase {
  int kind;
  std::vector<WORD> governed;
  std::vector<sEnableStep> steps;
};

std::vector<WORD> Join(std::vector<WORD> a, const std::vector<WORD>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

sEnableCase FlowControlEnables() {
  return {cmdFlowControl,
          {1096},
          {{[](HWND) {}, {}, {}},
           {[](HWND d) { Choose(d, 11175, 2); }, {1096}, {}},
           {[](HWND d) { Choose(d, 11175, 1); }, {}, {}}}};
}

sEnableCase StageClearEnables() {
  return {cmdStageClear,
          {1314, 1320, 1322, 1324, 1316, 1318},
          {{[](HWND) {}, {}, {{1438, 0}, {1437, 0}}},
           {[](HWND d) { Choose(d, 1313, 1); }, {1314}, {}},
           {[](HWND d) { Click(d, 1438); }, {1314, 1320, 1322, 1324}, {}},
           {[](HWND d) {
              Choose(d, 1313, 2);
              Click(d, 1437);
            },
            {1320, 1322, 1324, 1316, 1318},
            {}},
           {[](HWND d) { Click(d, 1438); }, {1316, 1318}, {}}}};
}

// Until the advance key the game pauses; until the stage ends it never does; for a
// time the pause keeps its state. Erasing takes the ID alone.
sEnableCase MessageEnables() {
  const std::vector<WORD> message{1002, 1235, 1236, 1115, 1238, 1232, 1206, 1210,
                                  1040, 1048, 1234, 1456, 1233, 1113, 1231, 1458};
  return {cmdMessage,
          message,
          {{[](HWND) {}, {1002, 1235, 1238, 1232, 1040, 1048, 1234, 1233}, {{1231, 1}, {1238, 1}, {1234, 1}}},
           {[](HWND d) {
              Choose(d, 1233, 1);
              Click(d, 1235);
              Choose(d, 1232, 7);
              Click(d, 1457);
            },
            {1002, 1235, 1236, 1238, 1232, 1206, 1210, 1040, 1048, 1234, 1456, 1233, 1458},
            {{1231, 0}}},
           {[](HWND d) {
              Choose(d, 1233, 2);
              Click(d, 1236);
              Choose(d, 1232, 8);
            },
            {1002, 1235, 1236, 1115, 1238, 1232, 1206, 1210, 1040, 1048, 1234, 1456, 1233, 1113, 1231, 1458},
            {{1231, 0}}},
           {[](HWND d) { Click(d, 1231); }, message, {{1231, 1}}},
           {[](HWND d) { Choose(d, 1232, 6); },
            {1002, 1235, 1236, 1115, 1238, 1232, 1040, 1048, 1234, 1456, 1233, 1113, 1231, 1458},
            {}},
           {[](HWND d) { Click(d, 1237); }, {1458}, {{1231, 1}}},
           {[](HWND d) {
              Click(d, 1457);
              Choose(d, 1233, 1);
            },
            {},
            {{1231, 1}}},
           {[](HWND d) { Click(d, 1237); },
            {1002, 1235, 1236, 1115, 1238, 1232, 1040, 1048, 1234, 1456, 1233},
            {{1231, 0}}},
           {[](HWND d) { Click(d, 1235); }, {1002, 1235, 1238, 1232, 1040, 1048, 1234, 1456, 1233}, {}}}};
}

// The mirror flags take a point relative to the character only; a point on the stage
// or the screen unchecks them.
sEnableCase WarpEnables() {
  const std::vector<WORD> warpPoint{1129, 1135, 1137, 1144, 1388, 1390, 1145};
  return {cmdWarp,
          Join({1128, 1122, 11240}, warpPoint),
          {{[](HWND) {}, {1128, 1122, 11240}, {{1144, 0}, {1145, 0}}},
           {[](HWND d) {
              Choose(d, 1127, 2);
              Click(d, 1144);
              Click(d, 1145);
            },
            warpPoint,
            {{1144, 1}, {1145, 1}}},
           {[](HWND d) { Choose(d, 1127, 1); }, {1128, 1122, 11240}, {{1144, 1}, {1145, 1}}},
           {[](HWND d) { Choose(d, 1127, 2); }, warpPoint, {{1144, 1}, {1145, 1}}},
           {[](HWND d) { Choose(d, 1129, 1); }, {1129, 1135, 1137, 1388, 1390}, {{1144, 0}, {1145, 0}}},
           {[](HWND d) { Choose(d, 1129, 2); }, {1129, 1135, 1137, 1388, 1390}, {{1144, 0}, {1145, 0}}},
           {[](HWND d) { Choose(d, 1129, 0); }, warpPoint, {{1144, 0}, {1145, 0}}}}};
}

// A search leaves out the character itself and the characters shots pass through;
// its faction is given unless every one is, its chara ID when asked.
sEnableCase SetTargetEnables() {
  const std::vector<WORD> search{1397, 1395, 1392, 1393, 1396, 1394};
  return {cmdSetTarget,
          Join({1391, 1261, 1263}, search),
          {{[](HWND) {}, {}, {{1392, 1}, {1396, 1}, {1393, 0}, {1394, 0}, {1397, 0}, {1395, 0}}},
           {[](HWND d) { Choose(d, 1390, 2); }, {1391, 1261, 1397, 1395, 1392, 1393, 1396, 1394}, {}},
           {[](HWND d) {
              Click(d, 1397);
              Click(d, 1395);
            },
            {1391, 1263, 1397, 1395, 1392, 1393, 1396, 1394},
            {}},
           {[](HWND d) { Choose(d, 1390, 3); }, {1263, 1397, 1395, 1392, 1393, 1396, 1394}, {}},
           {[](HWND d) { Click(d, 1397); }, {1261, 1263, 1397, 1395, 1392, 1393, 1396, 1394}, {}},
           {[](HWND d) { Choose(d, 1390, 1); }, {}, {}},
           {[](HWND d) { Choose(d, 1390, 0); }, {}, {}}}};
}

// What each page enables as a person changes it, from a new command on.
TEST_F(CmdFlowControlPagesTest, EachPageEnablesWhatItsChoicesTake) {
  const sEnableCase cases[] = {FlowControlEnables(), StageClearEnables(), MessageEnables(), WarpEnables(),
                               SetTargetEnables()};
  for (const sEnableCase& c : cases) {
    SCOPED_TRACE(c.kind);
    const int result = OpenNew(c.kind, [&c](HWND d) {
      int n = 0;
      for (const sEnableStep& step : c.steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        step.act(d);
        EXPECT_EQ(EnabledOf(d, c.governed), step.enabled);
        for (const auto& [id, state] : step.checks) EXPECT_EQ(CheckOf(d, id), state) << id;
      }
      UiModalPress(d, 1001);
    });
    EXPECT_EQ(result, 0);
  }
}

// OK makes a pausing message run in sequence and any other beside the flow; a message
// until the advance key always pauses, one until the stage ends never does. Cancel leaves
// both as they were. An erasing message keeps every value its disabled controls show.
TEST_F(CmdFlowControlPagesTest, APausingMessageRunsInSequence) {
  struct sCase {
    int mode, pause, parallel;
    std::function<void(HWND)> act;
    bool ok;
    int storedMode, storedPause, storedParallel, storedErase;
  };
  const sCase cases[] = {
      {2, 1, 0, [](HWND d) { Click(d, 1231); }, true, 2, 0, 1, 0},
      {2, 0, 1, [](HWND d) { Click(d, 1231); }, true, 2, 1, 0, 0},
      {2, 0, 0, [](HWND) {}, true, 2, 0, 1, 0},
      {0, 0, 1, [](HWND) {}, true, 0, 1, 0, 0},
      {2, 1, 0, [](HWND d) { Choose(d, 1233, 1); }, true, 1, 0, 1, 0},
      {2, 0, 1, [](HWND d) { Choose(d, 1233, 0); }, true, 0, 1, 0, 0},
      {2, 0, 1, [](HWND d) { Choose(d, 1233, 0); }, false, 2, 0, 1, 0},
      {2, 1, 1, [](HWND d) { Click(d, 1237); }, true, 2, 1, 0, 1},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << c.pause << c.parallel << c.ok);
    std::vector<int32_t> values{3, 4, 5, -6, 7, 1, c.mode, 80, c.pause, 1, 1, 1, 0, 0, 1, 0, 9};
    Stored(cmdMessage, values);
    cmd.m_strText = "abc";
    cmd.m_cParallel = static_cast<BYTE>(c.parallel);
    OpenStored(IDD_CMD_MESSAGE, [&c](HWND d) {
      c.act(d);
      UiModalPress(d, c.ok ? 1000 : 1001);
    });
    values[6] = c.storedMode;
    values[8] = c.storedPause;
    values[15] = c.storedErase;
    EXPECT_EQ(ValuesOf(cmd), values);
    EXPECT_EQ(cmd.m_cParallel, c.storedParallel);
    EXPECT_STREQ(cmd.m_strText.c_str(), "abc");
  }
}

// The message's text shows and stores its lines; a line grows to 39 characters at most (a
// full-width character counting as one) and breaks where it fits, its rest joining the
// next line; a 30th line is refused.
TEST_F(CmdFlowControlPagesTest, TheMessageTextKeepsToItsLinesAndWidth) {
  auto repeat = [](const std::string& unit, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += unit;
    return text;
  };
  const std::string full = "\x8e\x9a";  // "字"
  std::vector<std::string> lines(29, "x");
  std::string lines29;
  for (size_t i = 0; i < lines.size(); ++i) lines29 += (i ? "\r\n" : "") + lines[i];
  struct sCase {
    std::string typed;
    std::string stored;
  };
  const sCase cases[] = {
      {repeat(full, 39), repeat(full, 39)},
      {repeat(full, 40), repeat(full, 39) + "\r\n" + full},
      {repeat("a", 39) + "b\r\nc", repeat("a", 39) + "\r\nbc"},
      {lines29, lines29},
      {lines29 + "\r\ny", "first\r\nsecond"},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.typed.size());
    Stored(cmdMessage, PageOf(cmdMessage).defaults);
    cmd.m_strText = "first\r\nsecond";
    std::string before;
    const int result = OpenStored(IDD_CMD_MESSAGE, [&](HWND d) {
      before = ItemText(d, 1002);
      SetEditText(d, 1002, c.typed.c_str());
      UiModalPress(d, 1000);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(before, "first\r\nsecond");
    EXPECT_EQ(std::string(cmd.m_strText.c_str()), c.stored);
  }
}

// "_" renames the variable chosen beside it: the list shows the new name at once with the
// variable still chosen; the common names are written at once, kept after Cancel; the
// stage's stay in memory. With no variable chosen nothing opens.
TEST_F(CmdFlowControlPagesTest, RenamingAVariableShowsTheNameAtOnce) {
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("qm_message_rename_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "data");
  std::filesystem::current_path(dir);
  hands[IDD_INPUT_STRING] = [](HWND d) {
    UiModalSetText(d, 1003, "coins");
    UiModalPress(d, 1000);
  };
  Stored(cmdMessage, PageOf(cmdMessage).defaults);
  const cEdCommand before = cmd;
  const int result = OpenStored(IDD_CMD_MESSAGE, [](HWND d) {
    EXPECT_EQ(ItemsOf(d, 1046), (std::vector<std::string>{"001 hp", "002 gold", "003 keys"}));
    EXPECT_EQ(ItemsOf(d, 1050), (std::vector<std::string>{"001 door", "002 boss"}));
    Choose(d, 1046, 2);
    Click(d, 1378);
    EXPECT_EQ(ItemsOf(d, 1046), (std::vector<std::string>{"001 hp", "002 gold", "003 coins"}));
    EXPECT_EQ(SendDlgItemMessageA(d, 1046, CB_GETCURSEL, 0, 0), 2);
    Choose(d, 1050, 1);
    Click(d, 1051);
    EXPECT_EQ(ItemsOf(d, 1050), (std::vector<std::string>{"001 door", "002 coins"}));
    EXPECT_EQ(SendDlgItemMessageA(d, 1050, CB_GETCURSEL, 0, 0), 1);
    // No variable chosen: no question.
    SendDlgItemMessageA(d, 1050, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Click(d, 1051);
    UiModalPress(d, 1001);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(seen, (std::vector<int>{IDD_CMD_MESSAGE, IDD_INPUT_STRING, IDD_INPUT_STRING}));
  EXPECT_TRUE(cmd == before);
  EXPECT_STREQ(g_GValInfo[3].m_strName.c_str(), "coins");
  EXPECT_STREQ(g_Stage.m_vStageVal[2].m_strName.c_str(), "coins");
  V<cValInfo> written;
  EXPECT_TRUE(LoadGValInfo(written, g_strGValInfoFile.c_str()));
  ASSERT_EQ(written.Size(), 4);
  EXPECT_STREQ(written[3].m_strName.c_str(), "coins");
  EXPECT_STREQ(written[1].m_strName.c_str(), "hp");
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

// A stored command opened and OK'd unchanged stays as it was, to the last field: values at
// their bounds, and values a combo box has no item for (no item shown, the value kept).
TEST_F(CmdFlowControlPagesTest, AnUnchangedOkLeavesTheCommandAsItWas) {
  struct sCase {
    int kind;
    std::vector<int32_t> values;
    int parallel;
    std::vector<WORD> unselected;
  };
  const sCase cases[] = {
      {cmdFlowControl, {5, 2, 26}, 0, {}},
      {cmdFlowControl, {9, 7, 40}, 1, {1178, 11175, 1096}},
      {cmdStageClear, {1, 99, 1, 999, 0, 1, 0, 999, 2}, 1, {}},
      {cmdStageClear, {6, 1, 0, 0, 999, 0, 999, 0, 5}, 0, {1313, 1324}},
      {cmdGameWait, {999}, 1, {}},
      {cmdGameWait, {0}, 0, {}},
      {cmdMessage, {8, 20, 15, -999, 999, 0, 2, 9999, 1, 1, 1, 1, 1, 999, 0, 0, 9999}, 0, {}},
      {cmdMessage, {12, 0, 0, 999, -999, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, 1, {}},
      {cmdMessage, {12, 0, 0, 999, -999, 1, 5, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1}, 0, {1232, 1233}},
      {cmdSetTarget, {3, 7, 1, 2, 0, 1, 0, 1, 1, 99}, 0, {}},
      {cmdSetTarget, {8, 0, 0, 6, 1, 0, 1, 0, 0, 0}, 1, {1390, 1391}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " / " << c.values[0]);
    Stored(c.kind, c.values);
    cmd.m_nTime = 30;
    cmd.m_nTimePerClone = -4;
    cmd.m_cParallel = static_cast<BYTE>(c.parallel);
    cmd.m_nSound = 3;
    cmd.m_nAnime = 2;
    cmd.m_strText = "one\r\ntwo";
    const cEdCommand before = cmd;
    const WORD dialog = PageOf(c.kind).dialog;
    EXPECT_EQ(OpenStored(dialog,
                         [&c](HWND d) {
                           for (WORD id : c.unselected) {
                             EXPECT_EQ(SendDlgItemMessageA(d, id, CB_GETCURSEL, 0, 0), CB_ERR) << id;
                           }
                           UiModalPress(d, 1000);
                         }),
              IDOK);
    EXPECT_TRUE(cmd == before);
    EXPECT_EQ(ValuesOf(cmd), c.values);
  }
  // The warp's movement record, also with a setting type and a target type past the ends
  // of their lists; a command read without one gets one only on OK.
  for (int8_t past : {0, 5}) {
    Stored(cmdWarp, {});
    NewEdMove(cmd.m_spMove);
    cEdMove& move = *cmd.m_spMove;
    move.m_cSetType = static_cast<int8_t>(past ? past : 2);
    move.m_cTargetType = static_cast<int8_t>(past ? past + 1 : 0);
    move.m_cDirection = 12;
    move.m_nDistance = 64;
    move.m_nDistancePerClone = -40;
    move.m_nTargetX = -640;
    move.m_nTargetXDot = 640;
    move.m_nTargetY = 640;
    move.m_nTargetYDot = -640;
    move.m_bMirrorX = 1;
    move.m_bMirrorY = 1;
    move.m_nSpeed = 77;
    const cEdMove stored = move;
    EXPECT_EQ(OpenStored(IDD_CMD_WARP, [](HWND d) { UiModalPress(d, 1000); }), IDOK);
    EXPECT_TRUE(*cmd.m_spMove == stored) << static_cast<int>(past);
  }
  for (bool ok : {false, true}) {
    Stored(cmdWarp, {});
    OpenStored(IDD_CMD_WARP, [ok](HWND d) { UiModalPress(d, ok ? 1000 : 1001); });
    EXPECT_EQ(cmd.m_spMove != nullptr, ok);
  }
}

// What a person sets on each page is what the command list's row then says.
TEST_F(CmdFlowControlPagesTest, TheSummaryOfWhatOkStored) {
  ExpectRowsAfterOk(
      kPages, {
                  {cmdFlowControl,
                   [](HWND d) {
                     Choose(d, 1178, 2);
                     Choose(d, 11175, 2);
                     Choose(d, 1096, 3);
                   },
                   "P-0 ◆ フローの操作 ◆ 一時停止 IDで指定(C)"},
                  {cmdStageClear, [](HWND d) { Choose(d, 1313, 2); }, "0 ◆ ステージクリア ◆"},
                  {cmdGameWait, [](HWND d) { SetEditText(d, 1113, "35"); }, "35 ◆ ゲームウエイト ◆"},
                  {cmdMessage, [](HWND d) { SetEditText(d, 1002, "Hello\r\nworld"); }, "? ◆ メッセージ ◆ Hello world"},
                  {cmdMessage,
                   [](HWND d) {
                     SetEditText(d, 1002, "Hi");
                     Choose(d, 1233, 2);
                     SetEditText(d, 1113, "45");
                     Click(d, 1231);
                   },
                   "P-45 ◆ メッセージ ◆ Hi"},
                  {cmdMessage, [](HWND d) { Click(d, 1237); }, "P-0 ◆ メッセージ ◆ メッセージの消去"},
                  {cmdWarp,
                   [](HWND d) {
                     Choose(d, 1128, 3);
                     SetEditText(d, 1122, "5");
                   },
                   "P-0 ◆ ワープ ◆ 方向と距離で指定 右 距5"},
                  {cmdWarp,
                   [](HWND d) {
                     Choose(d, 1127, 2);
                     Choose(d, 1129, 1);
                     SetEditText(d, 1135, "4");
                     SetEditText(d, 1388, "-3");
                   },
                   "P-0 ◆ ワープ ◆ 目標座標で指定 絶対座標 (4,-3)"},
                  {cmdSetTarget, [](HWND d) { Choose(d, 1390, 2); }, "P-0 ◆ ターゲットの設定 ◆ 最も近いキャラ"},
              });
}

}  // namespace
}  // namespace cmd_flow_control_pages_test

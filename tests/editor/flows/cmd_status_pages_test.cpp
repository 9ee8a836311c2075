// The status and item pages (kinds 22-24) opened as the command list opens them: a new
// command's defaults, every binding's round trip, the status sentence in its operation
// form, the states and their values, the item palettes and entries (a value without an item
// kept), the note on flow operations, the renaming of a variable, and the summary text of
// what OK stored. An item's effect command (kinds 7-9) runs on the same pages.
#include "editor/flows/cmd_status_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/flow/flow_texts.h"
#include "editor/flows/cond_pages.h"
#include "editor/services/item_flow_edit.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "resources/editor_services_ids.h"
#include "support/combo_widths.h"
#include "support/named_records.h"
#include "support/page_bindings.h"
#include "tests/editor/flows/cmd_page_fixture.h"

namespace cmd_status_pages_test {
namespace {

using cmd_page_fixture::CheckOf;
using cmd_page_fixture::EnabledOf;
using cmd_page_fixture::IsShown;
using cmd_page_fixture::ItemsOf;
using cmd_page_fixture::RunDirectly;
using cmd_page_fixture::SpinRange;
using cmd_page_fixture::ValuesOf;

// The kinds' pages: what a new command holds, and the page made directly, as an item's
// effect list makes it.
struct sKindPage {
  int kind;
  WORD dialog;
  std::vector<int32_t> defaults;
  int (*run)(WORD dialog, const CMDEDITCTX& context, cWndList* windows);
};
const sKindPage kPages[] = {
    {cmdChangeStatus,
     IDD_CMD_CHANGE_STATUS,
     {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},
     &RunDirectly<cCmdChangeStatusPage>},
    {cmdChangeStatus2, IDD_CMD_CHANGE_STATUS2, {0, 0, 0}, &RunDirectly<cCmdChangeStatus2Page>},
    {cmdGetItem, IDD_CMD_GET_ITEM, {0, 1}, &RunDirectly<cCmdGetItemPage>},
};

const sKindPage& PageOf(int kind) { return cmd_page_fixture::PageOfKind(kPages, kind); }

// The status operation's values with the given ones set (index, value).
std::vector<int32_t> StatusValues(std::initializer_list<std::pair<int, int32_t>> set) {
  std::vector<int32_t> values = PageOf(cmdChangeStatus).defaults;
  for (const auto& [index, value] : set) values[static_cast<size_t>(index)] = value;
  return values;
}

class CmdStatusPagesTest : public cmd_page_fixture::CmdPageTest {
 public:
  void SetUp() override {
    CmdPageTest::SetUp();
    g_GValInfo = Named<cValInfo>({"", "hp", "gold", "keys"});
    g_Stage.m_vStageVal = Named<cValInfo>({"", "door", "lever"});
    g_CommonPalette.m_vItem = Named<cEdItem>({"", "coin", "gem", "key"});
    g_Stage.m_vItemPalette = Named<cEdItem>({"", "pearl", "ring", "crown"});
    InitScrollParamDescs(g_ScrollParam);
    LastLeftStatus() = -1;
    // A character's flows are edited: the subjects are "自分", "ターゲット", "システム".
    OpenSheet(true, false);
  }
  void TearDown() override {
    LastLeftStatus() = -1;
    ItemFlowEdit.lpFlows = nullptr;
    CmdPageTest::TearDown();
  }

  // The character data window (chara) or the item data window open.
  void OpenSheet(bool chara, bool item) {
    g_StageEditor.m_lpCharaDataSheet = chara ? reinterpret_cast<cCharaDataSheet*>(&m_Sheet) : nullptr;
    g_StageEditor.m_lpItemDataSheet = item ? reinterpret_cast<cItemDataSheet*>(&m_Sheet) : nullptr;
  }
  // A new command of the kind, chosen on the command dialog; act works in its page.
  int OpenNew(int kind, const std::function<void(HWND)>& act) {
    return CmdPageTest::OpenNew(kind, PageOf(kind).dialog, act);
  }
  // The stored command's page; act works in it.
  int OpenStored(const std::function<void(HWND)>& act) {
    return CmdPageTest::OpenStored(PageOf(cmd.m_cKind).dialog, act);
  }

 private:
  int m_Sheet = 0;
};

// The controls of the status operation that its rules enable or disable.
const std::vector<WORD> kGoverned{
    IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_LEFT_SCOPE,   IDC_SENT_LEFT_VAR,      IDC_SENT_LEFT_RENAME,
    IDC_SENT_CONST,        IDC_SENT_RAND_MIN,    IDC_SENT_RAND_MAX,     IDC_SENT_RIGHT_SUBJECT, IDC_SENT_RIGHT_STATUS,
    IDC_SENT_RIGHT_SCOPE,  IDC_SENT_RIGHT_VAR,   IDC_SENT_RIGHT_RENAME, IDC_SENT_PERCENT,       IDC_STAT_CALC,
    IDC_STAT_BAR,          IDC_STAT_INVINCIBLE};

// The two pages of a status sentence run their rules on the pages' path: a rule given to
// their rows runs with the sentence's.
TEST_F(CmdStatusPagesTest, TheStatusPagesRunTheRulesOfTheirRows) {
  cEdCondition condition;
  cCmdChangeStatusPage operation(IDD_CMD_CHANGE_STATUS, nullptr, 1, CMDEDITCTX{&cmd, 1}, &windows, nullptr, 0);
  cCondStatusPage compare(IDD_COND_STATUS, nullptr, 1, CONDEDITCTX{&condition, 1}, &windows, nullptr, 0);
  for (cPageBase* page : std::initializer_list<cPageBase*>{&operation, &compare}) {
    int runs = 0;
    page->m_Rows.Step([&runs] { ++runs; });
    page->UpdateCtrlState();
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(CmdStatusPagesTest, ANewCommandRunsAtOnceBesideTheFlowWithItsKindsDefaults) {
  for (const sKindPage& page : kPages) {
    SCOPED_TRACE(page.kind);
    EXPECT_EQ(OpenNew(page.kind, [](HWND d) { UiModalPress(d, 1000); }), IDOK);
    ExpectNewCommand(page.dialog, page.defaults, 1);
    // Cancel on the command as it is stored now changes nothing.
    cmd.m_nTime = 7;
    cmd.m_cParallel = 0;
    ExpectCancelKeepsCommand(page.dialog);
  }
}

// A new status operation reads "ステータス", "自分" の "キャラ変数" を "1 キャラ変数-1" "＝"
// "定数" 0: the character's variable chosen without "_", the constant alone on the right,
// "％で指定" offered, the bar stored but not offered.
TEST_F(CmdStatusPagesTest, ANewStatusOperationReadsAsASentence) {
  const int result = OpenNew(cmdChangeStatus, [](HWND d) {
    EXPECT_EQ(ItemText(d, IDC_SENT_LEFT_KIND), "ステータス");
    EXPECT_EQ(ItemText(d, IDC_SENT_LEFT_SUBJECT), "自分");
    EXPECT_EQ(ItemText(d, IDC_SENT_LEFT_STATUS), "キャラ変数");
    EXPECT_EQ(ItemText(d, IDC_SENT_LEFT_VAR), "1 キャラ変数-1");
    EXPECT_EQ(ItemText(d, IDC_STAT_OPERATOR), "＝");
    EXPECT_EQ(ItemText(d, IDC_SENT_RIGHT_KIND), "定数");
    EXPECT_EQ(ItemText(d, IDC_SENT_CONST), "0");
    EXPECT_EQ(EnabledOf(d, kGoverned),
              (std::vector<WORD>{IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_LEFT_VAR, IDC_SENT_CONST,
                                 IDC_SENT_PERCENT, IDC_STAT_INVINCIBLE}));
    EXPECT_EQ(CheckOf(d, IDC_STAT_BAR), BST_CHECKED);
    EXPECT_EQ(ItemsOf(d, IDC_STAT_OPERATOR),
              (std::vector<std::string>{"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％"}));
    EXPECT_EQ(ItemsOf(d, IDC_STAT_CALC),
              (std::vector<std::string>{"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定"}));
    EXPECT_EQ(ComboWidthFaults(d, IDD_CMD_CHANGE_STATUS), std::vector<std::string>{});
    UiModalPress(d, 1001);
  });
  EXPECT_EQ(result, 0);
}

// What the person chooses on the status operation decides what else is offered, and the
// operand's range follows the left status: the system's own ranges for the system's.
TEST_F(CmdStatusPagesTest, TheStatusOperationOffersWhatTheSentenceAllows) {
  using Ids = std::vector<WORD>;
  struct sCase {
    const char* name;
    std::function<void(HWND)> choose;
    Ids enabled;
    std::pair<int, int> constant;
  };
  const sCase cases[] = {
      {"HP of oneself: a calculation and a bar, no percentage",
       [](HWND d) { Choose(d, IDC_SENT_LEFT_STATUS, 1); },
       Ids{IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_CONST, IDC_STAT_CALC, IDC_STAT_BAR,
           IDC_STAT_INVINCIBLE},
       {-999999, 999999}},
      {"maximum HP: a percentage",
       [](HWND d) { Choose(d, IDC_SENT_LEFT_STATUS, 3); },
       Ids{IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_CONST, IDC_SENT_PERCENT, IDC_STAT_INVINCIBLE},
       {-999999, 999999}},
      {"the mark number",
       [](HWND d) { Choose(d, IDC_SENT_LEFT_STATUS, 7); },
       Ids{IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_CONST, IDC_STAT_INVINCIBLE},
       {-121, 119}},
      {"the system's lives: its own range, no invincible's exemption",
       [](HWND d) {
         Choose(d, IDC_SENT_LEFT_SUBJECT, 2);
         Choose(d, IDC_SENT_LEFT_STATUS, 4);
       },
       Ids{IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_CONST, IDC_SENT_PERCENT},
       {-99, 99}},
      {"a random range of the target's HP",
       [](HWND d) {
         Choose(d, IDC_SENT_LEFT_SUBJECT, 1);
         Choose(d, IDC_SENT_RIGHT_KIND, 1);
         Choose(d, IDC_SENT_LEFT_STATUS, 1);
       },
       Ids{IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_RAND_MIN, IDC_SENT_RAND_MAX, IDC_STAT_CALC,
           IDC_STAT_BAR, IDC_STAT_INVINCIBLE},
       {-999999, 999999}},
      {"a common variable on the left",
       [](HWND d) { Choose(d, IDC_SENT_LEFT_KIND, 1); },
       Ids{IDC_SENT_LEFT_SCOPE, IDC_SENT_LEFT_VAR, IDC_SENT_LEFT_RENAME, IDC_SENT_CONST, IDC_SENT_PERCENT},
       {-999999, 999999}},
      {"a status of the system on the right",
       [](HWND d) {
         Choose(d, IDC_SENT_RIGHT_KIND, 2);
         Choose(d, IDC_SENT_RIGHT_SUBJECT, 2);
       },
       Ids{IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_LEFT_VAR, IDC_SENT_RIGHT_SUBJECT,
           IDC_SENT_RIGHT_STATUS, IDC_SENT_PERCENT, IDC_STAT_INVINCIBLE},
       {-999999, 999999}},
      {"a stage variable on the right",
       [](HWND d) {
         Choose(d, IDC_SENT_RIGHT_KIND, 3);
         Choose(d, IDC_SENT_RIGHT_SCOPE, 1);
       },
       Ids{IDC_SENT_LEFT_SUBJECT, IDC_SENT_LEFT_STATUS, IDC_SENT_LEFT_VAR, IDC_SENT_RIGHT_SCOPE, IDC_SENT_RIGHT_VAR,
           IDC_SENT_RIGHT_RENAME, IDC_SENT_PERCENT, IDC_STAT_INVINCIBLE},
       {-999999, 999999}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stored(cmdChangeStatus, PageOf(cmdChangeStatus).defaults);
    OpenStored([&c](HWND d) {
      c.choose(d);
      EXPECT_EQ(EnabledOf(d, kGoverned), c.enabled);
      EXPECT_EQ(SpinRange(d, IDC_SENT_CONST_SPIN), c.constant);
      UiModalPress(d, 1001);
    });
  }
  // The lists the sides show for those choices.
  Stored(cmdChangeStatus, StatusValues({{0, 1}, {6, 2}, {12, 2}, {10, 1}}));
  OpenStored([](HWND d) {
    EXPECT_EQ(ItemsOf(d, IDC_SENT_LEFT_VAR), (std::vector<std::string>{"001 hp", "002 gold", "003 keys"}));
    EXPECT_EQ(ItemsOf(d, IDC_SENT_RIGHT_STATUS),
              (std::vector<std::string>{"時間", "横スクロール速度", "縦スクロール速度", "スコア", "残り人数"}));
    Choose(d, IDC_SENT_RIGHT_KIND, 3);
    EXPECT_EQ(ItemsOf(d, IDC_SENT_RIGHT_VAR), (std::vector<std::string>{"001 door", "002 lever"}));
    UiModalPress(d, 1001);
  });
}

// A left status of a narrower range brings the operands shown into it at once: the
// constant, and both ends of a random range.
TEST_F(CmdStatusPagesTest, ANarrowerLeftStatusBringsTheShownOperandsIntoItsRange) {
  struct sCase {
    int rightKind;
    std::vector<WORD> edits;
  };
  const sCase cases[] = {{0, {IDC_SENT_CONST}}, {1, {IDC_SENT_RAND_MIN, IDC_SENT_RAND_MAX}}};
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.rightKind);
    Stored(cmdChangeStatus, PageOf(cmdChangeStatus).defaults);
    OpenStored([&c](HWND d) {
      Choose(d, IDC_SENT_RIGHT_KIND, c.rightKind);
      Choose(d, IDC_SENT_LEFT_STATUS, 1);  // HP: -999999..999999
      for (WORD edit : c.edits) SetEditText(d, edit, "500");
      Choose(d, IDC_SENT_LEFT_STATUS, 7);  // the mark number: -121..119
      for (WORD edit : c.edits) EXPECT_EQ(ItemText(d, edit), "119") << edit;
      UiModalPress(d, 1001);
    });
  }
}

// "_" renames the chosen variable of its side's scope in the names at once (the names reach
// their files when the editor ends or with the stage), and the side lists the new name.
TEST_F(CmdStatusPagesTest, RenamingTheVariableOfEitherSide) {
  struct sCase {
    WORD button, combo;
    std::vector<int32_t> values;
    std::vector<std::string> listed;
  };
  const sCase cases[] = {
      {IDC_SENT_LEFT_RENAME, IDC_SENT_LEFT_VAR, StatusValues({{0, 1}, {2, 2}}), {"001 hp", "002 coins", "003 keys"}},
      {IDC_SENT_RIGHT_RENAME, IDC_SENT_RIGHT_VAR, StatusValues({{6, 3}, {10, 1}, {11, 2}}), {"001 door", "002 coins"}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.button);
    g_GValInfo = Named<cValInfo>({"", "hp", "gold", "keys"});
    g_Stage.m_vStageVal = Named<cValInfo>({"", "door", "lever"});
    Stored(cmdChangeStatus, c.values);
    std::vector<std::string> listed;
    hands[IDD_INPUT_STRING] = [](HWND d) {
      UiModalSetText(d, 1003, "coins");
      UiModalPress(d, 1000);
    };
    EXPECT_EQ(OpenStored([&](HWND d) {
                UiModalPress(d, c.button);
                listed = ItemsOf(d, c.combo);
                UiModalPress(d, 1001);
              }),
              0);
    EXPECT_EQ(listed, c.listed);
    EXPECT_TRUE(GetRecordedMessageBoxes().empty());
  }
}

// The states of the subject, and the values of the state from its first value on.
TEST_F(CmdStatusPagesTest, TheStateOperationListsTheStatesAndTheirValues) {
  struct sCase {
    int subject, state;
    std::vector<std::string> states, values;
    int item;
    int32_t stored;
  };
  const std::vector<std::string> chara{
      "消滅", "透明", "向き固定", "飛行", "無敵", "巨大化", "オートスクロールとシンクロ"};
  const std::vector<std::string> system{"横スクロール", "縦スクロール"};
  const sCase cases[] = {
      {0, 5, chara, {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"}, 0, 1},
      {1, 0, chara, {"ON"}, 0, 0},
      {0, 4, chara, {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)"}, 2, 2},
      {2, 1, system, {"主人公の位置に合わせてスクロール", "オートスクロール"}, 1, 1},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subject << " " << c.state);
    Stored(cmdChangeStatus2, {0, 0, 0});
    EXPECT_EQ(OpenStored([&c](HWND d) {
                Choose(d, IDC_STAT_SUBJECT, c.subject);
                EXPECT_EQ(ItemsOf(d, IDC_STAT_STATE), c.states);
                Choose(d, IDC_STAT_STATE, c.state);
                EXPECT_EQ(ItemsOf(d, IDC_STAT_STATE_VALUE), c.values);
                Choose(d, IDC_STAT_STATE_VALUE, c.item);
                EXPECT_EQ(ComboWidthFaults(d, IDD_CMD_CHANGE_STATUS2), std::vector<std::string>{});
                UiModalPress(d, 1000);
              }),
              IDOK);
    EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{c.subject, c.state, c.stored}));
  }
}

// A stored value below its state's first value ("巨大化" 0) shows as the first; opening and
// cancelling leaves it stored as it was, OK stores what was shown. The state's other values
// show as they are stored, the last one too.
TEST_F(CmdStatusPagesTest, AValueBelowTheStatesFirstIsRaisedOnlyByOk) {
  struct sCase {
    int32_t value;
    const char* shown;
    int32_t byOk;
  };
  for (const sCase& c : {sCase{0, "しない", 1}, sCase{1, "しない", 1}, sCase{3, "×9", 3}, sCase{10, "×100", 10}}) {
    for (bool ok : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.value << " " << ok);
      Stored(cmdChangeStatus2, {0, 5, c.value});
      std::string shown;
      EXPECT_EQ(OpenStored([&](HWND d) {
                  shown = ItemText(d, IDC_STAT_STATE_VALUE);
                  UiModalPress(d, ok ? 1000 : 1001);
                }),
                ok ? IDOK : 0);
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(ValuesOf(cmd), (std::vector<int32_t>{0, 5, ok ? c.byOk : c.value}));
    }
  }
}

// The entries of the palette chosen; a common palette entry's flows name the common
// palette only; a stored palette or entry that has no item shows none and stays stored.
TEST_F(CmdStatusPagesTest, TheItemPalettesListTheirEntriesAndKeepWhatHasNoItem) {
  struct sCase {
    const char* name;
    int scope;
    std::vector<int32_t> values;
    int choose;  // the palette chosen, or -1
    std::vector<std::string> palettes, entries;
    bool entryShown;
    std::vector<int32_t> stored;
  };
  const std::vector<std::string> both{"コモンパレット", "ステージパレット"};
  const std::vector<std::string> common{"001 coin", "002 gem", "003 key"};
  const std::vector<std::string> stage{"001 pearl", "002 ring", "003 crown"};
  const sCase cases[] = {
      {"the common palette", EDIT_STAGE_PALETTE, {0, 2}, -1, both, common, true, {0, 2}},
      {"the stage's, chosen", EDIT_STAGE_PALETTE, {0, 3}, 1, both, stage, true, {1, 3}},
      {"an entry past the palette's end", EDIT_STAGE_PALETTE, {1, 9}, -1, both, stage, false, {1, 9}},
      {"a common entry's flow", EDIT_COMMON_PALETTE, {0, 1}, -1, {"コモンパレット"}, common, true, {0, 1}},
      {"the stage's in a common entry's flow",
       EDIT_COMMON_PALETTE,
       {1, 2},
       -1,
       {"コモンパレット"},
       stage,
       true,
       {1, 2}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_StageEditor.m_nEditTarget = c.scope;
    Stored(cmdGetItem, c.values);
    EXPECT_EQ(OpenStored([&c](HWND d) {
                if (c.choose >= 0) Choose(d, IDC_STAT_PALETTE, c.choose);
                EXPECT_EQ(ItemsOf(d, IDC_STAT_PALETTE), c.palettes);
                EXPECT_EQ(ItemsOf(d, IDC_STAT_ITEM), c.entries);
                EXPECT_EQ(SendDlgItemMessageA(d, IDC_STAT_ITEM, CB_GETCURSEL, 0, 0) != CB_ERR, c.entryShown);
                EXPECT_EQ(ComboWidthFaults(d, IDD_CMD_GET_ITEM), std::vector<std::string>{});
                UiModalPress(d, 1000);
              }),
              IDOK);
    EXPECT_EQ(ValuesOf(cmd), c.stored);
  }
}

// The note on flow operations shows where the command belongs to a flow: a character's,
// or one that an item's "フローの変更" adds; not for an item's own effect command.
TEST_F(CmdStatusPagesTest, TheNoteShowsForACommandOfAFlow) {
  V<cEdFlow> flows;
  struct sCase {
    bool chara, item, itemFlows, shown;
  };
  const sCase cases[] = {
      {true, false, false, true},
      {false, true, false, false},
      {false, true, true, true},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chara << c.item << c.itemFlows);
    OpenSheet(c.chara, c.item);
    ItemFlowEdit.lpFlows = c.itemFlows ? &flows : nullptr;
    Stored(cmdGetItem, {0, 1});
    bool shown = !c.shown;
    OpenStored([&shown](HWND d) {
      shown = IsShown(d, IDC_STAT_NOTE);
      UiModalPress(d, 1001);
    });
    EXPECT_EQ(shown, c.shown);
  }
}

// An item's effect commands of kinds 7-9 have the same values, counted by the item table,
// and the same pages: a new one takes the same defaults, a stored one shows and stores its
// values; the subjects are the player's, the target and the system.
TEST_F(CmdStatusPagesTest, AnItemsEffectCommandRunsOnTheSamePage) {
  OpenSheet(false, true);
  for (const sKindPage& page : kPages) {
    SCOPED_TRACE(page.kind);
    const int itemKind = page.kind - kItemKindOffset;
    for (bool isNew : {true, false}) {
      std::vector<int32_t> values = page.defaults;
      values[1] = 2;
      Stored(itemKind, isNew ? std::vector<int32_t>{} : values, 1);
      // The item's effect names the player, not the item, as its subject.
      const WORD subject = page.kind == cmdChangeStatus ? IDC_SENT_LEFT_SUBJECT : IDC_STAT_SUBJECT;
      std::vector<std::string> subjects;
      const ::testing::AssertionResult ran = RanAsItemEffect(page, isNew, [&](HWND d) {
        subjects = ItemsOf(d, subject);
        UiModalPress(d, 1000);
      });
      if (page.kind != cmdGetItem) {
        EXPECT_EQ(subjects, (std::vector<std::string>{"主人公", "ターゲット", "システム"}));
      }
      ASSERT_TRUE(ran);
      EXPECT_EQ(ValuesOf(cmd), isNew ? page.defaults : values);
    }
  }
}

using namespace page_bindings;

// Every control of each page shows and stores its own value, clamped to its range.
TEST_F(CmdStatusPagesTest, EveryBindingRoundTrips) {
  {
    SCOPED_TRACE("status operation");
    Stored(cmdChangeStatus, PageOf(cmdChangeStatus).defaults);
    CheckBindings(StoredSession(IDD_CMD_CHANGE_STATUS),
                  {
                      Combo(11175, "left kind", Value(0), 0, 1),
                      Combo(11176, "left scope", Value(1), 0, 1),
                      Combo(1402, "left variable", Value(2), 1, 3),
                      Combo(1400, "left subject", Value(3), 0, 2).Values(0, 1),
                      Combo(1401, "left status", Value(4), 0, 14).Values(3, 4),
                      Combo(1174, "operator", Value(5), 0, 6),
                      Combo(11177, "right kind", Value(6), 0, 3),
                      Number(1403, "constant", Value(7), -999999, 999999).Spin(1404),
                      Number(1048, "random minimum", Value(8), -999999, 999999).Spin(1053),
                      Number(1054, "random maximum", Value(9), -999999, 999999).Spin(1055),
                      Combo(11179, "right scope", Value(10), 0, 1),
                      Combo(1051, "right variable", Value(11), 1, 3),
                      Combo(11178, "right subject", Value(12), 0, 2).Values(1, 0),
                      Combo(1176, "right status", Value(13), 0, 14),
                      Check(1175, "percent", Value(14)),
                      Combo(11180, "calculation", Value(15), 0, 2),
                      Check(1398, "bar", Value(16)),
                      Check(1399, "invincible", Value(17)),
                  });
  }
  {
    SCOPED_TRACE("state operation");
    Stored(cmdChangeStatus2, {0, 0, 0});
    CheckBindings(StoredSession(IDD_CMD_CHANGE_STATUS2), {
                                                             Combo(11174, "subject", Value(0), 0, 2).Values(0, 1),
                                                             Combo(1173, "state", Value(1), 0, 6).Values(3, 4),
                                                             Combo(1397, "value", Value(2), 0, 3).Values(2, 1),
                                                         });
  }
  {
    SCOPED_TRACE("get item");
    Stored(cmdGetItem, {0, 1});
    CheckBindings(StoredSession(IDD_CMD_GET_ITEM), {
                                                       Combo(1408, "palette", Value(0), 0, 1),
                                                       Combo(1409, "entry", Value(1), 1, 3),
                                                   });
  }
}

// A stored command opened and OK'd unchanged stays as it was, to the last field, also where
// a stored value has no item to show.
TEST_F(CmdStatusPagesTest, AnUnchangedOkLeavesTheCommandAsItWas) {
  const std::pair<int, std::vector<int32_t>> cases[] = {
      {cmdChangeStatus, {0, 0, 8, 1, 1, 6, 1, 0, -999999, 999999, 0, 1, 0, 0, 0, 2, 0, 1}},
      {cmdChangeStatus, {1, 1, 2, 2, 4, 3, 3, 119, 0, 0, 1, 2, 2, 4, 1, 0, 1, 0}},
      {cmdChangeStatus, {0, 0, 1, 2, 4, 0, 0, -99, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0}},
      {cmdChangeStatus2, {2, 1, 1}},
      {cmdChangeStatus2, {1, 5, 10}},
      {cmdGetItem, {1, 3}},
      // Damaged records: a status, a state, a subject and a palette that have no item.
      {cmdChangeStatus, {0, 0, 1, 0, 20, 0, 2, 0, 0, 0, 0, 1, 1, 17, 0, 0, 1, 0}},
      {cmdChangeStatus2, {0, 9, 4}},
      {cmdChangeStatus2, {7, 1, 1}},
      {cmdGetItem, {5, 2}},
  };
  for (const auto& [kind, values] : cases) {
    SCOPED_TRACE(testing::Message() << kind << " / " << values[0]);
    Stored(kind, values);
    cmd.m_nTime = 30;
    cmd.m_cParallel = 0;
    cmd.m_nSound = 3;
    cmd.m_nAnime = 2;
    const cEdCommand before = cmd;
    EXPECT_EQ(OpenStored([](HWND d) { UiModalPress(d, 1000); }), IDOK);
    EXPECT_TRUE(cmd == before);
    EXPECT_EQ(ValuesOf(cmd), values);
  }
}

// What a person sets on each page is what the command list's row then says.
TEST_F(CmdStatusPagesTest, TheSummaryOfWhatOkStored) {
  ExpectRowsAfterOk(kPages,
                    {
                        {cmdChangeStatus,
                         [](HWND d) {
                           Choose(d, IDC_SENT_LEFT_STATUS, 1);
                           Choose(d, IDC_STAT_OPERATOR, 1);
                           SetEditText(d, IDC_SENT_CONST, "25");
                         },
                         "P-0 ◆ ステータスの操作 ◆ 自分 の HP を ＋ 25"},
                        {cmdChangeStatus,
                         [](HWND d) {
                           Choose(d, IDC_SENT_LEFT_KIND, 1);
                           Choose(d, IDC_SENT_LEFT_VAR, 1);
                           Choose(d, IDC_SENT_RIGHT_KIND, 1);
                           SetEditText(d, IDC_SENT_RAND_MIN, "-3");
                           SetEditText(d, IDC_SENT_RAND_MAX, "4");
                           Click(d, IDC_SENT_PERCENT);
                         },
                         "P-0 ◆ ステータスの操作 ◆ 「002 gold」を ＝ -3～4%"},
                        {cmdChangeStatus2,
                         [](HWND d) {
                           Choose(d, IDC_STAT_STATE, 3);
                           Choose(d, IDC_STAT_STATE_VALUE, 2);
                         },
                         "P-0 ◆ ステータスの操作2 ◆ 自分 の 飛行 を ON (ブロックに当たる) にする"},
                        {cmdGetItem, [](HWND d) { Choose(d, IDC_STAT_ITEM, 2); }, "P-0 ◆ アイテムの取得 ◆ 「003 key」"},
                    });
}

}  // namespace
}  // namespace cmd_status_pages_test

// Every command page registered for its kind, opened as the command list opens it through
// the command dialog, with every binding fault a failure: on a new and on an existing
// command, Cancel, Esc, the close box and OK. Then a flow of one command of every kind,
// each made on its page as a person makes it (values other than the defaults), saved in
// the stage file, opened again and OK'd unchanged: the stage file saved again is the same
// to the byte. The same for the item effect commands that the command pages serve; and
// the entries the commands name past lists shortened since are kept by an unchanged OK.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/flows/cmd_edit.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_flows_ids.h"
#include "support/binding_faults.h"
#include "support/dialog_hands.h"
#include "support/temp_folder.h"
#include "tests/editor/flows/cmd_touches.h"
#include "tests/editor/flows/extreme_records.h"
#include "tests/editor/flows/open_from_list.h"

extern const UiResourceModule g_resFlowsTest;
extern const UiResourceModule g_resEditor;

namespace cmd_all_pages_test {

// Every kind of command and the template of its page.
struct sKindTemplate {
  int kind;
  WORD dialog;
};
constexpr sKindTemplate kRoundKinds[] = {
    {1, 207},  {2, 208},  {3, 259},  {4, 260},  {5, 261},  {6, 214},  {7, 262},  {8, 273},  {9, 263},
    {10, 243}, {11, 209}, {12, 224}, {13, 258}, {14, 256}, {15, 257}, {16, 225}, {17, 245}, {18, 244},
    {19, 239}, {20, 264}, {21, 265}, {22, 215}, {23, 266}, {24, 268}, {25, 232}, {26, 230}, {27, 227},
    {28, 234}, {29, 213}, {30, 231}, {31, 233}, {32, 238}, {33, 240}, {34, 228}, {35, 229}, {36, 252},
};
static_assert(std::size(kRoundKinds) == kCmdKinds, "a row for every kind");

using cmd_touches::Apply;
using cmd_touches::kCloseBox;
using cmd_touches::Press;
using cmd_touches::sTouch;
using cmd_touches::Touches;

bool Registered(int kind) { return CommandPages()[static_cast<size_t>(kind)].lpRun != nullptr; }
WORD PageOf(int kind) { return CommandPages()[static_cast<size_t>(kind)].nDialog; }

class CmdAllPages : public ::testing::Test {
 public:
  cDlg parent;
  cWndList windows;
  ScriptedPerson person;
  TempFolder folder;

  // The project data the pages look at, given back after each test.
  const cDatabase database = g_Database;
  const cStage stage = g_Stage;
  const V<cEdBlock> blocks = g_CommonPalette.m_vBlock;
  const V<cEdChara> charas = g_CommonPalette.m_vChara;
  const V<cEdItem> items = g_CommonPalette.m_vItem;

  void SetUp() override {
    UiRegisterResources(nullptr, &g_resFlowsTest);
    FailOnPageBindingFaults();
    g_PrjOption.SetDefault();
    g_GValInfo.clear();
    cmd_touches::FillDatabase();
    g_Stage.SetDefault();
    FillPalettes();
    g_StageEditor.Reset();
    g_StageEditor.m_nEditLayer = LAYER_CHARA;
    g_StageEditor.m_nEditTarget = EDIT_STAGE_PALETTE;
    // The editor's pages, as its start-up registers them (another test may have cleared
    // them).
    RegisterFlowDialogs();
    CurrentListTextSource() = GlobalListTextSource();
    ClearRecordedMessageBoxes();
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    person.Install();
  }
  void TearDown() override {
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    EXPECT_TRUE(GetRecordedMessageBoxes().empty()) << GetRecordedMessageBoxes().front().text;
    ClearRecordedMessageBoxes();
    DestroyWindow(parent.m_hWnd);
    UiRegisterResources(nullptr, &g_resEditor);
    g_Database = database;
    g_Stage = stage;
    g_CommonPalette.m_vBlock = blocks;
    g_CommonPalette.m_vChara = charas;
    g_CommonPalette.m_vItem = items;
    g_StageEditor.Reset();
  }

  // Four named entries after entry 0 in each palette of blocks, characters and items.
  static void FillPalettes() {
    auto name = [](auto& list, const char* prefix) {
      list.Reset(5);
      for (int i = 1; i < 5; ++i) list.At(i).m_strName.Format("%s%d", prefix, i);
    };
    name(g_CommonPalette.m_vBlock, "cb");
    name(g_CommonPalette.m_vChara, "cc");
    name(g_CommonPalette.m_vItem, "ci");
    name(g_Stage.m_vBlockPalette, "sb");
    name(g_Stage.m_vCharaPalette, "sc");
    name(g_Stage.m_vItemPalette, "si");
  }

  // Opens the command dialog on the command as the command list does; the page's hands
  // act, then press the button: the dialog's result. For a new command the kind's button
  // is pressed first.
  int OpenOnPage(cEdCommand& cmd, bool isNew, int kind, WORD button, const std::function<void(HWND)>& act = {}) {
    person.seen.clear();
    person.hands.clear();
    if (isNew) person.hands[IDD_CMD_EDIT] = [kind](HWND d) { UiModalPress(d, cCmdEditPage::ButtonOf(kind)); };
    person.hands[PageOf(kind)] = [&](HWND page) {
      if (act) act(page);
      Press(page, button, kind);
    };
    const int result = OpenFromList(IDD_CMD_EDIT, &parent, &windows, &cmd, isNew);
    const std::vector<int> shown =
        isNew ? std::vector<int>{IDD_CMD_EDIT, PageOf(kind)} : std::vector<int>{PageOf(kind)};
    EXPECT_EQ(person.seen, shown) << "kind " << kind;
    person.hands.clear();
    return result;
  }
  // A new command of the kind made on its page with values other than the defaults.
  cEdCommand Made(int kind) {
    cEdCommand defaults;
    OpenOnPage(defaults, true, kind, 1000);
    cEdCommand cmd;
    cmd.m_cCategory = 1;  // the dialog writes the flow category with the kind
    OpenOnPage(cmd, true, kind, 1000, [kind](HWND page) {
      for (const sTouch& t : Touches().at(kind)) Apply(page, kind, t);
    });
    EXPECT_EQ(cmd.m_cCategory, 0);
    EXPECT_EQ(cmd.m_cKind, kind);
    EXPECT_TRUE(cmd != defaults) << "the values set on the page of kind " << kind << " were not stored";
    return cmd;
  }
  // The kinds of this round whose page is not registered, for the reason of a skip.
  static std::string Missing() {
    std::string missing;
    for (const sKindTemplate& k : kRoundKinds) {
      if (!Registered(k.kind)) missing += (missing.empty() ? "" : ", ") + std::to_string(k.kind);
    }
    return missing;
  }
};

TEST_F(CmdAllPages, EveryRegisteredPageOpensOnANewAndAnExistingCommand) {
  std::map<int, WORD> templates;
  for (const sKindTemplate& k : kRoundKinds) templates[k.kind] = k.dialog;
  int pages = 0;
  for (int kind = 1; kind <= kCmdKinds; ++kind) {
    if (!Registered(kind)) continue;
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    ++pages;
    if (templates.count(kind)) {
      EXPECT_EQ(PageOf(kind), templates[kind]);
    }
    // A new command: Cancel accepts nothing, OK the page's defaults.
    cEdCommand cancelled;
    EXPECT_EQ(OpenOnPage(cancelled, true, kind, 1001), 0);
    cEdCommand cmd;
    EXPECT_EQ(OpenOnPage(cmd, true, kind, 1000), IDOK);
    EXPECT_EQ(cmd.m_cKind, kind);
    EXPECT_EQ(cmd.m_vValue.Size(), g_FlowCommandKind[kind].m_nValues);
    // The existing command: Cancel, Esc and the close box leave it as it is, an unchanged
    // OK too; the page's caption is the kind's name, its buttons "OK" (the default, except
    // on the message page, whose text takes Enter as a line break) and "ｷｬﾝｾﾙ".
    const cEdCommand made = cmd;
    for (WORD cancel : {WORD{1001}, WORD{IDCANCEL}, kCloseBox}) {
      EXPECT_EQ(OpenOnPage(cmd, false, kind, cancel), 0) << cancel;
      EXPECT_TRUE(cmd == made) << cancel << " changed the command";
    }
    std::string caption, ok, cancel;
    LONG okStyle = 0;
    EXPECT_EQ(OpenOnPage(cmd, false, kind, 1000,
                         [&](HWND page) {
                           char title[128] = {};
                           GetWindowTextA(page, title, sizeof title);
                           caption = title;
                           ok = ItemText(page, 1000);
                           cancel = ItemText(page, 1001);
                           okStyle = GetWindowLongA(GetDlgItem(page, 1000), GWL_STYLE);
                         }),
              IDOK);
    EXPECT_EQ(caption, g_FlowCommandKind[kind].m_strName.c_str());
    EXPECT_EQ(ok, "OK");
    EXPECT_EQ(cancel, "ｷｬﾝｾﾙ");
    EXPECT_EQ(okStyle & BS_TYPEMASK, kind == cmdMessage ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
    EXPECT_TRUE(cmd == made) << "an unchanged OK changed the command";
  }
  if (pages == 0) GTEST_SKIP() << "no command page is registered";
}

// Every kind of the table has its page registered, on the template the table names.
TEST_F(CmdAllPages, TheKindsOfTheTableAreRegistered) {
  for (const sKindTemplate& k : kRoundKinds) {
    EXPECT_TRUE(Registered(k.kind)) << "kind " << k.kind;
    EXPECT_EQ(PageOf(k.kind), k.dialog) << "kind " << k.kind;
  }
}

TEST_F(CmdAllPages, AFlowOfEveryKindOkdUnchangedLeavesTheStageFileByteIdentical) {
  cEdFlow flow;
  for (const sKindTemplate& k : kRoundKinds) {
    if (!Registered(k.kind)) continue;
    SCOPED_TRACE(testing::Message() << "kind " << k.kind);
    flow.m_vCommand.push_back(Made(k.kind));
  }
  if (flow.m_vCommand.empty()) GTEST_SKIP() << "the pages of kinds " << Missing() << " are not registered";
  g_Stage.m_vCharaPalette.At(1).m_vFlow.clear();
  g_Stage.m_vCharaPalette.At(1).m_vFlow.push_back(flow);
  ASSERT_EQ(g_Stage.Save(folder.File("before.stg4").c_str()), 1);
  ASSERT_EQ(g_Stage.Load(folder.File("before.stg4").c_str()), 1);
  for (cEdCommand& cmd : g_Stage.m_vCharaPalette.At(1).m_vFlow.At(0).m_vCommand) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(cmd.m_cKind));
    const cEdCommand stored = cmd;
    EXPECT_EQ(OpenOnPage(cmd, false, cmd.m_cKind, 1000), IDOK);
    EXPECT_TRUE(cmd == stored) << "an unchanged OK changed the command";
  }
  ASSERT_EQ(g_Stage.Save(folder.File("after.stg4").c_str()), 1);
  EXPECT_TRUE(TempFolder::ReadText(folder.File("before.stg4")) == TempFolder::ReadText(folder.File("after.stg4")))
      << "the stage file changed";
  const std::string missing = Missing();
  if (!missing.empty()) GTEST_SKIP() << "the pages of kinds " << missing << " are not registered";
}

// The combo boxes of the database's and the palettes' entries number them as their pages
// do: two digits on the movement, direction, jump, shot, sword and summon pages (the
// palettes' entries three), three on the graphic, animation and effect pages; entry 0
// shown with its fixed text where there is one.
TEST_F(CmdAllPages, ListCombosNumberTheirEntriesAsTheirPagesDo) {
  struct sItem {
    int kind;
    WORD combo;
    int item;
    const char* text;
  };
  std::vector<sItem> items;
  for (int kind : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
    items.push_back({kind, 1263, 0, "なし"});
    items.push_back({kind, 1263, 1, "01 entry1"});
  }
  for (int kind : {9, 10, 11, 12, 13, 14, 15}) items.push_back({kind, 1131, 1, "01 entry1"});
  const sItem more[] = {
      {11, 1230, 0, "なし"},       {11, 1230, 1, "01 entry1"},  {12, 1230, 1, "01 entry1"},
      {12, 1221, 0, "00 "},        {12, 1221, 1, "01 entry1"},  {13, 1385, 0, "001 cb1"},
      {14, 1385, 0, "001 cc1"},    {15, 1385, 3, "004 ci4"},    {26, 1223, 0, "001 "},
      {26, 1223, 1, "002 entry1"}, {27, 1263, 0, "001 entry1"}, {28, 1230, 0, "エフェクトの消去"},
      {28, 1230, 1, "001 entry1"}, {29, 1264, 0, "なし"},       {29, 1264, 3, "003 entry3"},
      {30, 1235, 0, "なし"},       {30, 1235, 1, "001 entry1"},
  };
  items.insert(items.end(), std::begin(more), std::end(more));
  int pages = 0;
  for (const sKindTemplate& k : kRoundKinds) {
    if (!Registered(k.kind)) continue;
    ++pages;
    cEdCommand cmd;
    OpenOnPage(cmd, true, k.kind, 1001, [&](HWND page) {
      for (const sItem& i : items) {
        if (i.kind != k.kind) continue;
        char text[128] = {};
        SendDlgItemMessageA(page, i.combo, CB_GETLBTEXT, static_cast<WPARAM>(i.item), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::string(text), i.text) << "kind " << i.kind << ", combo " << i.combo << ", item " << i.item;
      }
    });
  }
  if (pages == 0) GTEST_SKIP() << "the pages of kinds " << Missing() << " are not registered";
}

// Entries a command names that its lists no longer have (the database's animations,
// sounds, effects and the like, the palettes' entries, deleted after the command was made)
// leave their combo boxes without a selection: an unchanged OK keeps every one of them.
TEST_F(CmdAllPages, AnUnchangedOkKeepsEntriesPastShortenedLists) {
  std::vector<cEdCommand> made;
  for (const sKindTemplate& k : kRoundKinds) {
    if (!Registered(k.kind)) continue;
    SCOPED_TRACE(testing::Message() << "kind " << k.kind);
    made.push_back(Made(k.kind));
  }
  if (made.empty()) GTEST_SKIP() << "the pages of kinds " << Missing() << " are not registered";
  // Every list of names the pages fill keeps entries 0 and 1 (the sword types stay: the
  // sword's time follows its type).
  auto keepTwo = [](auto&... lists) { (lists.Reset(2), ...); };
  keepTwo(g_Database.m_vAnimeSet, g_Database.m_vAnime, g_Database.m_vEffect, g_Database.m_vSound);
  keepTwo(g_Database.m_vCharaEffect, g_Database.m_vScrEffect);
  keepTwo(g_CommonPalette.m_vBlock, g_CommonPalette.m_vChara, g_CommonPalette.m_vItem);
  keepTwo(g_Stage.m_vBlockPalette, g_Stage.m_vCharaPalette, g_Stage.m_vItemPalette);
  for (cEdCommand& cmd : made) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(cmd.m_cKind));
    const cEdCommand stored = cmd;
    EXPECT_EQ(OpenOnPage(cmd, false, cmd.m_cKind, 1000), IDOK);
    EXPECT_TRUE(cmd == stored) << "an unchanged OK changed the command";
  }
  const std::string missing = Missing();
  if (!missing.empty()) GTEST_SKIP() << "the pages of kinds " << missing << " are not registered";
}

// The item's effect chooser runs the pages of flow kinds 17-36 directly on its item effect
// commands (item kinds 2-21).
TEST_F(CmdAllPages, ItemEffectsOfEveryCommandPageOkdUnchangedLeaveTheStageFileByteIdentical) {
  auto run = [this](cEdCommand& cmd, bool isNew, int flowKind, const std::function<void(HWND)>& act) {
    CMDEDITCTX context;
    context.lpCmd = &cmd;
    context.bNew = isNew ? 1 : 0;
    cCmdEditPage chooser(IDD_CMD_EDIT, &parent, 1, context, &windows, nullptr, 0);
    person.seen.clear();
    person.hands[PageOf(flowKind)] = [&](HWND page) {
      act(page);
      Press(page, 1000, flowKind);
    };
    const int result = chooser.RunKindPage(CommandPages()[static_cast<size_t>(flowKind)]);
    EXPECT_EQ(person.seen, std::vector<int>{PageOf(flowKind)});
    person.hands.clear();
    return result;
  };
  V<cEdCommand> effects;
  std::string missing;
  for (int flowKind = kItemKindOffset + 2; flowKind <= kCmdKinds; ++flowKind) {
    if (!Registered(flowKind)) {
      missing += (missing.empty() ? "" : ", ") + std::to_string(flowKind);
      continue;
    }
    SCOPED_TRACE(testing::Message() << "kind " << flowKind);
    cEdCommand cmd;
    cmd.m_cCategory = 1;
    cmd.m_cKind = static_cast<int8_t>(flowKind - kItemKindOffset);
    EXPECT_EQ(run(cmd, true, flowKind,
                  [flowKind](HWND page) {
                    for (const sTouch& t : Touches().at(flowKind)) Apply(page, flowKind, t);
                  }),
              IDOK);
    EXPECT_EQ(cmd.m_cCategory, 1);
    EXPECT_EQ(cmd.m_vValue.Size(), g_FlowCommandKind[flowKind].m_nValues);
    effects.push_back(cmd);
  }
  if (effects.empty()) GTEST_SKIP() << "the pages of kinds " << missing << " are not registered";
  g_Stage.m_vItemPalette.At(1).m_vEffect = effects;
  ASSERT_EQ(g_Stage.Save(folder.File("before.stg4").c_str()), 1);
  ASSERT_EQ(g_Stage.Load(folder.File("before.stg4").c_str()), 1);
  for (cEdCommand& cmd : g_Stage.m_vItemPalette.At(1).m_vEffect) {
    const int flowKind = cmd.m_cKind + kItemKindOffset;
    SCOPED_TRACE(testing::Message() << "kind " << flowKind);
    const cEdCommand stored = cmd;
    EXPECT_EQ(run(cmd, false, flowKind, [](HWND) {}), IDOK);
    EXPECT_TRUE(cmd == stored) << "an unchanged OK changed the item effect";
  }
  ASSERT_EQ(g_Stage.Save(folder.File("after.stg4").c_str()), 1);
  EXPECT_TRUE(TempFolder::ReadText(folder.File("before.stg4")) == TempFolder::ReadText(folder.File("after.stg4")))
      << "the stage file changed";
  if (!missing.empty()) GTEST_SKIP() << "the pages of kinds " << missing << " are not registered";
}

// A damaged or crafted stage: a command of every kind, and an item effect of every kind the
// command pages serve, with every field at the largest or the smallest value of its type.
// Each page opens on it and draws (under the sanitizers, without undefined behaviour) and
// is cancelled; then the same after the stage file's round trip (whose reading checks the
// commands' references).
TEST_F(CmdAllPages, EveryPageOpensOnACommandOfExtremeValues) {
  auto runItem = [this](cEdCommand& cmd, WORD button) {
    const int flowKind = cmd.m_cKind + kItemKindOffset;
    CMDEDITCTX context;
    context.lpCmd = &cmd;
    context.bNew = 0;
    cCmdEditPage chooser(IDD_CMD_EDIT, &parent, 1, context, &windows, nullptr, 0);
    person.seen.clear();
    person.hands[PageOf(flowKind)] = [&](HWND page) { Press(page, button, flowKind); };
    chooser.RunKindPage(CommandPages()[static_cast<size_t>(flowKind)]);
    EXPECT_EQ(person.seen, std::vector<int>{PageOf(flowKind)});
    person.hands.clear();
  };
  for (const bool high : {true, false}) {
    SCOPED_TRACE(high ? "largest" : "smallest");
    cEdFlow flow;
    V<cEdCommand> effects;
    for (const sKindTemplate& k : kRoundKinds) {
      SCOPED_TRACE(testing::Message() << "kind " << k.kind);
      cEdCommand cmd = extreme_records::Command(0, k.kind, high);
      OpenOnPage(cmd, false, k.kind, 1001);
      flow.m_vCommand.push_back(extreme_records::Command(0, k.kind, high));
      if (k.kind < kItemKindOffset + 2) continue;
      cEdCommand effect = extreme_records::Command(1, k.kind - kItemKindOffset, high);
      runItem(effect, 1001);
      effects.push_back(extreme_records::Command(1, k.kind - kItemKindOffset, high));
    }
    g_Stage.m_vCharaPalette.At(1).m_vFlow.clear();
    g_Stage.m_vCharaPalette.At(1).m_vFlow.push_back(flow);
    g_Stage.m_vItemPalette.At(1).m_vEffect = effects;
    ASSERT_EQ(g_Stage.Save(folder.File("extreme.stg4").c_str()), 1);
    ASSERT_EQ(g_Stage.Load(folder.File("extreme.stg4").c_str()), 1);
    for (cEdCommand& cmd : g_Stage.m_vCharaPalette.At(1).m_vFlow.At(0).m_vCommand) {
      SCOPED_TRACE(testing::Message() << "read back, kind " << static_cast<int>(cmd.m_cKind));
      OpenOnPage(cmd, false, cmd.m_cKind, 1001);
    }
    for (cEdCommand& cmd : g_Stage.m_vItemPalette.At(1).m_vEffect) {
      SCOPED_TRACE(testing::Message() << "read back, item kind " << static_cast<int>(cmd.m_cKind));
      runItem(cmd, 1001);
    }
  }
}

}  // namespace cmd_all_pages_test

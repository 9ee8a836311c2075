// The item's effect page, its effect command chooser and the page of "フローの変更": the
// chooser's buttons and the kinds that go to their pages at once, the effect list worked
// as a person works it, the fields and boxes of the page, the flows of a flow change and
// an unchanged OK over effects of every kind. The flow editors' pages of item kinds 10-15
// run as they are; the other kinds' pages are stand-ins in the dialog registry.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "controls/list.h"
#include "data/palette/palette_context.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/item_effect_chooser.h"
#include "editor/data_windows/palette_move_dlg.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/fillers.h"
#include "editor/services/item_flow_edit.h"
#include "editor/services/list_text.h"
#include "resources/controls_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_flows_ids.h"
#include "support/binding_faults.h"
#include "support/dialog_hands.h"
#include "tests/editor/data_windows/item_effect_fixture.h"
#include "tests/editor/flows/open_from_list.h"

namespace item_effect_test {

// The item effect chooser is the editor's one kind-button chooser, as the command and
// condition dialogs are.
static_assert(std::is_base_of_v<cKindChooser<sItemEffectCtx, cKindPage<sItemEffectCtx>>, cItemCmdEditPage>);

// An item effect of the kind with its kind's values.
cEdCommand Effect(int kind) {
  cEdCommand effect;
  effect.SetDefault();
  effect.m_cCategory = 1;
  effect.m_cKind = static_cast<int8_t>(kind);
  effect.Normalize();
  return effect;
}

// The pages of item kinds 10-15, which the flow editors have.
constexpr int kRealPages[] = {10, 11, 12, 13, 14, 15};

class ItemEffectTest : public item_effect_fixture::ItemEffectFixture {
 public:
  std::vector<std::string> heard;  // the sounds played

  void SetUp() override {
    ItemEffectFixture::SetUp();
    ItemCmdClipboard().clear();
    g_Database.m_vSound.resize(3);
    g_Database.m_vSound[1].m_strFile = "wave\\a.wav";
    SetComboSoundSource(&g_Database.m_vSound, &m_Player);
    m_Player.heard = &heard;
  }
  void TearDown() override {
    SetComboSoundSource(nullptr, nullptr);
    ItemFlowEdit = sItemFlowEdit{};
    g_Database.m_vSound.clear();
    ItemEffectFixture::TearDown();
  }

  // The chooser on a command as the effect list opens it: its result.
  int RunChooser(cEdCommand& effect, bool isNew, cCtrlList<cEdCommand>* effects = nullptr) {
    person.seen.clear();
    return OpenFromList(IDD_ITEM_EFFECT_CHOOSER, &parent, &list, &effect, isNew, effects, effects ? 1 : 0);
  }
  // The stand-in page of each item kind from 2 on that the flow editors' pages do not
  // give here: it answers with its result.
  void StandInPages(int result) {
    for (int kind = 2; kind <= kItemEffectKinds; ++kind) {
      if (kind >= kRealPages[0] && kind <= kRealPages[5]) continue;
      DialogRegistry().Register(cItemCmdEditPage::PageOf(kind), [result](const sListDialogRequest&) { return result; });
    }
  }
  // An effect of the kind as a person makes it: inserted, its kind's button, its page's
  // OK (the stand-ins size no values: they are sized as a file's are).
  cEdCommand Made(int kind) {
    const WORD page = cItemCmdEditPage::PageOf(kind);
    person.hands[IDD_ITEM_EFFECT_CHOOSER] = [kind](HWND d) { ::Click(d, cItemCmdEditPage::ButtonOf(kind)); };
    person.hands[page] = [](HWND d) { ::Click(d, 1000); };
    cEdCommand effect;
    effect.SetDefault();
    EXPECT_EQ(RunChooser(effect, true), IDOK) << kind;
    if (effect.m_vValue.Size() != effect.GetValueCount()) effect.Normalize();
    person.hands.clear();
    return effect;
  }
  // Stage palette entry 1 on the effect page.
  void OpenEffects(int index = 1) {
    EditConfig.m_nItemSheetPage = 1;
    OpenEntry(2, EDIT_STAGE_PALETTE, index);
  }
  std::vector<std::string> Rows() const { return ListRows(IDC_ITEM_EFFECT_LIST); }
  // The row alone selected, as a click selects it.
  void Select(int row) const {
    HWND effects = Item(IDC_ITEM_EFFECT_LIST);
    SendMessageA(effects, LB_SETSEL, FALSE, -1);
    SendMessageA(effects, LB_SETSEL, TRUE, row);
    SendMessageA(effects, LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_ITEM_EFFECT_LIST, LBN_SELCHANGE), 0);
  }
  // A key of the list, while it has the focus.
  void Key(WORD id) const {
    SetFocus(Item(IDC_ITEM_EFFECT_LIST));
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(id, 1), 0);
  }
  static std::string TextOf(const cEdCommand& effect) {
    cStr text;
    CmdTextOf(&text, effect, CurrentListTextSource());
    return text.c_str();
  }

 private:
  struct cPlayer : iSoundPreview {
    std::vector<std::string>* heard = nullptr;
    int PlayFile(HWND, int, const char* path) override {
      heard->emplace_back(path);
      return 1;
    }
  } m_Player;
};

// A new effect shows the 21 kinds' buttons and no other; an existing effect of no item
// effect kind (a damaged file's) shows them as well, where closing changes nothing.
TEST_F(ItemEffectTest, TheChooserShowsTheKindsAndAnEffectOfNoKindChoosesAgain) {
  std::vector<std::string> labels;
  int shown = 0;
  person.hands[IDD_ITEM_EFFECT_CHOOSER] = [&](HWND d) {
    labels.clear();
    shown = 0;
    for (int slot = 1; slot <= kItemEffectSlots; ++slot) {
      HWND button = GetDlgItem(d, cItemCmdEditPage::ButtonOf(slot));
      if ((GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) == 0) continue;
      ++shown;
      labels.push_back(ItemText(d, cItemCmdEditPage::ButtonOf(slot)));
    }
    SendMessageA(d, WM_CLOSE, 0, 0);
  };
  cEdCommand effect;
  effect.SetDefault();
  EXPECT_EQ(RunChooser(effect, true), 0);
  EXPECT_EQ(shown, kItemEffectKinds);
  ASSERT_EQ(labels.size(), static_cast<size_t>(kItemEffectKinds));
  for (int kind = 1; kind <= kItemEffectKinds; ++kind) {
    EXPECT_EQ(labels[static_cast<size_t>(kind - 1)], g_ItemCommandKind[kind].m_strName.c_str()) << kind;
  }
  EXPECT_EQ(labels[4], "ワープ");

  struct Case {
    int category, kind;
  };
  for (const Case& c : {Case{1, -1}, Case{1, 0}, Case{1, 22}, Case{1, 60}, Case{0, 12}}) {
    SCOPED_TRACE(testing::Message() << "category " << c.category << ", kind " << c.kind);
    cEdCommand damaged = Effect(2);
    damaged.m_cCategory = static_cast<BYTE>(c.category);
    damaged.m_cKind = static_cast<int8_t>(c.kind);
    const cEdCommand before = damaged;
    EXPECT_EQ(RunChooser(damaged, false), 0);
    EXPECT_EQ(person.seen, std::vector<int>{IDD_ITEM_EFFECT_CHOOSER});
    EXPECT_TRUE(damaged == before);
  }
}

// An existing effect goes to its kind's page at once, over the chooser and centred over the
// effect list, on the command; a new one takes the kind of its button. A cancelled page
// leaves the command as it was.
TEST_F(ItemEffectTest, EachKindRunsItsPageOnTheEffectAndACancelLeavesItAsItWas) {
  cCtrlList<cEdCommand> effects;
  std::vector<std::pair<int, int>> standIn;  // the kind and newness the stand-in saw
  DialogRegistry().Register(cItemCmdEditPage::PageOf(5), [&](const sListDialogRequest& request) {
    const auto* effect = static_cast<cEdCommand*>(request.lpContext->lpRecord);
    EXPECT_NE(request.lpParent, &parent) << "over the chooser";
    EXPECT_EQ(request.lpHandedOn, &effects);
    EXPECT_EQ(request.bHandedOn, 1);
    standIn.emplace_back(effect->IsItemCommand() ? effect->m_cKind : -1, request.lpContext->bInserted);
    return 0;
  });
  cEdCommand warp = Effect(5);
  const cEdCommand warpBefore = warp;
  EXPECT_EQ(RunChooser(warp, false, &effects), 0);
  EXPECT_TRUE(person.seen.empty()) << "the chooser never shows";
  EXPECT_TRUE(warp == warpBefore);
  EXPECT_EQ(standIn, (std::vector<std::pair<int, int>>{{5, 0}}));

  for (int kind : {1, 10, 11, 12, 13, 14, 15}) {
    SCOPED_TRACE(kind);
    const WORD page = cItemCmdEditPage::PageOf(kind);
    const cEdCommand made = Made(kind);
    for (int ok : {0, 1}) {
      person.hands[page] = [ok](HWND d) { ::Click(d, ok ? 1000 : 1001); };
      cEdCommand effect = made;
      EXPECT_EQ(RunChooser(effect, false), ok ? IDOK : 0);
      EXPECT_EQ(person.seen, std::vector<int>{page});
      EXPECT_TRUE(effect == made);
    }
    // A new effect: its kind's button, then the page.
    person.hands[IDD_ITEM_EFFECT_CHOOSER] = [kind](HWND d) { ::Click(d, cItemCmdEditPage::ButtonOf(kind)); };
    for (int ok : {0, 1}) {
      person.hands[page] = [ok](HWND d) { ::Click(d, ok ? 1000 : 1001); };
      cEdCommand effect, inserted;
      effect.SetDefault();
      inserted.SetDefault();
      EXPECT_EQ(RunChooser(effect, true), ok ? IDOK : 0);
      EXPECT_EQ(person.seen, (std::vector<int>{IDD_ITEM_EFFECT_CHOOSER, page}));
      if (ok) {
        EXPECT_EQ(effect.m_cCategory, 1);
        EXPECT_EQ(effect.m_cKind, kind);
        EXPECT_EQ(effect.m_vValue.Size(), g_ItemCommandKind[kind].m_nValues);
      } else {
        EXPECT_TRUE(effect == inserted) << "the kind the click set is gone";
      }
    }
  }
}

// "フローの変更": the operation enables the ID and the flows; the flows are edited on the
// flow page (a command without flows shows one), and are the command's on OK only.
TEST_F(ItemEffectTest, TheFlowChangeEditsItsFlowsOnTheFlowPageAndKeepsThemOnOkOnly) {
  std::vector<std::string> ids;
  std::vector<std::vector<WORD>> enabled;
  int flowsShown = -1;
  bool idFixed = false;
  int flowOk = 0, pageOk = 0;
  person.hands[IDD_ITEM_FLOW_CHANGE] = [&](HWND d) {
    ids.clear();
    const auto n = static_cast<int>(SendDlgItemMessageA(d, IDC_ITEM_EFFECT_FLOW_ID, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      SendDlgItemMessageA(d, IDC_ITEM_EFFECT_FLOW_ID, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text));
      ids.emplace_back(text);
    }
    enabled.clear();
    for (int op : {0, 1, 2}) {
      ::Choose(d, IDC_ITEM_EFFECT_FLOW_OP, op);
      std::vector<WORD> on;
      for (WORD id : {IDC_ITEM_EFFECT_FLOW_ID, IDC_ITEM_EFFECT_FLOWS}) {
        if (::Enabled(d, id)) on.push_back(id);
      }
      enabled.push_back(on);
    }
    ::Choose(d, IDC_ITEM_EFFECT_FLOW_OP, 1);
    ::Choose(d, IDC_ITEM_EFFECT_FLOW_ID, 4);
    ::Click(d, IDC_ITEM_EFFECT_FLOWS);
    ::Click(d, pageOk ? 1000 : 1001);
  };
  person.hands[IDD_CHARA_FLOW] = [&](HWND d) {
    flowsShown = static_cast<int>(SendDlgItemMessageA(d, IDC_FLOW_LIST, LB_GETCOUNT, 0, 0)) - 1;
    idFixed = !::Enabled(d, IDC_FLOW_ID);
    ::Click(d, flowOk ? IDC_FLOW_OK : IDC_FLOW_CANCEL);
  };
  struct Case {
    int flowOk, pageOk;
    int flows;  // the command's flows after
  };
  for (const Case& c : {Case{1, 0, 0}, Case{0, 1, 1}, Case{1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "flow page OK " << c.flowOk << ", page OK " << c.pageOk);
    flowOk = c.flowOk;
    pageOk = c.pageOk;
    cEdCommand effect = Effect(1);
    EXPECT_EQ(RunChooser(effect, false), c.pageOk ? IDOK : 0);
    EXPECT_EQ(person.seen, (std::vector<int>{IDD_ITEM_FLOW_CHANGE, IDD_CHARA_FLOW}));
    EXPECT_EQ(flowsShown, 1);
    EXPECT_TRUE(idFixed) << "the flows of a change keep the ID";
    EXPECT_EQ(effect.m_vFlow.Size(), c.flows);
    if (c.flows && c.flowOk) {
      EXPECT_EQ(effect.m_vFlow[0].m_cId, 4);
    }
    EXPECT_EQ(effect.m_vValue[0], c.pageOk ? 1 : 0);
    EXPECT_EQ(ItemFlowEdit.lpFlows, nullptr);
  }
  ASSERT_EQ(ids.size(), 27u);
  EXPECT_EQ(ids[0], "全て削除");
  EXPECT_EQ(ids[26], "Z");
  EXPECT_EQ(enabled,
            (std::vector<std::vector<WORD>>{
                {IDC_ITEM_EFFECT_FLOWS}, {IDC_ITEM_EFFECT_FLOW_ID, IDC_ITEM_EFFECT_FLOWS}, {IDC_ITEM_EFFECT_FLOW_ID}}));
}

// The effect list as a person works it: an insert through the chooser (closed: the line
// goes again), an edit on the page at once, a paste of several
// effects each checked against the palettes, a delete; OK stores the list, and the
// clipboard outlives the window.
TEST_F(ItemEffectTest, TheEffectListInsertsEditsPastesAndDeletes) {
  // Two effects taking items past the stage's item palette (copied from elsewhere).
  cEdCommand take = Effect(9);
  take.m_vValue[0] = 1;
  take.m_vValue[1] = 90;
  ItemCmdClipboard() = {take, take};
  OpenEffects();
  EXPECT_EQ(Rows().size(), 1u) << "the end line";

  Select(0);
  person.hands[IDD_ITEM_EFFECT_CHOOSER] = [](HWND d) { ::Click(d, cItemCmdEditPage::ButtonOf(12)); };
  person.hands[IDD_CMD_PLAY_ANIME] = [](HWND d) { ::Click(d, 1000); };
  Click(IDC_ITEM_EFFECT_INSERT);
  EXPECT_EQ(person.seen, (std::vector<int>{IDD_ITEM_EFFECT_CHOOSER, IDD_CMD_PLAY_ANIME}));
  ASSERT_EQ(Rows().size(), 2u);
  const cItemEffectPage& page = *static_cast<cItemDataSheet*>(window->OpenSheet())->m_lpEffectPage;
  ASSERT_EQ(page.m_vEffectWork.Size(), 1);
  EXPECT_EQ(page.m_vEffectWork[0].m_cKind, 12);
  EXPECT_EQ(Rows()[0], TextOf(page.m_vEffectWork[0]));

  person.seen.clear();
  person.hands[IDD_ITEM_EFFECT_CHOOSER] = [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); };
  Key(IDM_LIST1_INSERT_KEY);
  EXPECT_EQ(person.seen, std::vector<int>{IDD_ITEM_EFFECT_CHOOSER});
  EXPECT_EQ(Rows().size(), 2u) << "a closed chooser takes the inserted line out";

  person.seen.clear();
  Select(0);
  SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_ITEM_EFFECT_LIST, LBN_DBLCLK), 0);
  EXPECT_EQ(person.seen, std::vector<int>{IDD_CMD_PLAY_ANIME});

  Select(0);
  Key(IDM_LIST1_PASTE_KEY);
  ASSERT_EQ(Rows().size(), 4u);
  Select(2);
  Click(IDC_ITEM_EFFECT_DELETE);
  EXPECT_EQ(Rows().size(), 3u);
  Select(1);
  Key(IDM_LIST1_COPY_KEY);
  Press(PSBTN_OK);

  const V<cEdCommand>& stored = g_Stage.m_vItemPalette[1].m_vEffect;
  ASSERT_EQ(stored.Size(), 2);
  for (const cEdCommand& effect : stored) {
    EXPECT_EQ(effect.m_cKind, 9);
    EXPECT_EQ(effect.m_vValue[1], 1) << "every pasted effect is checked";
  }
  ASSERT_EQ(ItemCmdClipboard().Size(), 1);
  EXPECT_EQ(ItemCmdClipboard()[0].m_vValue[1], 1);
}

// The page's fields and boxes: flags 8-12 lock their fields to the source (its effects
// too) and need a source; "×4" is stored as 2; the sound is heard when chosen. Edits of
// both pages and a step with "→" on this page are all stored by OK.
TEST_F(ItemEffectTest, TheFieldsTheBoxesAndTheStepsReachTheStoredEntries) {
  cEdItem& source = g_CommonPalette.m_vItem[2];
  source.m_cGiant = 5;
  source.m_vEffect = {Effect(3), Effect(18)};
  cEdItem& entry = g_Stage.m_vItemPalette[1];
  entry.m_cInheritKind = INHERIT_COMMON;
  entry.m_sInheritNum = 2;
  entry.m_bbInherit.assign(cEdItem::kGroups, 0);
  entry.m_bbInherit[8] = 1;
  entry.m_cGiant = 5;
  OpenEffects();
  EXPECT_TRUE(Checked(IDC_ITEM_EFFECT_INHERIT_GIANT));
  EXPECT_FALSE(Enabled(IDC_ITEM_EFFECT_GIANT));
  EXPECT_TRUE(Enabled(IDC_ITEM_EFFECT_LIST));
  Click(IDC_ITEM_EFFECT_INHERIT_LIST);
  EXPECT_EQ(Rows().size(), 3u) << "the source's effects";
  for (WORD id : {IDC_ITEM_EFFECT_LIST, IDC_ITEM_EFFECT_INSERT, IDC_ITEM_EFFECT_EDIT, IDC_ITEM_EFFECT_DELETE}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  Click(IDC_ITEM_EFFECT_INHERIT_LIST);
  Click(IDC_ITEM_EFFECT_INHERIT_GIANT);
  Choose(IDC_ITEM_EFFECT_GIANT, 1);
  Choose(IDC_ITEM_EFFECT_SOUND, 1);
  Choose(IDC_ITEM_EFFECT_SOUND, 0);
  EXPECT_EQ(heard, std::vector<std::string>{"wave\\a.wav"}) << "\"なし\" is silent";
  Tab(0);
  Type(IDC_ITEM_NAME, "edited");
  Tab(1);
  Click(IDC_ITEM_EFFECT_NEXT);
  EXPECT_EQ(Text(IDC_ITEM_EFFECT_NUMBER), "No.2");
  Choose(IDC_ITEM_EFFECT_TAKE, 2);
  Press(PSBTN_OK);
  EXPECT_EQ(entry.m_cGiant, 2) << "×4";
  EXPECT_EQ(entry.m_sSound, 0);
  EXPECT_STREQ(entry.m_strName.c_str(), "edited");
  EXPECT_EQ(entry.m_vEffect.Size(), 2) << "taken from the source while the box was checked";
  EXPECT_EQ(g_Stage.m_vItemPalette[2].m_cTakeKind, 2);
  EXPECT_STREQ(g_Stage.m_vItemPalette[2].m_strName.c_str(), "si2") << "the basic page shows the entry stepped to";

  // Without a source the five boxes are disabled, whatever they hold.
  g_CommonPalette.m_vItem[1].m_bbInherit.assign(cEdItem::kGroups, 1);
  OpenEntry(2, EDIT_COMMON_PALETTE, 1);
  Tab(1);
  for (WORD id = IDC_ITEM_EFFECT_INHERIT_GIANT; id <= IDC_ITEM_EFFECT_INHERIT_LIST; ++id) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
}

// An item with an effect of every kind and a sound the database no longer has, each effect
// opened on its page and OK'd unchanged, and the sheet OK'd: the palette files stay byte
// for byte.
TEST_F(ItemEffectTest, AnUnchangedOkOverEffectsOfEveryKindLeavesThePaletteFilesByteIdentical) {
  StandInPages(IDOK);
  cEdItem& entry = g_CommonPalette.m_vItem[2];
  for (int kind = 1; kind <= kItemEffectKinds; ++kind) entry.m_vEffect.push_back(Made(kind));
  entry.m_sSound = 40;  // past the database's sounds: the combo box shows none and keeps it
  for (int kind = 1; kind <= kItemEffectKinds; ++kind) {
    person.hands[cItemCmdEditPage::PageOf(kind)] = [](HWND d) { ::Click(d, 1000); };
  }
  ASSERT_EQ(g_CommonPalette.Save(folder.File("before.cplt4").c_str()), 1);
  EditConfig.m_nItemSheetPage = 1;
  OpenEntry(2, EDIT_COMMON_PALETTE, 2);
  ASSERT_EQ(Rows().size(), static_cast<size_t>(kItemEffectKinds) + 1);
  for (int row = 0; row < kItemEffectKinds; ++row) {
    Select(row);
    Click(IDC_ITEM_EFFECT_EDIT);
  }
  Press(PSBTN_APPLYNOW);
  Press(PSBTN_OK);
  EXPECT_EQ(bCommonChanged, 0) << "nothing changed";
  ASSERT_EQ(g_CommonPalette.Save(folder.File("after.cplt4").c_str()), 1);
  EXPECT_EQ(TempFolder::ReadText(folder.File("before.cplt4")), TempFolder::ReadText(folder.File("after.cplt4")));
}

}  // namespace item_effect_test

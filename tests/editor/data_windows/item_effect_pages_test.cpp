// Every item effect kind (1-21) on its page as the item's effect chooser opens it, with
// every binding fault a failure: a new effect through its kind's button, an existing one
// at once, closed by Cancel, Esc, the close box and OK. Then an item holding an effect of
// every kind, each made on its page as a person makes it (values other than the
// defaults), saved in the common palette, each opened from the item's effect list and
// OK'd unchanged, and the sheet OK'd: the palette file saved again is the same to the
// byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/palette/palette_context.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/item_effect_chooser.h"
#include "editor/data_windows/palette_move_dlg.h"
#include "editor/flows/cmd_edit.h"
#include "editor/flows/flow_dialogs.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/list_text.h"
#include "resources/editor_data_windows_ids.h"
#include "support/binding_faults.h"
#include "support/dialog_hands.h"
#include "tests/editor/data_windows/item_effect_fixture.h"
#include "tests/editor/flows/cmd_touches.h"
#include "tests/editor/flows/extreme_records.h"
#include "tests/editor/flows/open_from_list.h"

namespace item_effect_pages_test {

using cmd_touches::kCloseBox;
using cmd_touches::Pick;
using cmd_touches::sTouch;

// What a person sets on the page of item kind k: the flow change deletes the flows of ID
// "C"; the other kinds as on the flow command pages.
std::vector<sTouch> TouchesOf(int kind) {
  if (kind == 1) return {Pick(IDC_ITEM_EFFECT_FLOW_OP, 2), Pick(IDC_ITEM_EFFECT_FLOW_ID, 3)};
  return cmd_touches::Touches().at(kind + kItemKindOffset);
}

class ItemEffectPagesTest : public item_effect_fixture::ItemEffectFixture {
 public:
  void SetUp() override {
    ItemEffectFixture::SetUp();
    cmd_touches::FillDatabase();
  }
  void TearDown() override {
    g_Database.SetDefault();
    ItemEffectFixture::TearDown();
  }

  // Whether the page of the item kind is there (the flow change page always is).
  static bool Registered(int kind) {
    return kind == 1 || CommandPages()[static_cast<size_t>(kind + kItemKindOffset)].lpRun != nullptr;
  }
  // The kinds whose page is not there, for the reason of a skip.
  static std::string Missing() {
    std::string missing;
    for (int kind = 1; kind <= kItemEffectKinds; ++kind) {
      if (!Registered(kind)) missing += (missing.empty() ? "" : ", ") + std::to_string(kind);
    }
    return missing;
  }
  // The chooser on the effect as the effect list opens it: a new effect chooses the kind's
  // button first; the page's hands act, then press the button. The chooser's result.
  int OpenOnPage(cEdCommand& effect, bool isNew, int kind, WORD button, const std::function<void(HWND)>& act = {}) {
    const WORD page = cItemCmdEditPage::PageOf(kind);
    person.seen.clear();
    person.hands.clear();
    if (isNew) {
      person.hands[IDD_ITEM_EFFECT_CHOOSER] = [kind](HWND d) { ::Click(d, cItemCmdEditPage::ButtonOf(kind)); };
    }
    person.hands[page] = [&](HWND d) {
      if (act) act(d);
      cmd_touches::Press(d, button, kind);
    };
    const int result = OpenFromList(IDD_ITEM_EFFECT_CHOOSER, &parent, &list, &effect, isNew);
    const std::vector<int> shown = isNew ? std::vector<int>{IDD_ITEM_EFFECT_CHOOSER, page} : std::vector<int>{page};
    EXPECT_EQ(person.seen, shown);
    person.hands.clear();
    return result;
  }
  // A new effect of the kind, made on its page with values other than the defaults.
  cEdCommand Made(int kind) {
    cEdCommand defaults;
    defaults.SetDefault();
    EXPECT_EQ(OpenOnPage(defaults, true, kind, 1000), IDOK);
    cEdCommand effect;
    effect.SetDefault();
    EXPECT_EQ(OpenOnPage(effect, true, kind, 1000,
                         [kind](HWND page) {
                           for (const sTouch& t : TouchesOf(kind)) cmd_touches::Apply(page, kind, t);
                         }),
              IDOK);
    EXPECT_EQ(effect.m_cCategory, 1);
    EXPECT_EQ(effect.m_cKind, kind);
    EXPECT_TRUE(effect != defaults) << "the values set on the page of item kind " << kind << " were not stored";
    return effect;
  }
  // The effect list's row alone selected, as a click selects it.
  void Select(int row) const {
    HWND effects = Item(IDC_ITEM_EFFECT_LIST);
    SendMessageA(effects, LB_SETSEL, FALSE, -1);
    SendMessageA(effects, LB_SETSEL, TRUE, row);
    SendMessageA(effects, LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
    SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDC_ITEM_EFFECT_LIST, LBN_SELCHANGE), 0);
  }

 private:
};

TEST_F(ItemEffectPagesTest, EveryKindOpensThroughTheChooserOnANewAndAnExistingEffect) {
  int pages = 0;
  for (int kind = 1; kind <= kItemEffectKinds; ++kind) {
    if (!Registered(kind)) continue;
    SCOPED_TRACE(testing::Message() << "item kind " << kind);
    ++pages;
    // A new effect: Cancel leaves the inserted command as it was, OK the page's defaults.
    cEdCommand cancelled, inserted;
    cancelled.SetDefault();
    inserted.SetDefault();
    EXPECT_EQ(OpenOnPage(cancelled, true, kind, 1001), 0);
    EXPECT_TRUE(cancelled == inserted);
    cEdCommand effect;
    effect.SetDefault();
    EXPECT_EQ(OpenOnPage(effect, true, kind, 1000), IDOK);
    EXPECT_EQ(effect.m_cCategory, 1);
    EXPECT_EQ(effect.m_cKind, kind);
    EXPECT_EQ(effect.m_vValue.Size(), g_ItemCommandKind[kind].m_nValues);
    // The existing effect: Cancel, Esc and the close box leave it, an unchanged OK too.
    const cEdCommand made = effect;
    for (WORD cancel : {WORD{1001}, WORD{IDCANCEL}, kCloseBox}) {
      EXPECT_EQ(OpenOnPage(effect, false, kind, cancel), 0) << cancel;
      EXPECT_TRUE(effect == made) << cancel << " changed the effect";
    }
    EXPECT_EQ(OpenOnPage(effect, false, kind, 1000), IDOK);
    EXPECT_TRUE(effect == made) << "an unchanged OK changed the effect";
  }
  const std::string missing = Missing();
  if (!missing.empty()) GTEST_SKIP() << "the pages of item kinds " << missing << " are not registered";
  EXPECT_EQ(pages, kItemEffectKinds);
}

// An effect of every kind with every field at the largest or the smallest value of its
// type (a damaged or crafted file's) opens on its page through the chooser and draws under
// the sanitizers; Cancel leaves it as it was.
TEST_F(ItemEffectPagesTest, EveryKindOpensOnAnEffectOfExtremeValues) {
  for (const bool high : {true, false}) {
    for (int kind = 1; kind <= kItemEffectKinds; ++kind) {
      if (!Registered(kind)) continue;
      SCOPED_TRACE(testing::Message() << "item kind " << kind << (high ? ", largest" : ", smallest"));
      cEdCommand effect = extreme_records::Command(1, kind, high);
      const cEdCommand before = effect;
      EXPECT_EQ(OpenOnPage(effect, false, kind, 1001), 0);
      EXPECT_TRUE(effect == before);
    }
  }
}

TEST_F(ItemEffectPagesTest, AnItemOfEveryKindOkdUnchangedLeavesThePaletteFileByteIdentical) {
  const std::string missing = Missing();
  if (!missing.empty()) GTEST_SKIP() << "the pages of item kinds " << missing << " are not registered";
  cEdItem& entry = g_CommonPalette.m_vItem[2];
  for (int kind = 1; kind <= kItemEffectKinds; ++kind) {
    SCOPED_TRACE(testing::Message() << "item kind " << kind);
    entry.m_vEffect.push_back(Made(kind));
  }
  // The palette as a project holds it: saved and loaded (the fixture's made entries take
  // their stored form), then the file it saves.
  ASSERT_EQ(g_CommonPalette.Save(folder.File("made.cplt4").c_str()), 1);
  ASSERT_EQ(g_CommonPalette.Load(folder.File("made.cplt4").c_str()), 1);
  ASSERT_EQ(g_CommonPalette.Save(folder.File("before.cplt4").c_str()), 1);
  const V<cEdItem> stored = g_CommonPalette.m_vItem;
  EditConfig.m_nItemSheetPage = 1;
  OpenEntry(2, EDIT_COMMON_PALETTE, 2);
  ASSERT_EQ(ListRows(IDC_ITEM_EFFECT_LIST).size(), static_cast<size_t>(kItemEffectKinds) + 1);
  for (int row = 0; row < kItemEffectKinds; ++row) {
    const int kind = g_CommonPalette.m_vItem[2].m_vEffect[static_cast<size_t>(row)].m_cKind;
    person.seen.clear();
    person.hands[cItemCmdEditPage::PageOf(kind)] = [kind](HWND d) { cmd_touches::Press(d, 1000, kind); };
    Select(row);
    Click(IDC_ITEM_EFFECT_EDIT);
    EXPECT_EQ(person.seen, std::vector<int>{cItemCmdEditPage::PageOf(kind)}) << "row " << row;
  }
  Press(PSBTN_OK);
  EXPECT_EQ(bCommonChanged, 0) << "nothing changed";
  const V<cEdCommand>& effects = g_CommonPalette.m_vItem[2].m_vEffect;
  ASSERT_EQ(effects.Size(), kItemEffectKinds);
  for (int row = 0; row < kItemEffectKinds; ++row) {
    EXPECT_TRUE(effects[static_cast<size_t>(row)] == stored[2].m_vEffect[static_cast<size_t>(row)])
        << "the effect of item kind " << static_cast<int>(effects[static_cast<size_t>(row)].m_cKind) << " changed";
  }
  ASSERT_EQ(g_CommonPalette.Save(folder.File("after.cplt4").c_str()), 1);
  EXPECT_TRUE(TempFolder::ReadText(folder.File("before.cplt4")) == TempFolder::ReadText(folder.File("after.cplt4")))
      << "the palette file changed";
}

}  // namespace item_effect_pages_test

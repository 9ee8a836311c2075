// Every binding of the data windows' pages round-trips: each page's table of controls and
// the entry fields they show, checked by the shared round trip (support/page_bindings.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/global/globals.h"
#include "editor/data_windows/block_data.h"
#include "editor/data_windows/item_data.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/core/msgbox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/winuser.h"
#include "resources/editor_controls_ids.h"
#include "support/page_bindings.h"

extern const UiResourceModule g_resEditor;

namespace data_window_bindings_test {

using namespace page_bindings;

template <class T>
void FillPalette(V<T>& palette, const char* prefix) {
  palette.clear();
  for (int i = 0; i < 4; ++i) {
    T e;
    e.m_strName.Format("%s%d", prefix, i);
    e.m_sGraphic = static_cast<int16_t>(i + 1);
    palette.push_back(e);
  }
}

// The entry under edit: stage palette entry 2 of its kind.
cEdBlock& Block() { return g_Stage.m_vBlockPalette[2]; }
cEdItem& Item() { return g_Stage.m_vItemPalette[2]; }

// The field of the entry under edit, as the table's rows take it.
template <class R, class M>
auto Of(R& (*entry)(), M R::*member) {
  return [entry, member]() -> M& { return entry().*member; };
}
template <class R>
auto FlagOf(R& (*entry)(), size_t flag) {
  return [entry, flag]() -> int8_t& { return entry().m_bbInherit[flag]; };
}

// Special bitmaps in the database: a special graphic takes the numbers 1 .. 199.
constexpr int kSpecialBitmaps = 200;

class DataWindowBindings : public ::testing::Test {
 public:
  cWndList list;
  cDlg parent;
  std::unique_ptr<iDataWindow> window;

  void SetUp() override {
    UiResetInput();
    UiRegisterResources(nullptr, &g_resEditor);
    GlobalData();
    g_PrjOption.SetDefault();
    g_Stage.SetDefault();
    g_Stage.Validate();
    g_CommonPalette.SetDefault();
    g_StageEditor.Reset();
    EditConfig.SetDefault();
    CondClipboard().clear();
    g_Database.m_vBmpCharaExc.resize(kSpecialBitmaps);
    FillPalette(g_CommonPalette.m_vBlock, "c");
    FillPalette(g_Stage.m_vBlockPalette, "s");
    FillPalette(g_CommonPalette.m_vItem, "ci");
    FillPalette(g_Stage.m_vItemPalette, "si");
    Block().m_bbInherit.assign(cEdBlock::kGroups, 0);
    Item().m_bbInherit.assign(cEdItem::kGroups, 0);
    parent.m_hWnd =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    list.m_Dialogs.push_back(&parent);
    UiSetModalScript([](UiModalLoop& loop) {
      if (loop.kind != UiModalKind::MessageBox) return false;
      UiModalPress(loop.window, IDOK);
      return true;
    });
  }
  void TearDown() override {
    window.reset();
    UiSetModalScript(nullptr);
    EXPECT_TRUE(UiTakeModalScriptFailures().empty());
    list.m_Dialogs.remove(&parent);
    DestroyWindow(parent.m_hWnd);
    UiResetInput();
  }

  // Stage palette entry 2 of a block (kind 0) or an item (kind 2) in its data window, on
  // the sheet's page tab.
  Session EntrySession(int kind, int tab = 0) {
    return [this, kind, tab](const std::function<void(HWND)>& work) {
      g_StageEditor.m_nEditTarget = EDIT_STAGE_PALETTE;
      g_StageEditor.m_nEditIndex = 2;
      if (kind == 0) {
        g_StageEditor.m_lpEditBlock = &Block();
        window = MakeBlockDataWindow(0, &parent, &list);
      } else {
        g_StageEditor.m_lpEditItem = &Item();
        window = MakeItemDataWindow(2, &parent, &list);
      }
      ASSERT_NE(window, nullptr);
      ASSERT_NE(window->OpenSheet(), nullptr);
      const HWND sheet = window->OpenSheet()->m_hSheet;
      SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
      work(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
      SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      MSG idle{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
      list.PreTranslate(&idle);
      EXPECT_EQ(window->OpenSheet(), nullptr) << "OK closes the sheet";
      window.reset();
    };
  }
};

// The rows every entry page shares, by the entry's kind: the source (common, then none,
// which the boxes after it do not undo), the name, the conditions' judgement, the graphic
// (a character's 40 frames, then a special bitmap's 240) and the mark.
template <class R>
std::vector<Row> EntryRows(R& (*entry)(), WORD source, WORD sourceEntry, WORD name, WORD judge, WORD once,
                           WORD graphicKind, WORD graphic, WORD frame, WORD transparent, WORD markKind, WORD mark) {
  return {
      Combo(source, "m_cInheritKind", Of(entry, &R::m_cInheritKind), 0, 1).Values(1, 0),
      Combo(sourceEntry, "m_sInheritNum", Of(entry, &R::m_sInheritNum), 1, 3),
      Text(name, "m_strName", Of(entry, &R::m_strName), 20, true),
      Combo(judge, "m_cJudgeType", Of(entry, &R::m_cJudgeType), 0, 1),
      Check(once, "m_bOnceTrue", Of(entry, &R::m_bOnceTrue)),
      Combo(graphicKind, "m_cGraphicSrc", Of(entry, &R::m_cGraphicSrc), 0, 4).Values(1, 4),
      Number(graphic, "m_sGraphic", Of(entry, &R::m_sGraphic), 1, kSpecialBitmaps - 1),
      Number(frame, "m_sFrame", Of(entry, &R::m_sFrame), 0, 239),
      Combo(transparent, "m_bTransparent", Of(entry, &R::m_bTransparent), 0, 1),
      Combo(markKind, "m_cMarkDisp", Of(entry, &R::m_cMarkDisp), 0, 2),
      Number(mark, "m_sMarkNum", Of(entry, &R::m_sMarkNum), 0, 119),
  };
}

TEST_F(DataWindowBindings, TheBlockPage) {
  std::vector<Row> rows = EntryRows(&Block, IDC_BLOCK_SOURCE, IDC_BLOCK_SOURCE_ENTRY, IDC_BLOCK_NAME, IDC_BLOCK_JUDGE,
                                    IDC_BLOCK_ONCE, IDC_BLOCK_GRAPHIC_KIND, IDC_BLOCK_GRAPHIC, IDC_BLOCK_FRAME,
                                    IDC_BLOCK_TRANSPARENT, IDC_BLOCK_MARK_KIND, IDC_BLOCK_MARK);
  // The eleven "継承→" boxes 1024 .. 1034, flags 0 .. 10.
  for (size_t flag = 0; flag < 11; ++flag) {
    rows.push_back(Check(static_cast<WORD>(1024 + flag), "flag " + std::to_string(flag), FlagOf(&Block, flag)));
  }
  const std::vector<Row> own = {
      Check(IDC_BLOCK_FRONT, "m_bFront", Of(&Block, &cEdBlock::m_bFront)),
      Combo(IDC_BLOCK_TYPE, "m_cBlockType", Of(&Block, &cEdBlock::m_cBlockType), 0, 2),
      Combo(IDC_BLOCK_SIDE, "m_cIneffSide", Of(&Block, &cEdBlock::m_cIneffSide), -1, 7),
      // The action's parameter: "左移動" 1 .. 200, then "移動速度変更" 0 .. 500.
      Combo(IDC_BLOCK_ACTION, "m_cAction", Of(&Block, &cEdBlock::m_cAction), 0, 5).Values(4, 3),
      Number(IDC_BLOCK_ACTION_X, "m_nActionX", Of(&Block, &cEdBlock::m_nActionX), 0, 500).Values(150, 420),
      // The taken item: the common palette's entries, then the stage palette's.
      Combo(IDC_BLOCK_ITEM_SOURCE, "m_cItemSrc", Of(&Block, &cEdBlock::m_cItemSrc), 0, 2).Values(1, 2),
      Combo(IDC_BLOCK_ITEM, "m_sItemNum", Of(&Block, &cEdBlock::m_sItemNum), 1, 3),
      Check(IDC_BLOCK_NO_SUMMON, "m_bNoSummon", Of(&Block, &cEdBlock::m_bNoSummon)),
  };
  rows.insert(rows.end(), own.begin(), own.end());
  CheckBindings(EntrySession(0), rows);
}

TEST_F(DataWindowBindings, TheItemBasicPage) {
  std::vector<Row> rows = EntryRows(&Item, IDC_ITEM_SOURCE, IDC_ITEM_SOURCE_ENTRY, IDC_ITEM_NAME, IDC_ITEM_JUDGE,
                                    IDC_ITEM_ONCE, IDC_ITEM_GRAPHIC_KIND, IDC_ITEM_GRAPHIC, IDC_ITEM_FRAME,
                                    IDC_ITEM_TRANSPARENT, IDC_ITEM_MARK_KIND, IDC_ITEM_MARK);
  // The eight "継承→" boxes of the page, 1024 .. 1031, flags 0 .. 7.
  for (size_t flag = 0; flag < 8; ++flag) {
    rows.push_back(Check(static_cast<WORD>(1024 + flag), "flag " + std::to_string(flag), FlagOf(&Item, flag)));
  }
  const std::vector<Row> own = {
      Number(IDC_ITEM_OFFSET_X, "m_sOffsetX", Of(&Item, &cEdItem::m_sOffsetX), -640, 640),
      Number(IDC_ITEM_OFFSET_Y, "m_sOffsetY", Of(&Item, &cEdItem::m_sOffsetY), -640, 640),
      Number(IDC_ITEM_Z, "m_cZ", Of(&Item, &cEdItem::m_cZ), 0, 7),
  };
  rows.insert(rows.end(), own.begin(), own.end());
  CheckBindings(EntrySession(2), rows);
}

}  // namespace data_window_bindings_test

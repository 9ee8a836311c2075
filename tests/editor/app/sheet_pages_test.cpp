// Every sheet of the editor as a person opens it over the stage window: the caption of
// each tab, each page's combo boxes, with what they list, wide enough for their longest
// item at 100 % and 200 % (the layout check of the dialog templates), and each page's
// controls spread over the sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/database/anime_records.h"
#include "data/database/media_records.h"
#include "data/flow/command.h"
#include "data/flow/condition.h"
#include "data/flow/keycond.h"
#include "data/stage/worldmap.h"
#include "editor/app/screen_fit.h"
#include "editor/app/system_sheet.h"
#include "editor/data_windows/item_effect_chooser.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/flows/cmd_edit.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/edmisc.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "platform/ui/modal_script.h"
#include "resources/editor_app_ids.h"
#include "resources/editor_data_windows_ids.h"
#include "resources/editor_database_ids.h"
#include "resources/editor_flows_ids.h"
#include "stage_wnd_fixture.h"
#include "support/combo_widths.h"

// Named: the test files of the folder are built as one unit.
namespace sheet_pages_test {
namespace {

using stage_wnd_fixture::Pump;

// The dialogs of a sheet's pages, in tab order.
std::vector<WORD> PageDialogs(const cPropSheet& sheet) {
  std::vector<WORD> ids;
  for (const cDlg* page : sheet.Pages()) ids.push_back(page->m_nResId);
  return ids;
}

class SheetPages : public stage_wnd_fixture::cStageWndFixture {
 protected:
  // The sheet's tabs, each shown in turn: its caption and its page's combo faults.
  std::vector<std::pair<std::string, WORD>> Check(HWND sheet, const std::vector<WORD>& templates) {
    std::vector<std::pair<std::string, WORD>> tabs;
    HWND strip = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int count = static_cast<int>(SendMessageA(strip, TCM_GETITEMCOUNT, 0, 0));
    for (int tab = 0; tab < count; ++tab) {
      char text[64] = {};
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(strip, TCM_GETITEMA, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
      SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
      Pump();
      HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
      const WORD id = tab < static_cast<int>(templates.size()) ? templates[static_cast<size_t>(tab)] : 0;
      tabs.emplace_back(text, id);
      for (const std::string& fault : ComboWidthFaults(page, id)) ADD_FAILURE() << fault;
      // The page's controls spread over the sheet's room, which is as large as its largest
      // page: a page laid out in one corner of it shows a person an empty sheet.
      RECT room{};
      GetClientRect(page, &room);
      RECT used{};
      for (HWND control = GetWindow(page, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        used.right = std::max(used.right, r.right);
        used.bottom = std::max(used.bottom, r.bottom);
      }
      EXPECT_TRUE(used.right >= room.right * 3 / 4 && used.bottom >= room.bottom / 2)
          << "page " << id << " uses " << used.right << " x " << used.bottom << " of " << room.right << " x "
          << room.bottom << " pixels";
    }
    return tabs;
  }
  // The stage window and its shown palettes, which wait disabled under a dialog.
  std::vector<HWND> WaitingWindows() {
    std::vector<HWND> waiting{Stage()->m_hWnd};
    for (auto& scope : Stage()->m_lpPalette) {
      for (cPaletteWnd* palette : scope) {
        if (palette && stage_wnd_fixture::Visible(palette->m_hWnd)) waiting.push_back(palette->m_hWnd);
      }
    }
    return waiting;
  }
  // What is wrong with the dialog of a loop, told in `loose`: it stands over no window it
  // was opened from (its owner, or an owner of its owner such as the kind chooser a page
  // opens from, is the stage window, or the world map for the world map's event), or one
  // of the waiting windows takes input under it.
  void ExpectHeld(const UiModalLoop& loop, const std::vector<HWND>& waiting, std::vector<std::string>& loose) {
    const cStageEditWnd& stage = *Stage();
    const std::string name = "dialog " + std::to_string(loop.templateId);
    bool over = false;
    for (HWND owner = loop.owner; owner && !over; owner = GetWindow(owner, GW_OWNER)) {
      over = owner == stage.m_hWnd || (stage.m_lpWorldMap && owner == stage.m_lpWorldMap->m_hWnd);
    }
    if (!over) loose.push_back(name + " stands over no window it was opened from");
    for (size_t i = 0; i < waiting.size(); ++i) {
      if (IsWindowEnabled(waiting[i])) loose.push_back(name + ": window " + std::to_string(i) + " takes input");
    }
  }
};

TEST_F(SheetPages, EveryTabHasItsCaptionAndEveryComboHoldsItsLongestItem) {
  Rebuild(true);
  if (HasFatalFailure()) return;
  using Tabs = std::vector<std::pair<std::string, WORD>>;
  cStageEditWnd& stage = *Stage();

  SendMessageA(stage.m_hWnd, WM_COMMAND, IDM_SYSTEM, 0);
  Pump();
  ASSERT_NE(stage.m_lpSystemSheet, nullptr);
  EXPECT_EQ(Check(stage.m_lpSystemSheet->m_hSheet,
                  {IDD_SYS_PLAY, IDD_SYS_STORY, IDD_SYS_STOCK, IDD_SYS_STATUS, IDD_SYS_TERMS, IDD_SYS_NUMBER}),
            (Tabs{{"1", IDD_SYS_PLAY},
                  {"2", IDD_SYS_STORY},
                  {"3", IDD_SYS_STOCK},
                  {"4", IDD_SYS_STATUS},
                  {"5", IDD_SYS_TERMS},
                  {"6", IDD_SYS_NUMBER}}));
  // The editor measures its sheets at its start by these pages (screen_fit).
  EXPECT_EQ(PageDialogs(*stage.m_lpSystemSheet), EditorSheetPages(EDSHEET_SYSTEM));
  SendMessageA(stage.m_lpSystemSheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();

  SendMessageA(stage.m_hWnd, WM_COMMAND, IDM_STAGE_SETTINGS, 0);
  Pump();
  ASSERT_NE(stage.m_lpStageSettingsSheet, nullptr);
  EXPECT_EQ(
      Check(stage.m_lpStageSettingsSheet->m_hSheet, {IDD_STAGE_BASIC, IDD_STAGE_ADVANCED, IDD_STAGE_HITBOX}),
      (Tabs{{"基本設定", IDD_STAGE_BASIC}, {"高度な設定", IDD_STAGE_ADVANCED}, {"高度な設定2", IDD_STAGE_HITBOX}}));
  EXPECT_EQ(PageDialogs(*stage.m_lpStageSettingsSheet), EditorSheetPages(EDSHEET_STAGE_SETTINGS));
  SendMessageA(stage.m_lpStageSettingsSheet->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();

  SendMessageA(stage.m_hWnd, WM_COMMAND, IDM_PROJECT_OPTIONS, 0);
  Pump();
  ASSERT_NE(stage.m_lpPrjOptionSheet, nullptr);
  cPrjOptionSheet& options = *stage.m_lpPrjOptionSheet;
  EXPECT_EQ(Check(options.m_hSheet, {IDD_PRJ_GENERAL, IDD_PRJ_INHERIT}),
            (Tabs{{"全般", IDD_PRJ_GENERAL}, {"継承のデフォルト", IDD_PRJ_INHERIT}}));
  EXPECT_EQ(PageDialogs(options), EditorSheetPages(EDSHEET_PROJECT_OPTIONS));
  // The default entries' data windows, from the general page's three buttons.
  const std::vector<std::pair<WORD, Tabs>> entries = {
      {IDC_PRJ_DEF_BLOCK, {{"基本", IDD_BLOCK_PAGE}}},
      {IDC_PRJ_DEF_CHARA,
       {{"基本", IDD_CHARA_BASIC},
        {"外見", IDD_CHARA_LOOK},
        {"ステータス", IDD_CHARA_STATUS},
        {"フロー", IDD_CHARA_FLOW}}},
      {IDC_PRJ_DEF_ITEM, {{"1", IDD_ITEM_PAGE}, {"2", IDD_ITEM_EFFECT_PAGE}}},
  };
  for (int kind = 0; kind < 3; ++kind) {
    SendMessageA(options.m_hSheet, PSM_SETCURSEL, 0, 0);
    Pump();
    HWND general = options.m_lpGeneralPage->m_hWnd;
    const WORD button = entries[static_cast<size_t>(kind)].first;
    SendMessageA(general, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(general, button)));
    Pump();
    iDataWindow* data = options.m_lpGeneralPage->DataWindow(kind);
    ASSERT_TRUE(data && data->OpenSheet()) << kind;
    std::vector<WORD> templates;
    for (const auto& tab : entries[static_cast<size_t>(kind)].second) templates.push_back(tab.second);
    EXPECT_EQ(Check(data->OpenSheet()->m_hSheet, templates), entries[static_cast<size_t>(kind)].second);
    EXPECT_EQ(PageDialogs(*data->OpenSheet()), EditorSheetPages(EDSHEET_BLOCK + kind));
    SendMessageA(data->OpenSheet()->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    Pump();
  }
  SendMessageA(options.m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  Pump();
}

// Every dialog registered for the record lists and palette windows opens on a default
// record (the condition dialog on a condition of every kind, each with its own page)
// without a binding fault: the fixture makes a fault a failure of the test. The sheets'
// pages are opened by the test above. Each stands over the window it was opened from (the
// stage window here, a sheet over it, the world map, or the kind chooser a page opened
// from), and while it is open the stage window and every palette wait disabled under it.
TEST_F(SheetPages, EveryRegisteredDialogOpensOnADefaultRecordWithoutABindingFault) {
  Rebuild(true);
  if (HasFatalFailure()) return;
  cStageEditWnd& stage = *Stage();
  const std::vector<HWND> waiting = WaitingWindows();
  ASSERT_GT(waiting.size(), 1u) << "no palette is shown";
  std::vector<WORD> shown;
  std::vector<std::string> loose;
  UiSetModalScript([&](UiModalLoop& loop) {
    if (loop.kind == UiModalKind::MessageBox) return true;
    if (loop.kind != UiModalKind::Dialog) return false;
    shown.push_back(loop.templateId);
    ExpectHeld(loop, waiting, loose);
    SendMessageA(loop.window, WM_CLOSE, 0, 0);
    return true;
  });
  auto fromList = [&stage](WORD id, void* record, bool inserted, void* handedOn) {
    sEditContext context;
    context.lpRecord = record;
    context.bInserted = inserted ? 1 : 0;
    sListDialogRequest request;
    request.nDialogId = id;
    request.lpParent = &stage;
    request.lpContext = &context;
    request.lpWndList = &WndList;
    request.lpHandedOn = handedOn;
    DialogRegistry().RunListDialog(request);
  };
  std::vector<WORD> commandTemplates{IDD_CMD_EDIT};
  for (const cCmdEditPage::sKindPage& page : CommandPages()) {
    if (page.lpRun) commandTemplates.push_back(page.nDialog);
  }
  // How each registered dialog is opened, and the templates that then show.
  struct sOpen {
    std::function<void()> open;
    std::vector<WORD> templates;
  };
  std::map<WORD, sOpen> opens = {
      // A condition's page runs while a data window is open: the default block's, which
      // the project options open.
      {IDD_COND_EDIT,
       {[&] {
          SendMessageA(stage.m_hWnd, WM_COMMAND, IDM_PROJECT_OPTIONS, 0);
          Pump();
          ASSERT_NE(stage.m_lpPrjOptionSheet, nullptr);
          cPrjOptionSheet& options = *stage.m_lpPrjOptionSheet;
          HWND general = options.m_lpGeneralPage->m_hWnd;
          SendMessageA(general, WM_COMMAND, MAKEWPARAM(IDC_PRJ_DEF_BLOCK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(general, IDC_PRJ_DEF_BLOCK)));
          Pump();
          iDataWindow* data = options.m_lpGeneralPage->DataWindow(0);
          ASSERT_TRUE(data && data->OpenSheet());
          for (int kind = 0; kind <= 7; ++kind) {
            cEdCondition condition;
            condition.SetDefault();
            condition.m_cKind = static_cast<int8_t>(kind);
            fromList(IDD_COND_EDIT, &condition, kind == 0, nullptr);
          }
          SendMessageA(data->OpenSheet()->m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
          Pump();
          SendMessageA(options.m_hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
          Pump();
        },
        // An existing condition goes to its kind's page at once.
        {IDD_COND_EDIT, IDD_COND_COMMON_VAR, IDD_COND_STAGE_VAR, IDD_COND_CHARA_VAR, IDD_COND_STATUS, IDD_COND_STATUS2,
         IDD_COND_STATUS3, IDD_COND_DISTANCE}}},
      {IDD_KEY_COND,
       {[&] {
          cEdKeyCond key;
          key.SetDefault();
          fromList(IDD_KEY_COND, &key, false, nullptr);
        },
        {IDD_KEY_COND}}},
      // A new command shows the kind buttons; an existing command of every kind that has a
      // page goes to its page at once.
      {IDD_CMD_EDIT,
       {[&] {
          cEdCommand command;
          command.SetDefault();
          fromList(IDD_CMD_EDIT, &command, true, nullptr);
          for (int kind = 1; kind < kFlowCommandKinds; ++kind) {
            if (!CommandPages()[static_cast<size_t>(kind)].lpRun) continue;
            command.SetDefault();
            command.m_cKind = static_cast<int8_t>(kind);
            fromList(IDD_CMD_EDIT, &command, false, nullptr);
          }
        },
        commandTemplates}},
      {IDD_PALETTE_MOVE,
       {[&] { fromList(IDD_PALETTE_MOVE, nullptr, false, stage.m_lpPalette[0][0]); }, {IDD_PALETTE_MOVE}}},
      // The sword frame dialog on a new frame of a sword type's frame list.
      {IDD_DB_SWORD_FRAME,
       {[&] {
          cDbSwordFrame frame;
          fromList(IDD_DB_SWORD_FRAME, &frame, true, nullptr);
        },
        {IDD_DB_SWORD_FRAME}}},
      // The effect frame dialog on a new frame of an effect's frame list.
      {IDD_DB_EFFECT_FRAME,
       {[&] {
          cDbEffectFrame frame;
          fromList(IDD_DB_EFFECT_FRAME, &frame, true, nullptr);
        },
        {IDD_DB_EFFECT_FRAME}}},
      // The pattern dialog on a new animation of the animation list.
      {IDD_DB_ANIME_PATTERN,
       {[&] {
          cDbAnime anime;
          fromList(IDD_DB_ANIME_PATTERN, &anime, true, nullptr);
        },
        {IDD_DB_ANIME_PATTERN}}},
      // The background layer dialog of a layer the stage settings' list inserts.
      {IDD_STAGE_BACK,
       {[&] {
          SendMessageA(stage.m_hWnd, WM_COMMAND, IDM_STAGE_SETTINGS, 0);
          Pump();
          ASSERT_NE(stage.m_lpStageSettingsSheet, nullptr);
          HWND sheet = stage.m_lpStageSettingsSheet->m_hSheet;
          HWND basic = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
          SendMessageA(basic, WM_COMMAND, MAKEWPARAM(IDC_STAGE_BACK_INSERT, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(basic, IDC_STAGE_BACK_INSERT)));
          Pump();
          SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
          Pump();
        },
        {IDD_STAGE_BACK}}},
      // The event dialog on an event of the world map (the list the registry is handed
      // opens it on its selected row).
      {IDD_WORLD_EVENT,
       {[&] {
          g_WorldMapEditor.m_FreeMemory = [] { return 1ull << 40; };
          SendMessageA(stage.m_hWnd, WM_COMMAND, IDM_WORLD_MAP, 0);
          Pump();
          cWorldEvent event;
          event.SetDefault();
          ASSERT_NE(stage.m_lpWorldMap, nullptr);
          RunWorldEventDialog(stage.m_lpWorldMap.get(), &WndList, &event);
          bWorldMapChanged = 0;
          g_WorldMapEditor.m_FreeMemory = &GetFreePhysMemory;
        },
        {IDD_WORLD_EVENT}}},
  };
  // The item effect chooser: a new effect shows the kind buttons; an existing effect of
  // each kind goes to its kind's page (the flow editors' pages run through the registry
  // under their templates, each opened there as well), or shows the buttons while its
  // kind has no page.
  const auto effect = [](int kind) {
    cEdCommand command;
    command.SetDefault();
    command.m_cCategory = 1;
    command.m_cKind = static_cast<int8_t>(kind);
    return command;
  };
  std::vector<WORD> effectTemplates{IDD_ITEM_EFFECT_CHOOSER};
  for (int kind = 1; kind <= kItemEffectKinds; ++kind) {
    const WORD page = cItemCmdEditPage::PageOf(kind);
    const bool registered = kind == 1 || DialogRegistry().IsRegistered(page);
    effectTemplates.push_back(registered ? page : IDD_ITEM_EFFECT_CHOOSER);
    if (kind == 1 || !registered) continue;
    opens[page] = {[&fromList, &effect, kind, page] {
                     cEdCommand command = effect(kind);
                     fromList(page, &command, false, nullptr);
                   },
                   {page}};
  }
  opens[IDD_ITEM_EFFECT_CHOOSER] = {[&fromList, &effect] {
                                      cEdCommand command;
                                      command.SetDefault();
                                      fromList(IDD_ITEM_EFFECT_CHOOSER, &command, true, nullptr);
                                      for (int kind = 1; kind <= kItemEffectKinds; ++kind) {
                                        command = effect(kind);
                                        fromList(IDD_ITEM_EFFECT_CHOOSER, &command, false, nullptr);
                                      }
                                    },
                                    effectTemplates};
  std::vector<WORD> covered;
  for (const auto& entry : opens) covered.push_back(entry.first);
  EXPECT_EQ(DialogRegistry().Ids(), covered) << "every registered dialog has its way of opening here";
  for (const auto& [id, open] : opens) {
    shown.clear();
    open.open();
    EXPECT_EQ(shown, open.templates) << "dialog " << id;
  }
  UiSetModalScript(nullptr);
  EXPECT_EQ(loose, std::vector<std::string>{}) << "(window 0: the stage window; the others: its palettes)";
  for (size_t i = 0; i < waiting.size(); ++i) EXPECT_TRUE(IsWindowEnabled(waiting[i])) << "window " << i << " after";
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
}

}  // namespace
}  // namespace sheet_pages_test

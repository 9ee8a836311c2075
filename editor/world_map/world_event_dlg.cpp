#include "editor/world_map/world_event_dlg.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "data/global/globals.h"
#include "editor/pages/browse_row.h"
#include "editor/pages/var_rename.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/list_configs.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "resources/editor_world_map_ids.h"
#include "runtime/base/helpers.h"

namespace {

// The event's stage entries: at least one, numbered, inserted on the list itself.
constexpr sListConfig kEventStagesList = EditableList(IDC_WEVENT_PAGES, 1, 1, 1, 99, true);

constexpr sBrowseRow kStageRow = {
    IDC_WEVENT_STAGE, IDC_WEVENT_BROWSE, "data\\stg4", "ステージファイルの選択", "StageFile ( *.stg4_* )\0*.stg4_*\0",
    "stg4_*"};
constexpr int kEventBitmap = 25;  // the editor's bitmap of the event icons

const cStr kCompareItems[] = {"である", "でない", "以上", "以下", "より上", "より下", ""};

void PageText(cStr* text, int, cWorldEventStage* page) { text->Format("ワールド番号 %d", page->m_nWorldNumber); }

}  // namespace

cWorldEventDlg::cWorldEventDlg(cDlg* parent, cWndList* list, cWorldEvent* event) : m_lpEvent(event) {
  Bind(IDD_WORLD_EVENT, parent, list, sDlgPlacement{});
  if (event) m_Copy = *event;
  if (m_Copy.m_vPage.empty()) m_Copy.m_vPage.emplace_back();
  m_Page = m_Copy.m_vPage[0];
  const int rows = EditorBmp()[kEventBitmap].nHeight / 32;
  for (int i = 1; i <= std::max(1, rows); ++i) {
    cStr item;
    item.Format("%d", i);
    m_vGraphicItems.push_back(item);
  }
  BuildVariableItems();
  BindList(m_List.bind, kEventStagesList, static_cast<V<cWorldEventStage>*>(nullptr), &m_Copy.m_vPage, &m_Page,
           &PageText);
  // The other controls edit the chosen page: a change goes into it and its line at once.
  sRecordListRow<cWorldEventStage> pages;
  pages.ids = {IDC_WEVENT_PAGES, IDC_WEVENT_PAGE_INSERT, 0, IDC_WEVENT_PAGE_DELETE, 0, 0};
  pages.bEditsCurrent = true;
  pages.selected = [this] { KeepAPageChosen(); };
  pages.edited = [this] { KeepAPageChosen(); };
  m_Row.Bind(*this, m_List, std::move(pages));
  cPageEngine& r = m_Rows;
  cWorldEventStage& p = m_Page;
  r.Text(IDC_WEVENT_NAME, &m_Copy.m_strName, 20, 1);
  r.Combo(IDC_WEVENT_TYPE, &p.m_nType, g_strWorldEventType);
  r.Combo(IDC_WEVENT_GRAPHIC, &p.m_nGraphic, &m_vGraphicItems);
  m_lpIcon = &r.Canvas(IDC_WEVENT_PREVIEW, 32, 32);
  r.Edit(IDC_WEVENT_WORLD_NO, &p.m_nWorldNumber, 0, 999, IDC_WEVENT_WORLD_NO_SPIN);
  r.Text(IDC_WEVENT_WORLD_NAME, &p.m_strWorldName, 20, 1);
  r.Text(IDC_WEVENT_STAGE, &p.m_strStartStage, 259, 0);
  // A row: after its press the page stores its controls, so that a stage chosen goes into
  // the page at once, as a typed one does.
  r.Button(IDC_WEVENT_BROWSE);
  r.Check(IDC_WEVENT_PASSABLE, &p.m_bPassable);
  r.Check(IDC_WEVENT_REPLAYABLE, &p.m_bReplayable);
  r.Combo(IDC_WEVENT_GAME_CLEAR, &p.m_nGameClear, g_strWorldGameClear);
  r.Edit(IDC_WEVENT_AFTER_WORLD, &p.m_nAfterWorld, 0, 999, IDC_WEVENT_AFTER_WORLD_SPIN);
  r.Combo(IDC_WEVENT_VARIABLE, &p.m_nCondVal, &m_vVariableItems);
  m_lpRename = &r.Button(IDC_WEVENT_RENAME);
  r.Edit(IDC_WEVENT_COMPARED, &p.m_nCondValue, -999999, 999999, IDC_WEVENT_COMPARED_SPIN);
  r.Combo(IDC_WEVENT_COMPARE, &p.m_nCondCompare, kCompareItems);
  r.Edit(IDC_WEVENT_SCORE, &p.m_nTotalScore, -999999, 999999, IDC_WEVENT_SCORE_SPIN);
  BindBrowseRow(r, *this, kStageRow);
  r.OnButton(IDC_WEVENT_RENAME, [this] { RenameVariable(); });
  // What a world has and a road has not.
  r.EnableByItem(IDC_WEVENT_TYPE, {{0,
                                    {IDC_WEVENT_WORLD_NO, IDC_WEVENT_WORLD_NAME, IDC_WEVENT_STAGE, IDC_WEVENT_BROWSE,
                                     IDC_WEVENT_PASSABLE, IDC_WEVENT_REPLAYABLE, IDC_WEVENT_GAME_CLEAR}}});
  r.Step([this] { ZeroARoadsNumber(); });
  // The comparison is for a variable.
  r.Step([this] {
    m_Rows.Enable({IDC_WEVENT_COMPARED, IDC_WEVENT_COMPARE}, m_Rows.ValueOf(IDC_WEVENT_VARIABLE) != 0);
  });
  r.Step([this] { DrawIcon(); });
  // A change of the world number itself runs no rule, only the icon follows it: a road's
  // number goes to 0 as the page is shown or made a road, never under the person's hands.
  r.OnChange(IDC_WEVENT_WORLD_NO, [this] { DrawIcon(); });
}

void cWorldEventDlg::BuildVariableItems() {
  m_vVariableItems.clear();
  m_vVariableItems.emplace_back("変数条件なし");
  for (int i = 1; i < g_GValInfo.Size(); ++i) {
    cStr item;
    item.Format("%03d %s", i, g_GValInfo[static_cast<size_t>(i)].m_strName.c_str());
    m_vVariableItems.push_back(item);
  }
}

void cWorldEventDlg::OnAttached() {
  ApplyListConfig(m_List, kEventStagesList);
  cCtrlCanvas& icon = *m_lpIcon;
  if (!icon.m_hWnd) return;
  icon.m_nZoom = MapViewZoom();
  icon.Resize(32 * icon.m_nZoom, 32 * icon.m_nZoom);
}

void cWorldEventDlg::OnShown() { m_List.SelectOnly(0, 1); }

bool cWorldEventDlg::OnPageCommand(WPARAM wParam, bool* changed) { return m_Row.Command(wParam, changed); }

void cWorldEventDlg::KeepAPageChosen() {
  if (static_cast<unsigned>(m_List.GetCurIndex()) < static_cast<unsigned>(m_List.RecordCount())) return;
  // The list shows its last page chosen, and the controls show it.
  m_List.DataToCtrl();
  m_Row.ShowCurrent();
}

void cWorldEventDlg::ZeroARoadsNumber() {
  if (m_Rows.ValueOf(IDC_WEVENT_TYPE) == 0 || m_Rows.ValueOf(IDC_WEVENT_WORLD_NO) == 0) return;
  if (iPageEdit* number = m_Rows.EditOf(IDC_WEVENT_WORLD_NO)) number->SetShown(0);
  m_Page.m_nWorldNumber = 0;
  m_List.StoreCurrent();
}

void cWorldEventDlg::RenameVariable() {
  const int number = m_Page.m_nCondVal;
  if (!::RenameVariable(0, number, this, m_lpWndList, m_lpRename, true)) return;
  BuildVariableItems();
  if (iPageCombo* variable = m_Rows.ComboOf(IDC_WEVENT_VARIABLE)) variable->SetItems(&m_vVariableItems);
}

int cWorldEventDlg::OnStored() {
  m_List.StoreCurrent();
  // The map before the change is the step; the caller gives it back when the map did not
  // change (a template's edit, an OK that kept the event as it was).
  RecordWorldMapStep();
  const bool changed = m_lpEvent && !(*m_lpEvent == m_Copy);
  if (m_lpEvent) *m_lpEvent = m_Copy;
  if (changed) bWorldMapChanged = 1;
  return IDOK;
}

LRESULT cWorldEventDlg::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = cRecordPage::MsgHook(hwnd, message, wParam, lParam);
  // The page under the pointer is chosen, and shown, before the list's popup menu opens.
  if (m_hWnd) {
    PopupOverList(*this, {&m_List}, message, wParam, lParam, [this] {
      m_List.OnSelChange();
      m_Row.ShowCurrent();
      KeepAPageChosen();
    });
  }
  return handled;
}

void cWorldEventDlg::DrawIcon() {
  cCtrlCanvas& canvas = *m_lpIcon;
  if (!m_hWnd || !canvas.m_Back.hDC) return;
  cBitmapDC& back = canvas.m_Back;
  back.Clear(RGB(0, 0, 0));
  const cBitmapDC& icons = EditorBmp()[kEventBitmap];
  const bool numbered = m_Rows.ValueOf(IDC_WEVENT_WORLD_NO) != 0;
  const auto graphic = static_cast<int>(m_Rows.ValueOf(IDC_WEVENT_GRAPHIC));
  if (icons.hDC) back.BltTo(0, 0, 32, 32, icons, numbered ? 0 : 32, graphic * 32, 0);
  if (canvas.m_Window.hDC) CopyZoomedPixels(canvas.m_Window.hDC, back.hDC, RECT{0, 0, 32, 32}, canvas.m_nZoom);
}

int RunWorldEventDialog(cDlg* parent, cWndList* windows, cWorldEvent* event) {
  if (!event) return 0;
  auto dialog = std::unique_ptr<cWorldEventDlg>(new (std::nothrow) cWorldEventDlg(parent, windows, event));
  if (!dialog) {
    OutOfMemory();
    return 0;
  }
  // The world map's windows wait while it is open; the stage's stay as they are (hidden).
  cWorldMapWnd* map = cWorldMapWnd::Instance();
  if (map && map->m_hWnd) map->EnableAll(false);
  const int result = dialog->DoModal(0);
  if (map && map->m_hWnd) map->EnableAll(true);
  return result == IDOK ? IDOK : 0;
}

void RegisterWorldMapDialogs() {
  DialogRegistry().Register(IDD_WORLD_EVENT, [](const sListDialogRequest& request) {
    auto* list = static_cast<cCtrlList<cWorldEvent>*>(request.lpHandedOn);
    if (!list) return 0;
    const int index = list->GetCurIndex();
    if (!list->m_lpWork || index < 0 || index >= list->m_lpWork->Size()) return 0;
    const int result =
        RunWorldEventDialog(request.lpParent, request.lpWndList, &(*list->m_lpWork)[static_cast<size_t>(index)]);
    // A template's edit changes no chip or event of the map: its step undoes nothing.
    GiveBackUnchangedWorldMapStep();
    return result;
  });
}

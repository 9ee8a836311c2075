#include "editor/world_map/world_event_dlg.h"

#include <memory>
#include <new>

#include "data/global/globals.h"
#include "editor/pages/browse_row.h"
#include "editor/pages/var_rename.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/services/list_configs.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "resources/controls_ids.h"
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
  Bind(IDD_WORLD_EVENT, parent, list, nullptr, {});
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
  m_vEdit.resize(3);
  m_vEdit[0].bind.Set(IDC_WEVENT_NAME, &m_Copy.m_strName, 20, 1);
  m_vEdit[1].bind.Set(IDC_WEVENT_WORLD_NAME, &m_Page.m_strWorldName, 20, 1);
  m_vEdit[2].bind.Set(IDC_WEVENT_STAGE, &m_Page.m_strStartStage, 259, 0);
  m_vEditVal.resize(4);
  m_vEditVal[0].bind.Set(IDC_WEVENT_WORLD_NO, &m_Page.m_nWorldNumber, 0, 999, IDC_WEVENT_WORLD_NO_SPIN, 1);
  m_vEditVal[1].bind.Set(IDC_WEVENT_AFTER_WORLD, &m_Page.m_nAfterWorld, 0, 999, IDC_WEVENT_AFTER_WORLD_SPIN, 1);
  m_vEditVal[2].bind.Set(IDC_WEVENT_COMPARED, &m_Page.m_nCondValue, -999999, 999999, IDC_WEVENT_COMPARED_SPIN, 1);
  m_vEditVal[3].bind.Set(IDC_WEVENT_SCORE, &m_Page.m_nTotalScore, -999999, 999999, IDC_WEVENT_SCORE_SPIN, 1);
  m_vCombo.resize(5);
  m_vCombo[0].bind.Set(IDC_WEVENT_TYPE, &m_Page.m_nType, g_strWorldEventType, 0);
  m_vCombo[1].bind.SetVec(IDC_WEVENT_GRAPHIC, &m_Page.m_nGraphic, &m_vGraphicItems, 0);
  m_vCombo[2].bind.Set(IDC_WEVENT_GAME_CLEAR, &m_Page.m_nGameClear, g_strWorldGameClear, 0);
  m_vCombo[3].bind.SetVec(IDC_WEVENT_VARIABLE, &m_Page.m_nCondVal, &m_vVariableItems, 0);
  m_vCombo[4].bind.Set(IDC_WEVENT_COMPARE, &m_Page.m_nCondCompare, kCompareItems, 0);
  m_vCheck.resize(2);
  m_vCheck[0].bind.Set(IDC_WEVENT_PASSABLE, &m_Page.m_bPassable);
  m_vCheck[1].bind.Set(IDC_WEVENT_REPLAYABLE, &m_Page.m_bReplayable);
  m_vCanvas.resize(1);
  m_vCanvas[0].bind.Set(IDC_WEVENT_PREVIEW, 32, 32);
  m_vButton.resize(4);
  const WORD buttons[4] = {IDC_WEVENT_PAGE_INSERT, IDC_WEVENT_PAGE_DELETE, IDC_WEVENT_BROWSE, IDC_WEVENT_RENAME};
  for (int i = 0; i < 4; ++i) m_vButton[static_cast<size_t>(i)].bind.Set(buttons[i]);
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

void cWorldEventDlg::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  m_List.Attach(this, &m_List.bind);
  m_Ctrls.push_back(&m_List);
  ApplyListConfig(m_List, kEventStagesList);
  AttachEditStrs(this, m_vEdit);
  AttachEditVals(this, m_vEditVal);
  AttachCombos(this, m_vCombo);
  AttachChecks(this, m_vCheck);
  AttachCanvases(this, m_vCanvas);
  // The 32-dot picture shown magnified to the display's scale, as the dialog is.
  m_vCanvas[0].m_nZoom = MapViewZoom();
  m_vCanvas[0].Resize(32 * m_vCanvas[0].m_nZoom, 32 * m_vCanvas[0].m_nZoom);
  AttachButtons(this, m_vButton);
  m_List.SelectOnly(0, 1);
  Load();
  m_bInitialised = 1;
  Redraw();
}

// The page and the name into the controls, with the enabling rules.
void cWorldEventDlg::Load() {
  m_bLoading = 1;
  DataToCtrl();
  m_bLoading = 0;
  ApplyEnabling();
}

// The controls into the page being edited, and the page into its line.
void cWorldEventDlg::Store() {
  for (auto& e : m_vEdit) e.CtrlToData();
  for (auto& e : m_vEditVal) e.CtrlToData();
  for (auto& c : m_vCombo) c.CtrlToData();
  for (auto& c : m_vCheck) c.CtrlToData();
  m_List.StoreCurrent();
}

void cWorldEventDlg::ApplyEnabling() {
  if (!m_hWnd) return;
  auto enable = [this](WORD id, bool on) {
    if (HWND control = GetDlgItem(m_hWnd, id)) EnableWindow(control, on ? TRUE : FALSE);
  };
  const bool variable = m_Page.m_nCondVal != 0;
  enable(IDC_WEVENT_COMPARED, variable);
  enable(IDC_WEVENT_COMPARED_SPIN, variable);
  enable(IDC_WEVENT_COMPARE, variable);
  const bool world = m_Page.m_nType == 0;
  if (!world && m_Page.m_nWorldNumber != 0) {
    m_Page.m_nWorldNumber = 0;
    m_vEditVal[0].DataToCtrl();
    m_List.StoreCurrent();
  }
  for (WORD id : {IDC_WEVENT_WORLD_NO, IDC_WEVENT_WORLD_NO_SPIN, IDC_WEVENT_WORLD_NAME, IDC_WEVENT_STAGE,
                  IDC_WEVENT_BROWSE, IDC_WEVENT_PASSABLE, IDC_WEVENT_REPLAYABLE, IDC_WEVENT_GAME_CLEAR})
    enable(id, world);
}

void cWorldEventDlg::RenameVariable() {
  const int number = m_Page.m_nCondVal;
  if (!::RenameVariable(0, number, this, m_lpWndList, &m_vButton[3], true)) return;
  BuildVariableItems();
  m_vCombo[3].DataToCtrl();
}

void cWorldEventDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_DLG_OK) {
    Store();
    // The map before the change is the step: OK records it also for a template.
    RecordWorldMapStep();
    if (m_lpEvent) *m_lpEvent = m_Copy;
    bWorldMapChanged = 1;
    if (m_hWnd) Close(IDOK);
    return;
  }
  if (EndOnButton(id, [] { return IDOK; })) return;
  if (m_bLoading) return;
  bool refill = true;
  if (id == IDC_WEVENT_PAGES) {
    if (code == LBN_SELCHANGE) m_List.OnSelChange();
  } else if (id == IDC_WEVENT_PAGE_INSERT && code == BN_CLICKED) {
    m_List.Insert();
  } else if (id == IDC_WEVENT_PAGE_DELETE && code == BN_CLICKED) {
    m_List.Delete(-1, 0);
  } else if (id == IDC_WEVENT_BROWSE && code == BN_CLICKED) {
    BrowseRow(m_hWnd, kStageRow);
    refill = false;
  } else if (id == IDC_WEVENT_RENAME && code == BN_CLICKED) {
    RenameVariable();
  } else if (m_List.OnAccelCommand(wParam) || m_List.OnMenuCommand(wParam)) {
    // the list's own command
  } else {
    // A change of a bound control goes into the page at once, and into its line.
    const bool edit = code == EN_CHANGE || code == CBN_SELCHANGE || code == BN_CLICKED;
    if (!edit) return;
    Store();
    if (id != IDC_WEVENT_WORLD_NO) ApplyEnabling();
    Redraw();
    return;
  }
  if (refill) Load();
  Redraw();
}

LRESULT cWorldEventDlg::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = cGenericDlg::MsgHook(hwnd, message, wParam, lParam);
  // The window under the pointer asks its parents first, also for the release of a right
  // click on the page list: the list's popup menu.
  if (message == WM_SETCURSOR && HIWORD(lParam) == WM_RBUTTONUP && m_List.m_hWnd &&
      reinterpret_cast<HWND>(wParam) == m_List.m_hWnd && m_List.m_hPopup) {
    POINT at{};
    GetCursorPos(&at);
    m_List.SelectAtPoint(&at);
    m_List.OnSelChange();
    Load();
    TrackPopupMenu(m_List.m_hPopup, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
  }
  return handled;
}

void cWorldEventDlg::Redraw() {
  if (!m_bInitialised || m_vCanvas.empty() || !m_hWnd) return;
  cCtrlCanvas& canvas = m_vCanvas[0];
  if (!canvas.m_Back.hDC) return;
  cBitmapDC& back = canvas.m_Back;
  back.Clear(RGB(0, 0, 0));
  const cBitmapDC& icons = EditorBmp()[kEventBitmap];
  if (icons.hDC) back.BltTo(0, 0, 32, 32, icons, m_Page.m_nWorldNumber != 0 ? 0 : 32, m_Page.m_nGraphic * 32, 0);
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
    return RunWorldEventDialog(request.lpParent, request.lpWndList, &(*list->m_lpWork)[static_cast<size_t>(index)]);
  });
}

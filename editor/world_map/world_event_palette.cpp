#include "editor/world_map/world_event_palette.h"

#include <algorithm>

#include "data/global/globals.h"
#include "editor/pages/input_dlgs.h"
#include "editor/services/editconfig.h"
#include "editor/services/list_configs.h"
#include "editor/world_map/world_map_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "resources/controls_ids.h"
#include "resources/editor_world_map_ids.h"
#include "runtime/base/log.h"

cWorldEventPaletteWnd* cWorldEventPaletteWnd::s_lpThis = nullptr;

namespace {

// The event templates: at least one, numbered; a new one is made through the event dialog.
constexpr sListConfig kEventTemplatesList = EditableList(IDC_WEVENT_TEMPLATES, 1, 1, 1, 99, false);

constexpr int kMinSize = 100, kMaxW = 640, kMaxH = 480;

void TemplateText(cStr* text, int, cWorldEvent* event) { text->Format("%s", event->m_strName.c_str()); }

}  // namespace

cWorldEventPaletteWnd::cWorldEventPaletteWnd(cDlg* owner, cWndList* list) {
  Init(IDD_WORLD_EVENT_PALETTE, owner, list);
  m_lpDlgProc = &cWorldEventPaletteWnd::DlgProc;
  s_lpThis = this;
  const cWndPos& place = EditConfig.m_WndPos[EDITWND_WORLD_EVENT];
  RECT stage{};
  HWND stageWnd = owner ? owner->m_hParent : nullptr;
  if (place.m_bValid) {
    m_nReqX = place.m_nX;
    m_nReqY = place.m_nY;
  } else if (stageWnd && GetWindowRect(stageWnd, &stage)) {
    m_nReqX = stage.right;
    m_nReqY = stage.top + 10;
  }
  BindList(m_List.bind, kEventTemplatesList, static_cast<V<cWorldEvent>*>(nullptr), &g_WorldMap.m_vTemplate, &m_Current,
           &TemplateText);
  m_vCheck.resize(3);
  m_vCheck[0].bind.Set(IDC_WEVENT_EDIT_PLACED, &EditConfig.m_bEvEditPlaced);
  m_vCheck[1].bind.Set(IDC_WEVENT_EDIT_BEFORE_PLACE, &EditConfig.m_bEvEditBeforePlace);
  m_vCheck[2].bind.Set(IDC_WEVENT_AUTO_WORLD_NO, &EditConfig.m_bEvAutoWorldNo);
  m_vButton.resize(4);
  const WORD buttons[4] = {IDC_WEVENT_TEMPLATE_INSERT, IDC_WEVENT_TEMPLATE_EDIT, IDC_WEVENT_TEMPLATE_DELETE,
                           IDC_WEVENT_TEMPLATE_COUNT};
  for (int i = 0; i < 4; ++i) m_vButton[static_cast<size_t>(i)].bind.Set(buttons[i]);
}

cWorldEventPaletteWnd::~cWorldEventPaletteWnd() {
  if (m_hWnd) Destroy();
  // A window its owner took down has left its handle but not the registry.
  if (m_lpWndList) m_lpWndList->m_Dialogs.remove(this);
  if (s_lpThis == this) s_lpThis = nullptr;
}

INT_PTR cWorldEventPaletteWnd::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  cWnd* self = DlgOfWindow(hwnd);
  if (!self) self = s_lpThis;
  return self ? self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

void cWorldEventPaletteWnd::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  // Sizeable from the template's size between 100 x 100 and 640 x 480 dots.
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  SetWindowInfo(client.right, client.bottom, kMinSize, kMinSize, kMaxW, kMaxH, m_dwStyle, 0, 0, 0, 0, 0);
  if (HWND picture = GetDlgItem(m_hWnd, IDC_WEVENT_PALETTE_PICTURE)) ShowWindow(picture, SW_HIDE);
  m_List.Attach(this, &m_List.bind);
  m_Ctrls.push_back(&m_List);
  ApplyListConfig(m_List, kEventTemplatesList);
  AttachMapKeys(*this);
  AttachItems(this, m_vCheck);
  AttachItems(this, m_vButton);
  // The line the palette showed when it was last open.
  const int line = g_WorldMapEditor.m_nListSel;
  if (line >= 0 && line < m_List.RecordCount()) m_List.SelectOnly(line, 1);
  DataToCtrl();
  m_bInitialised = 1;
  UpdateCurrent();
}

void cWorldEventPaletteWnd::UpdateCurrent() {
  cWorldMapEditor& editor = g_WorldMapEditor;
  editor.m_nListSel = m_List.GetCurSel();
  const int index = m_List.GetCurIndex();
  if (index >= 0 && index < g_WorldMap.m_vTemplate.Size()) {
    editor.m_nCurIndex = index;
    editor.m_CurTemplate = g_WorldMap.m_vTemplate[static_cast<size_t>(index)];
    editor.m_nBrushW = editor.m_nBrushH = 1;
  } else {
    editor.m_nCurIndex = -1;
    editor.m_nBrushW = editor.m_nBrushH = 0;
  }
}

void cWorldEventPaletteWnd::Refill() {
  if (!m_List.m_hWnd) return;
  const int line = g_WorldMapEditor.m_nListSel;
  m_List.Fill();
  if (line >= 0 && line < m_List.RecordCount()) m_List.SelectOnly(line, 1);
  m_List.RestoreSel();
}

void cWorldEventPaletteWnd::SetListClipboard(const cWorldEvent& event) {
  m_List.m_vClipboard.clear();
  m_List.m_vClipboard.push_back(event);
}

void cWorldEventPaletteWnd::ChangeCount() {
  int value = g_WorldMap.m_vTemplate.Size();
  if (!InputValueCtl(this, m_lpWndList, &value, 1, 99, "データ数", &m_vButton[3], 0)) return;
  m_List.SetCount(value);
}

void cWorldEventPaletteWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  if (PassMapKey(id)) return;
  // The templates are stored with the map: a command that changed them changes the map
  // (choosing one, or a dialog left with Cancel, does not).
  const V<cWorldEvent> before = g_WorldMap.m_vTemplate;
  bool list = true;
  if (id == IDC_WEVENT_TEMPLATES) {
    if (code == LBN_SELCHANGE) m_List.OnSelChange();
    if (code == LBN_DBLCLK && m_List.GetCurIndex() >= 0) m_List.EditCurrentItem(IDD_WORLD_EVENT, m_lpWndList, 0, 1);
  } else if (id == IDC_WEVENT_TEMPLATE_EDIT && code == BN_CLICKED) {
    if (m_List.GetCurIndex() >= 0) m_List.EditCurrentItem(IDD_WORLD_EVENT, m_lpWndList, 0, 1);
  } else if ((id == IDC_WEVENT_TEMPLATE_INSERT && code == BN_CLICKED) || id == IDM_LIST1_INSERT ||
             id == IDM_LIST1_INSERT_KEY) {
    // The list's Ctrl+I and its popup's "新規挿入" insert through the event dialog, as the button does.
    m_List.InsertAndEditItem(IDD_WORLD_EVENT, m_lpWndList, 0, 1);
  } else if (id == IDC_WEVENT_TEMPLATE_DELETE && code == BN_CLICKED) {
    m_List.Delete(-1, 0);
  } else if (id == IDC_WEVENT_TEMPLATE_COUNT && code == BN_CLICKED) {
    ChangeCount();
  } else if (id == IDC_WEVENT_EDIT_PLACED || id == IDC_WEVENT_EDIT_BEFORE_PLACE || id == IDC_WEVENT_AUTO_WORLD_NO) {
    CtrlToData();
    list = false;
  } else if (!m_List.OnAccelCommand(wParam) && !m_List.OnMenuCommand(wParam)) {
    list = false;
  }
  if (list) UpdateCurrent();
  if (!(g_WorldMap.m_vTemplate == before)) bWorldMapChanged = 1;
  // A template cut or copied here can be pasted on the map.
  const bool copied =
      id == IDM_LIST1_CUT_KEY || id == IDM_LIST1_COPY_KEY || id == IDM_LIST1_CUT || id == IDM_LIST1_COPY;
  if (copied && m_List.GetCurIndex() >= 0 && !m_List.m_vClipboard.empty()) {
    g_WorldMapEditor.m_bClipFilled = 1;
    g_WorldMapEditor.m_ClipEvent = m_List.m_vClipboard[0];
  }
  m_List.RestoreSel();
}

void cWorldEventPaletteWnd::ShowListPopup() {
  if (!m_List.m_hPopup || !m_List.m_hWnd) return;
  POINT at{};
  GetCursorPos(&at);
  m_List.SelectAtPoint(&at);
  UpdateCurrent();
  SetFocus(m_List.m_hWnd);
  TrackPopupMenu(m_List.m_hPopup, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
}

LRESULT cWorldEventPaletteWnd::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) return 1;  // the palette goes with its mode or its window
  if (message == WM_DESTROY && hwnd == m_hWnd) StorePlacement();
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  if (message == WM_INITDIALOG) return TRUE;
  // The window under the pointer asks its parents first, also for the release of a right
  // click on the template list: the list's popup menu.
  if (message == WM_SETCURSOR && HIWORD(lParam) == WM_RBUTTONUP && m_List.m_hWnd &&
      reinterpret_cast<HWND>(wParam) == m_List.m_hWnd)
    ShowListPopup();
  return handled ? 1 : 0;
}

void cWorldEventPaletteWnd::StorePlacement() {
  RECT r{};
  if (!GetWindowRect(m_hWnd, &r)) return;
  EditConfig.m_WndPos[EDITWND_WORLD_EVENT].Set(r.left, r.top, m_rcClient.right - m_rcClient.left,
                                               m_rcClient.bottom - m_rcClient.top);
  SaveEditConfig();
}

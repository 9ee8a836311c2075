#include "editor/world_map/world_map_wnd.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "editor/services/editconfig.h"
#include "editor/services/editor_bitmaps.h"
#include "editor/world_map/map_chip_palette.h"
#include "editor/world_map/world_event_palette.h"
#include "editor/world_map/world_map_settings.h"
#include "platform/core/msgbox.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
// Table 105's keys, which this window attaches too.
#include "resources/editor_app_ids.h"
// The record lists' popup commands, which menu 163 shares.
#include "resources/controls_ids.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

cWorldMapWnd* cWorldMapWnd::s_lpThis = nullptr;

namespace {

constexpr WORD kModeMenu[2] = {IDM_WMAP_CHIP_MODE, IDM_WMAP_EVENT_MODE};
constexpr WORD kModeButtons[2] = {IDM_WMAP_CHIP_BUTTON, IDM_WMAP_EVENT_BUTTON};
constexpr char kClearCaption[] = "データクリアの確認";
// The editor's bitmaps of the map chips and of the event icons (both with masks).
constexpr int kChipBitmap = 24;
constexpr int kEventBitmap = 25;

// The height of a bar window, 0 without one.
int HeightOf(HWND bar) {
  RECT r{};
  if (!bar || !GetWindowRect(bar, &r)) return 0;
  return r.bottom - r.top;
}

TOOLBARBUTTON Button(int bitmap, int command, BYTE style, const char* text) {
  TOOLBARBUTTON b{};
  b.button.iBitmap = bitmap;
  b.button.idCommand = command;
  b.button.fsState = command ? TBSTATE_ENABLED : 0;
  b.button.fsStyle = style;
  b.lpTip = text;
  return b;
}

// The commands of the keys that act on the map from any of its windows.
bool IsMapKey(WORD id) { return id == IDM_STAGE_SAVE_KEY || id == IDM_UNDO_KEY || id == IDM_REDO_KEY; }

// The colour of a palette colour number; false for a number outside the palette.
bool PaletteColour(int number, COLORREF* colour) {
  if (number < 0 || number > 255) return false;
  const RGBQUAD& q = g_EditorPalette.entries[number];
  *colour = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  return true;
}

}  // namespace

// ---- the history seen from the other windows ----

void RecordWorldMapStep() {
  if (cWorldMapWnd* wnd = cWorldMapWnd::Instance(); wnd && wnd->m_hWnd) {
    wnd->RecordStep();
  } else {
    g_WorldMapEditor.RecordStep(g_WorldMap);
  }
}

void GiveBackUnchangedWorldMapStep() {
  if (!g_WorldMapEditor.GiveBackUnchangedStep(g_WorldMap)) return;
  if (cWorldMapWnd* wnd = cWorldMapWnd::Instance(); wnd && wnd->m_hWnd) wnd->UpdateUndo();
}

std::unique_ptr<cWorldMapWnd> OpenWorldMapWindow(cDlg* owner, cWndList* list) {
  g_WorldMapEditor.Reset(g_WorldMap);
  auto wnd = std::unique_ptr<cWorldMapWnd>(new (std::nothrow) cWorldMapWnd(owner, list));
  if (!wnd) return nullptr;
  // The other editor windows stay hidden and disabled while the world map is edited; the
  // stage editing window brings them back when it is told the window closed.
  if (list) {
    list->ShowAll(0);
    list->EnableAll(0);
  }
  if (!wnd->CreateModeless(0, true)) {
    if (list) {
      list->ShowAll(1);
      list->EnableAll(1);
    }
    return nullptr;
  }
  SetFocus(wnd->m_hWnd);
  return wnd;
}

bool PassMapKey(WORD id) {
  if (!IsMapKey(id)) return false;
  if (cWorldMapWnd* wnd = cWorldMapWnd::Instance(); wnd && wnd->m_hWnd) SendMessageA(wnd->m_hWnd, WM_COMMAND, id, 0);
  return true;
}

void AttachMapKeys(cWnd& palette) {
  // Made once from the map window's table, so that the keys are the same in both.
  static HACCEL table = nullptr;
  if (!table) {
    const UiAccelTemplate* stage = UiFindAccelTemplate(palette.m_hInstance, MAKEINTRESOURCEA(IDA_STAGE));
    std::vector<ACCEL> keys;
    for (WORD i = 0; stage && i < stage->entryCount; ++i) {
      const UiAccelEntry& e = stage->entries[i];
      if (IsMapKey(e.cmd)) keys.push_back(ACCEL{e.fVirt, e.key, e.cmd});
    }
    if (!keys.empty()) table = CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size()));
  }
  if (table && palette.m_hWnd) palette.m_Accels.emplace_back(table, palette.m_hWnd);
}

// ---- construction ----

cWorldMapWnd::cWorldMapWnd(cDlg* owner, cWndList* list) {
  Init(IDD_WORLD_MAP, owner, list);
  m_bModeless = 1;
  m_lpDlgProc = &cWorldMapWnd::DlgProc;
  s_lpThis = this;
  // The map is drawn at the display's scale; the view's size counts the map's dots.
  m_nDrawZoom = MapViewZoom();
  cWndPos& place = EditConfig.m_WndPos[EDITWND_WORLD_MAP];
  if (place.m_bValid) {
    m_nReqX = place.m_nX;
    m_nReqY = place.m_nY;
    m_nViewW = std::clamp(static_cast<int>(place.m_nW), kMinViewW, kViewW);
    m_nViewH = std::clamp(static_cast<int>(place.m_nH), kMinViewH, kViewH);
  } else if (owner) {
    m_nReqX = owner->m_nWinX;
    m_nReqY = owner->m_nWinY;
  }
  SizeForView();
}

cWorldMapWnd::~cWorldMapWnd() {
  m_lpChipPalette.reset();
  m_lpEventPalette.reset();
  if (m_hWnd) Destroy();
  if (m_lpWndList) m_lpWndList->m_Dialogs.remove(this);
  if (m_hPopupBar) DestroyMenu(m_hPopupBar);
  if (s_lpThis == this) s_lpThis = nullptr;
}

INT_PTR cWorldMapWnd::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return s_lpThis ? s_lpThis->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

void cWorldMapWnd::SizeForView() {
  const int z = m_nDrawZoom;
  SetWindowInfo(m_nViewW * z, m_nViewH * z, kMinViewW * z, kMinViewH * z, kViewW * z, kViewH * z,
                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 1, std::max(1, m_nToolBarRows), 1, 0, 3);
}

void cWorldMapWnd::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  MakeBars();
  // The back buffer at the largest view, the control at the view's size.
  m_vCanvas.clear();
  m_vCanvas.emplace_back();
  m_vCanvas[0].bind.Set(IDC_WORLD_MAP_PICTURE, kViewW, kViewH);
  AttachItems(this, m_vCanvas);
  m_lpCanvas = &m_vCanvas[0];
  PlaceView();
  UpdateScrollRanges();
  AddAccelerator(m_hWnd, IDA_STAGE);
  if (!m_hPopupBar) m_hPopupBar = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_WORLD_MAP_POPUP));
  m_hPopup = m_hPopupBar ? GetSubMenu(m_hPopupBar, 0) : nullptr;
  UpdateModeControls();
  UpdateUndo();
  if (iEditorShell* shell = GetEditorShell()) shell->SetWorldMapEditor(this);
  m_bInitialised = 1;
  ShowChipPalette();
  Redraw();
}

void cWorldMapWnd::MakeBars() {
  m_hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_hWnd,
                                 nullptr, m_hInstance, nullptr);
  if (HMENU bar = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_WORLD_MAP_BAR))) SetMenu(m_hWnd, bar);
  m_hToolBar = CreateWindowExA(
      0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | TBSTYLE_WRAPABLE, 0, 0,
      0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_WORLD_MAP_TOOLBAR)), m_hInstance, nullptr);
  if (m_hToolBar) {
    SendMessageA(m_hToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const TOOLBARBUTTON standard[5] = {
        Button(STD_FILESAVE, IDM_WMAP_SAVE, TBSTYLE_BUTTON, "上書き保存"),
        Button(0, 0, TBSTYLE_SEP, nullptr),
        Button(STD_UNDO, IDM_WMAP_UNDO, TBSTYLE_BUTTON, "元に戻す"),
        Button(STD_REDOW, IDM_WMAP_REDO, TBSTYLE_BUTTON, "やり直し"),
        Button(0, 0, TBSTYLE_SEP, nullptr),
    };
    AddStdToolbarButtons(standard, 5);
    const TOOLBARBUTTON modes[2] = {
        Button(0, IDM_WMAP_CHIP_BUTTON, TBSTYLE_CHECKGROUP, "マップチップパレット"),
        Button(1, IDM_WMAP_EVENT_BUTTON, TBSTYLE_CHECKGROUP, "イベントパレット"),
    };
    AddToolbarButtons(modes, 2, "e_bmp\\ToolBar_WorldPalette.bmp");
    SendMessageA(m_hToolBar, TB_AUTOSIZE, 0, 0);
  }
  // The bars take the rows and the heights they really have at this scale (the tool bar
  // may wrap, the menu bar may take two rows), so the map keeps its view below them.
  const int rows = m_hToolBar ? std::max(1, static_cast<int>(SendMessageA(m_hToolBar, TB_GETROWS, 0, 0))) : 1;
  const int toolBarH = HeightOf(m_hToolBar), statusH = HeightOf(m_hStatusBar);
  if (toolBarH > 0 && rows > 0) g_nToolBarHeight = std::max(g_nToolBarHeight, toolBarH / rows);
  if (statusH > 0) g_nStatusBarHeight = std::max(g_nStatusBarHeight, statusH);
  m_nToolBarRows = rows;
  SizeForView();
  SetClientSize(m_rcRequest.right - m_rcRequest.left, m_rcRequest.bottom - m_rcRequest.top);
}

void cWorldMapWnd::PlaceView() {
  m_nViewW = m_nDrawW / m_nDrawZoom;
  m_nViewH = m_nDrawH / m_nDrawZoom;
  PlaceCanvasView(*this, m_vCanvas, m_hStatusBar);
}

void cWorldMapWnd::UpdateScrollRanges() {
  SetCellScrollRanges(m_HScroll.m_hWnd, m_VScroll.m_hWnd, g_WorldMap.m_nWidth, g_WorldMap.m_nHeight, m_nViewW / kCell,
                      m_nViewH / kCell, &m_nScrollX, &m_nScrollY);
}

// ---- modes, palettes and the bars' states ----

void cWorldMapWnd::SetButtonState(WORD id, BYTE state) {
  if (m_hToolBar) SendMessageA(m_hToolBar, TB_SETSTATE, id, MAKELPARAM(state, 0));
}

void cWorldMapWnd::UpdateModeControls() {
  const int mode = g_WorldMapEditor.m_nMode;
  HMENU menu = GetMenu(m_hWnd);
  for (int m = 0; m < 2; ++m) {
    if (menu) CheckMenuItem(menu, kModeMenu[m], MF_BYCOMMAND | (m == mode ? MF_CHECKED : MF_UNCHECKED));
    SetButtonState(kModeButtons[m], m == mode ? (TBSTATE_CHECKED | TBSTATE_ENABLED) : TBSTATE_ENABLED);
  }
}

void cWorldMapWnd::UpdateUndo() {
  const bool undo = g_WorldMapEditor.UndoCount() > 0, redo = g_WorldMapEditor.RedoCount() > 0;
  SetButtonState(IDM_WMAP_UNDO, undo ? TBSTATE_ENABLED : 0);
  SetButtonState(IDM_WMAP_REDO, redo ? TBSTATE_ENABLED : 0);
  if (HMENU menu = GetMenu(m_hWnd)) {
    EnableMenuItem(menu, IDM_WMAP_UNDO, MF_BYCOMMAND | (undo ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, IDM_WMAP_REDO, MF_BYCOMMAND | (redo ? MF_ENABLED : MF_GRAYED));
  }
}

void cWorldMapWnd::SetMode(int mode) {
  if (mode != WORLDMODE_CHIP && mode != WORLDMODE_EVENT) return;
  g_WorldMapEditor.SwapModeState(mode);
  UpdateModeControls();
  if (mode == WORLDMODE_CHIP) {
    ShowChipPalette();
  } else {
    ShowEventPalette();
  }
}

void cWorldMapWnd::RecordStep() {
  g_WorldMapEditor.RecordStep(g_WorldMap);
  UpdateUndo();
}

void cWorldMapWnd::RefreshPalette() {
  if (g_WorldMapEditor.m_nMode == WORLDMODE_CHIP) {
    if (m_lpChipPalette) m_lpChipPalette->Redraw();
  } else if (m_lpEventPalette) {
    m_lpEventPalette->Refill();
  }
}

void cWorldMapWnd::ShowChipPalette() {
  if (m_lpChipPalette && m_lpChipPalette->m_hWnd) return;
  m_lpEventPalette.reset();
  m_lpChipPalette.reset();
  m_lpChipPalette = std::make_unique<cMapChipPaletteWnd>(this, m_lpWndList);
  if (!m_lpChipPalette->CreateModeless(0, true)) m_lpChipPalette.reset();
}

void cWorldMapWnd::ShowEventPalette() {
  if (m_lpEventPalette && m_lpEventPalette->m_hWnd) return;
  m_lpChipPalette.reset();
  m_lpEventPalette.reset();
  m_lpEventPalette = std::make_unique<cWorldEventPaletteWnd>(this, m_lpWndList);
  if (!m_lpEventPalette->CreateModeless(0, true)) m_lpEventPalette.reset();
}

void cWorldMapWnd::HideAll() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
  if (m_lpChipPalette && m_lpChipPalette->m_hWnd) ShowWindow(m_lpChipPalette->m_hWnd, SW_HIDE);
  if (m_lpEventPalette && m_lpEventPalette->m_hWnd) ShowWindow(m_lpEventPalette->m_hWnd, SW_HIDE);
}

void cWorldMapWnd::ShowAll() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_SHOW);
  if (m_lpChipPalette && m_lpChipPalette->m_hWnd) ShowWindow(m_lpChipPalette->m_hWnd, SW_SHOW);
  if (m_lpEventPalette && m_lpEventPalette->m_hWnd) ShowWindow(m_lpEventPalette->m_hWnd, SW_SHOW);
}

void cWorldMapWnd::EnableAll(bool enable) {
  if (m_hWnd) Enable(enable);
  if (m_lpChipPalette && m_lpChipPalette->m_hWnd) m_lpChipPalette->Enable(enable);
  if (m_lpEventPalette && m_lpEventPalette->m_hWnd) m_lpEventPalette->Enable(enable);
}

// ---- saving and closing ----

bool cWorldMapWnd::Save() {
  if (!g_WorldMap.Save(WORLD_MAP_FILE)) {
    // Deliberately: a failed write is told and the map stays marked as changed, so that
    // the close that follows does not read the old file over the edits.
    const char* note = SaveFailureNote();
    WriteReportEC("%s の書き込みに失敗しました！", WORLD_MAP_FILE);
    ErrorBoxf("%s の書き込みに失敗しました！%s", WORLD_MAP_FILE, note);
    return false;
  }
  bWorldMapChanged = 0;
  return true;
}

bool cWorldMapWnd::ConfirmSave() {
  if (!bWorldMapChanged) return true;
  const int answer = MessageBoxA(m_hWnd, "ワールドマップが変更された可能性があります。\n保存しますか？", "保存確認",
                                 MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  // A save that failed keeps the window open with the edits.
  if (answer == IDYES) return Save();
  return true;
}

void cWorldMapWnd::ReloadMap() {
  if (g_WorldMap.Load(WORLD_MAP_FILE)) {
    bWorldMapChanged = 0;
  } else {
    WriteReportEC("%s を読み込めません", WORLD_MAP_FILE);
  }
}

void cWorldMapWnd::Exit() {
  // Deliberately: the save question comes before the map is read again, so that Yes
  // saves the edited map, No drops the edits and Cancel keeps both map and window.
  SendMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void cWorldMapWnd::StorePlacement() {
  RECT at{};
  if (!m_hWnd || !GetWindowRect(m_hWnd, &at)) return;
  EditConfig.m_WndPos[EDITWND_WORLD_MAP].Set(at.left, at.top, m_nViewW, m_nViewH);
  SaveEditConfig();
}

// ---- messages ----

LRESULT cWorldMapWnd::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) return 1;  // never minimised
  if (message == WM_DESTROY && hwnd == m_hWnd) {
    StorePlacement();
    m_lpChipPalette.reset();
    m_lpEventPalette.reset();
  }
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  // A right click in event mode opens the popup over its cell, seen with whichever
  // message first updates the mouse after the release (the next update no longer has it).
  if (hwnd == m_hWnd && message != WM_DESTROY && g_WorldMapEditor.m_nMode == WORLDMODE_EVENT && IsActiveInput())
    ShowEventPopup();
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE:
      if (ConfirmSave()) {
        ReloadMap();
        Close(0);
      }
      return 1;
    case WM_DESTROY:
      g_WorldMapEditor.ClearHistory();
      if (m_lpWndList) m_lpWndList->m_Dialogs.remove(this);
      if (iEditorShell* shell = GetEditorShell()) {
        shell->SetWorldMapEditor(nullptr);
        shell->OnWorldMapClose();
      }
      return 1;
    case WM_SIZE:
      if (!m_bInitialised) break;
      PlaceView();
      UpdateScrollRanges();
      break;
    case WM_HSCROLL:
      if (m_HScroll.m_hWnd) m_nScrollX = GetScrollPos(m_HScroll.m_hWnd, SB_CTL);
      break;
    case WM_VSCROLL:
      if (m_VScroll.m_hWnd) m_nScrollY = GetScrollPos(m_VScroll.m_hWnd, SB_CTL);
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (hwnd == m_hWnd) OnMouse(message, wParam, lParam);
      break;
    case WM_COMMAND:
      break;
    default:
      if (!handled) return 0;
      break;
  }
  if (hwnd == m_hWnd && m_hWnd) Redraw();
  return 1;
}

void cWorldMapWnd::UpdateCursor(int x, int y) {
  x = std::clamp(x, 0, std::max(0, m_nViewW - 1));
  y = std::clamp(y, 0, std::max(0, m_nViewH - 1));
  m_nCursorX = m_nScrollX + x / kCell;
  m_nCursorY = m_nScrollY + y / kCell;
  m_nCursorPX = x / kCell * kCell;
  m_nCursorPY = y / kCell * kCell;
}

void cWorldMapWnd::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
  // Every message counts where it is made: the window base keeps the mouse record only over
  // the map's view, where it is the last cell the pointer crossed for a message beside the
  // view (between the scroll bars) or beyond the window.
  POINT at{0, 0};
  const bool inView = MessagePoint(lParam, &at) && at.x < m_nViewW && at.y < m_nViewH;
  if (press) m_bPressBeside = !inView;
  if (m_bPressBeside) {
    // A press beside the view paints, places and picks nothing, nor do the moves that come
    // with its button held, over the view too, nor its release.
    if (press && m_hWnd) SetFocus(m_hWnd);
    if (!(wParam & (MK_LBUTTON | MK_RBUTTON))) m_bPressBeside = false;
    return;
  }
  // A press on the view holds the mouse until no button is held: the drag it begins ends on
  // its release wherever the pointer is then, a selection at the nearest cell.
  if (press && m_hWnd) SetCapture(m_hWnd);
  UpdateCursor(at.x, at.y);
  PaintAtCursor(message, wParam, inView);
  if (g_WorldMapEditor.m_nMode == WORLDMODE_CHIP) SelectAtCursor(message);
  if (press && m_hWnd) SetFocus(m_hWnd);
  if (!(wParam & (MK_LBUTTON | MK_RBUTTON)) && m_hWnd && GetCapture() == m_hWnd) ReleaseCapture();
}

void cWorldMapWnd::PaintAtCursor(UINT message, WPARAM wParam, bool inView) {
  const bool held = message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON));
  if (!held) {
    // The stroke ends: one that changed nothing (the chips painted were there, no
    // template to place, a dialog's OK that kept the event) is no step.
    if (std::exchange(m_bStroke, 0)) GiveBackUnchangedWorldMapStep();
    return;
  }
  // Only the cells under the pointer: a stroke that goes beside the view or beyond the window
  // goes on where it comes back.
  if (!inView) return;
  cWorldMapEditor& editor = g_WorldMapEditor;
  const bool eventMode = editor.m_nMode == WORLDMODE_EVENT;
  const int x = m_nCursorX, y = m_nCursorY;
  // A stroke starts with a press here, or with the first move of a drag pressed in another
  // window: either way its changes are one step of the history. The map is changed by
  // what the stroke paints or places, not by the press (a chip over the same chip, an
  // event dialog left with Cancel).
  if (message == WM_LBUTTONDOWN || !m_bStroke) {
    // In event mode a click that opens the event dialog records its step on OK.
    const bool opensDialog =
        eventMode && ((EditConfig.m_bEvEditPlaced && g_WorldMap.HasEventAt(x, y)) || EditConfig.m_bEvEditBeforePlace);
    if (!opensDialog) RecordStep();
  }
  m_bStroke = 1;
  if (!eventMode) {
    if (editor.PaintChips(g_WorldMap, x, y)) bWorldMapChanged = 1;
  } else if (editor.m_nCurIndex != -1 && x < g_WorldMap.m_nWidth && y < g_WorldMap.m_nHeight) {
    // An event stands on one cell: the template goes to the cursor cell alone.
    PlaceEvent(x, y);
  }
  RefreshPalette();
}

void cWorldMapWnd::PlaceEvent(int x, int y) {
  cWorldMapEditor& editor = g_WorldMapEditor;
  // The event dialog marks the map for a change it stores.
  if (cWorldEvent* placed = g_WorldMap.FindEvent(x, y); placed && EditConfig.m_bEvEditPlaced) {
    RunWorldEventDialog(this, m_lpWndList, placed);
    return;
  }
  m_WorkEvent = editor.m_CurTemplate;
  if (EditConfig.m_bEvAutoWorldNo) g_WorldMap.AssignStageNumbers(m_WorkEvent, g_WorldMap.FindEvent(x, y));
  if (EditConfig.m_bEvEditBeforePlace) {
    m_WorkEvent.m_nX = x;
    m_WorkEvent.m_nY = y;
    if (RunWorldEventDialog(this, m_lpWndList, &m_WorkEvent) != IDOK) return;
  }
  g_WorldMap.SetEventAt(m_WorkEvent, x, y);
  bWorldMapChanged = 1;
}

void cWorldMapWnd::SelectAtCursor(UINT message) {
  cWorldMapEditor& editor = g_WorldMapEditor;
  if (message == WM_RBUTTONDOWN) {
    editor.BeginSelection(m_nCursorX, m_nCursorY);
    if (m_lpChipPalette) m_lpChipPalette->Redraw();
  } else if (message == WM_RBUTTONUP && editor.m_bDragging) {
    editor.FinishSelection(g_WorldMap, m_nCursorX, m_nCursorY);
  }
}

void cWorldMapWnd::OnTick() {
  if (!m_hWnd || !m_bInitialised) return;
  UpdateMouse(1, 1 | 2 | 4);
  cWorldMapEditor& editor = g_WorldMapEditor;
  const bool outside = m_Mouse.x < 0 || m_Mouse.y < 0 || m_Mouse.x >= m_nViewW || m_Mouse.y >= m_nViewH;
  if (!outside || !editor.m_bDragging) return;
  UpdateCursor(m_Mouse.x, m_Mouse.y);
  if (editor.m_bSelecting) {
    if (m_Mouse.bRightPush) {
      editor.m_bDragging = 0;
      Redraw();
      return;
    }
    if (m_Mouse.bRightRelease) {
      editor.FinishSelection(g_WorldMap, m_nCursorX, m_nCursorY);
    } else if (m_Mouse.bRight) {
      AutoScroll(&m_nScrollX, &m_nScrollY);
      UpdateCursor(m_Mouse.x, m_Mouse.y);
    }
  }
  Redraw();
}

// ---- the popup menu ----

void cWorldMapWnd::ShowEventPopup() {
  // One release opens one menu.
  m_Mouse.bRightRelease = 0;
  UpdateCursor(m_Mouse.x, m_Mouse.y);
  if (!m_hPopup) return;
  m_nMenuX = m_nCursorX;
  m_nMenuY = m_nCursorY;
  m_lpEventUnderCursor = g_WorldMap.FindEvent(m_nMenuX, m_nMenuY);
  const bool on = m_lpEventUnderCursor != nullptr;
  auto enable = [&](WORD id, bool yes) { EnableMenuItem(m_hPopup, id, MF_BYCOMMAND | (yes ? MF_ENABLED : MF_GRAYED)); };
  enable(IDM_WMAP_EDIT_EVENT, on);
  enable(IDM_LIST1_CUT, on);
  enable(IDM_LIST1_COPY, on);
  enable(IDM_LIST1_DELETE, on);
  enable(IDM_LIST1_PASTE, g_WorldMapEditor.m_bClipFilled != 0);
  TrackPopup(m_hPopup);
}

void cWorldMapWnd::PopupCommand(WORD id) {
  cWorldMapEditor& editor = g_WorldMapEditor;
  const int x = m_nMenuX, y = m_nMenuY;
  // The event may have gone since the menu opened (a tick, another window).
  cWorldEvent* under = g_WorldMap.FindEvent(x, y);
  switch (id) {
    case IDM_WMAP_EDIT_EVENT:
      if (under) RunWorldEventDialog(this, m_lpWndList, under);
      break;
    case IDM_LIST1_CUT:
    case IDM_LIST1_COPY:
      editor.m_bClipFilled = 1;
      if (!under) break;
      if (id == IDM_LIST1_CUT) RecordStep();
      editor.m_ClipEvent = *under;
      if (m_lpEventPalette) m_lpEventPalette->SetListClipboard(*under);
      if (id == IDM_LIST1_CUT) {
        g_WorldMap.DeleteEvent(under);
        bWorldMapChanged = 1;
      }
      break;
    case IDM_LIST1_PASTE: {
      if (!editor.m_bClipFilled) break;
      if (x >= g_WorldMap.m_nWidth || y >= g_WorldMap.m_nHeight) break;
      RecordStep();
      cWorldEvent copy = editor.m_ClipEvent;
      if (EditConfig.m_bEvAutoWorldNo) g_WorldMap.AssignStageNumbers(copy, under);
      g_WorldMap.SetEventAt(copy, x, y);
      bWorldMapChanged = 1;
      break;
    }
    case IDM_WMAP_NEW_EVENT:
      if (x >= g_WorldMap.m_nWidth || y >= g_WorldMap.m_nHeight) break;
      m_WorkEvent.SetDefault();
      m_WorkEvent.m_nX = x;
      m_WorkEvent.m_nY = y;
      if (EditConfig.m_bEvAutoWorldNo) g_WorldMap.AssignStageNumbers(m_WorkEvent, under);
      if (RunWorldEventDialog(this, m_lpWndList, &m_WorkEvent) == IDOK) {
        g_WorldMap.SetEventAt(m_WorkEvent, x, y);
        bWorldMapChanged = 1;
      }
      break;
    case IDM_LIST1_DELETE:
      if (!under) break;
      RecordStep();
      g_WorldMap.DeleteEventAt(x, y);
      bWorldMapChanged = 1;
      break;
    default:
      break;
  }
  GiveBackUnchangedWorldMapStep();
  m_lpEventUnderCursor = nullptr;
}

// ---- commands ----

void cWorldMapWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  const WORD id = LOWORD(wParam);
  cWorldMapEditor& editor = g_WorldMapEditor;
  switch (id) {
    case IDM_STAGE_SAVE_KEY:
    case IDM_WMAP_SAVE:
      Save();
      break;
    case IDM_WMAP_UNDO:
    case IDM_UNDO_KEY:
      // Without a step to take the map stays as it was.
      if (editor.Undo(g_WorldMap)) bWorldMapChanged = 1;
      UpdateUndo();
      break;
    case IDM_WMAP_REDO:
    case IDM_REDO_KEY:
      if (editor.Redo(g_WorldMap)) bWorldMapChanged = 1;
      UpdateUndo();
      break;
    case IDM_WMAP_EXIT:
      Exit();
      return;
    case IDM_WMAP_CHIP_MODE:
    case IDM_WMAP_CHIP_BUTTON:
      SetMode(WORLDMODE_CHIP);
      SetFocus(m_hWnd);
      break;
    case IDM_WMAP_EVENT_MODE:
    case IDM_WMAP_EVENT_BUTTON:
      SetMode(WORLDMODE_EVENT);
      SetFocus(m_hWnd);
      break;
    case IDM_WMAP_CLEAR_CHIPS:
    case IDM_WMAP_CLEAR_EVENTS:
      ClearAll(id == IDM_WMAP_CLEAR_CHIPS);
      break;
    case IDM_WMAP_SETTINGS:
      RunSettings();
      break;
    case IDM_WMAP_EDIT_EVENT:
    case IDM_LIST1_CUT:
    case IDM_LIST1_COPY:
    case IDM_LIST1_PASTE:
    case IDM_WMAP_NEW_EVENT:
    case IDM_LIST1_DELETE:
      PopupCommand(id);
      break;
    default:
      return;  // the other keys of table 105 do nothing here
  }
  if (m_hWnd) Redraw();
}

void cWorldMapWnd::ClearAll(bool chips) {
  const char* question = chips ? "全てのマップチップをクリアしますか？" : "全てのイベントをクリアしますか？";
  if (MessageBoxA(m_hWnd, question, kClearCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // A map that holds none of them stays as it was.
  const bool held =
      chips ? std::any_of(g_WorldMap.m_vCell.begin(), g_WorldMap.m_vCell.end(), [](int32_t c) { return c != 0; })
            : !g_WorldMap.m_vEvent.empty();
  if (!held) return;
  RecordStep();
  if (chips) {
    std::fill(g_WorldMap.m_vCell.begin(), g_WorldMap.m_vCell.end(), 0);
  } else {
    g_WorldMap.m_vEvent.clear();
  }
  bWorldMapChanged = 1;
}

void cWorldMapWnd::RunSettings() {
  HideAll();
  EnableAll(false);
  const int32_t width = g_WorldMap.m_nWidth, height = g_WorldMap.m_nHeight;
  if (RunWorldMapSettingsDialog(this, m_lpWndList)) {
    g_WorldMap.Validate();
    UpdateScrollRanges();
    RefreshPalette();
    // The steps of another grid cannot be undone on the new one; on the same grid they
    // can (a colour, a picture or the start cell changed), and stay.
    if (g_WorldMap.m_nWidth != width || g_WorldMap.m_nHeight != height) g_WorldMapEditor.ClearHistory();
    UpdateUndo();
    bWorldMapChanged = 1;
  }
  ShowAll();
  EnableAll(true);
  if (m_hWnd) SetFocus(m_hWnd);
}

// ---- drawing ----

void cWorldMapWnd::Redraw() {
  if (!m_bInitialised || m_vCanvas.empty()) return;
  cCtrlCanvas& canvas = m_vCanvas[0];
  if (!canvas.m_Back.hDC) return;
  DrawView(canvas.m_Back);
  if (canvas.m_Window.hDC)
    CopyZoomedPixels(canvas.m_Window.hDC, canvas.m_Back.hDC, RECT{0, 0, m_nViewW, m_nViewH}, m_nDrawZoom);
  if (m_hStatusBar) {
    cStr status;
    status.Format("座標 (%d,%d)", m_nCursorX, m_nCursorY);
    SendMessageA(m_hStatusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(status.c_str()));
  }
}

void cWorldMapWnd::DrawView(cBitmapDC& back) {
  const cWorldMap& map = g_WorldMap;
  const cWorldMapEditor& editor = g_WorldMapEditor;
  cBitmapDC* bmp = EditorBmp();
  const int w = m_nViewW, h = m_nViewH;
  COLORREF colour = RGB(0, 0, 0);
  PaletteColour(map.m_nBackColor, &colour);
  back.Clear(colour);
  const cBitmapDC& picture = bmp[EDBMP_WORLD_BACK];
  if (map.m_bUseBackImage && picture.hDC) back.BltTo(0, 0, w, h, picture, m_nScrollX * kCell, m_nScrollY * kCell, 1);

  const int columns = w / kCell + 1, rows = h / kCell + 1;
  const cBitmapDC& chips = bmp[kChipBitmap];
  if (chips.hDC) {
    for (int r = 0; r < rows; ++r) {
      const int y = m_nScrollY + r;
      if (y >= map.m_nHeight) break;
      for (int c = 0; c < columns; ++c) {
        const int x = m_nScrollX + c;
        if (x >= map.m_nWidth) break;
        const int32_t type = map.GetCell(x, y);
        if (type < 0 || type >= map.m_vChip.Size()) continue;
        const int tile = map.m_vChip[static_cast<size_t>(type)].m_nTile;
        back.BltTo(c * kCell, r * kCell, kCell, kCell, chips, tile % 5 * kCell, tile / 5 * kCell, 0);
      }
    }
  }

  const cBitmapDC& icons = bmp[kEventBitmap];
  if (back.SetPen(PS_SOLID, 1, RGB(255, 255, 0))) {
    for (const cWorldEvent& ev : map.m_vEvent) {
      if (ev.m_vPage.empty()) continue;
      const cWorldEventStage& page = ev.m_vPage[0];
      const int px = (ev.m_nX - m_nScrollX) * kCell + 15, py = (ev.m_nY - m_nScrollY) * kCell + 1;
      if (px + 16 < 0 || py + 16 < 0 || px >= w || py >= h) continue;
      if (icons.hDC)
        back.StretchBltTo(px, py, 16, 16, icons, page.m_nWorldNumber != 0 ? 0 : 32, page.m_nGraphic * 32, 32, 32, 1);
      back.DrawFrame(px, py, 16, 16);
      if (page.m_nType == 0 && page.m_nWorldNumber != 0) {
        const int n = page.m_nWorldNumber;
        const int tx = n < 10 ? px + 4 : n < 100 ? px : px - 8;
        cStr number;
        number.Format("%d", n);
        back.DrawText(tx, py, number.c_str(), RGB(255, 255, 255), TRANSPARENT);
      }
    }
    back.DeletePen();
  }

  back.DrawGrid(0, 0, w, h, kCell, kCell, RGB(255, 255, 255));

  const bool selecting = editor.m_bSelecting != 0;
  if (back.SetPen(PS_SOLID, 2, selecting ? RGB(255, 0, 128) : RGB(128, 0, 255))) {
    if (!selecting) {
      back.DrawFrame(m_nCursorPX + 1, m_nCursorPY + 1, editor.m_nBrushW * kCell - 2, editor.m_nBrushH * kCell - 2);
    } else if (editor.m_bDragging) {
      const int left = std::min(editor.m_nDragX, m_nCursorX) - m_nScrollX;
      const int top = std::min(editor.m_nDragY, m_nCursorY) - m_nScrollY;
      const int cw = std::abs(editor.m_nDragX - m_nCursorX) + 1, ch = std::abs(editor.m_nDragY - m_nCursorY) + 1;
      back.DrawFrame(left * kCell + 1, top * kCell + 1, cw * kCell - 2, ch * kCell - 2);
    }
    back.DeletePen();
  }
}

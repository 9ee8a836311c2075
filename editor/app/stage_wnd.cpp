#include "editor/app/stage_wnd.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "data/global/globals.h"
#include "data/paths/paths.h"
#include "data/stage/stage_context.h"
#include "editor/app/bmp_convert.h"
#include "editor/app/editorapp.h"
#include "editor/app/project_load.h"
#include "editor/app/system_sheet.h"
#include "editor/data_windows/new_stage_dlg.h"
#include "editor/data_windows/prj_option.h"
#include "editor/data_windows/stage_options_dlg.h"
#include "editor/data_windows/stage_settings_sheet.h"
#include "editor/database/db_sheet.h"
#include "editor/services/canvas_ops.h"
#include "editor/services/editconfig.h"
#include "editor/services/propsheet_wnd.h"
#include "platform/core/msgbox.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/menu.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

namespace {

constexpr char kProductName[] = "Quillmoor";
// A stage cell's side in dots on the canvas.
constexpr int kCell = 32;

// The menu items that are always enabled, and those enabled only with an open stage.
// Deliberately: "全ての配置データをクリア" is grayed without a stage like the three clears
// beside it, instead of clearing the empty stage shown when none is open.
constexpr WORD kMenuAlways[] = {IDM_STAGE_NEW, IDM_STAGE_OPEN,      IDM_COMMON_SAVE,   IDM_DATABASE,   IDM_WORLD_MAP,
                                IDM_SYSTEM,    IDM_PROJECT_OPTIONS, IDM_TESTPLAY_GAME, IDM_BITMAP_TOOL};
constexpr WORD kMenuWithStage[] = {
    IDM_STAGE_CLOSE,    IDM_STAGE_SAVE_AS,      IDM_STAGE_SAVE,         IDM_UNDO,
    IDM_REDO,           IDM_LAYER_BLOCK,        IDM_LAYER_CHARA,        IDM_LAYER_ITEM,
    IDM_CLEAR_BLOCKS,   IDM_CLEAR_CHARAS,       IDM_CLEAR_ITEMS,        IDM_CLEAR_ALL,
    IDM_STAGE_SETTINGS, IDM_STAGE_PALETTE_LOAD, IDM_STAGE_PALETTE_SAVE, IDM_STAGE_OPTIONS,
    IDM_TESTPLAY};
// The tool bar buttons likewise.
constexpr WORD kButtonsAlways[] = {IDM_STAGE_NEW, IDM_STAGE_OPEN, IDM_TESTPLAY_GAME_BUTTON};
constexpr WORD kButtonsWithStage[] = {
    IDM_STAGE_SAVE,        IDM_UNDO,           IDM_REDO, IDM_LAYER_BLOCK_BUTTON, IDM_LAYER_CHARA_BUTTON,
    IDM_LAYER_ITEM_BUTTON, IDM_TESTPLAY_BUTTON};
// The layer buttons and menu items, by edit layer.
constexpr WORD kLayerButtons[3] = {IDM_LAYER_BLOCK_BUTTON, IDM_LAYER_CHARA_BUTTON, IDM_LAYER_ITEM_BUTTON};
constexpr WORD kLayerMenu[3] = {IDM_LAYER_BLOCK, IDM_LAYER_CHARA, IDM_LAYER_ITEM};

// The placement record of a palette window.
cWndPos& PalettePlace(int scope, int kind) { return EditConfig.m_WndPos[EDITWND_COMMON_BLOCK + kind * 2 + scope]; }

bool StageOpen() { return g_StageEditor.m_bOpen != 0; }

// The height of a bar window, 0 without one.
int HeightOf(HWND bar) {
  RECT r{};
  if (!bar || !GetWindowRect(bar, &r)) return 0;
  return r.bottom - r.top;
}

// The canvas's host: the window's canvas control, scroll bars, status bar and mouse
// record, its palette windows and the data windows of placed cells.
class cStageCanvasHost final : public cDlgCanvasHost {
 public:
  explicit cStageCanvasHost(cStageEditWnd& wnd)
      : cDlgCanvasHost(wnd, wnd.m_vCanvas[0], wnd.m_nScrollX, wnd.m_nScrollY, wnd.m_nCanvasW, wnd.m_nCanvasH),
        m_Wnd(wnd) {}
  void RedrawPalettes() override { m_Wnd.RedrawPalettes(); }
  bool OpenCellDataWindow(int kind) override { return m_Wnd.OpenCellDataWindow(kind); }

 private:
  cStageEditWnd& m_Wnd;
};

// How much of the stage the canvas shows at the display's scale, in percent of what it
// shows at 100 %: the window takes as much of the screen at every scale as at 100 % (its
// menu bar then keeps one row, and its tool windows' places kept at 100 % stand beside it),
// while the canvas is drawn at the whole zoom of the scale; at 150 % it shows half as much
// again of the stage, dot for dot. Never less than at 100 %.
int CanvasSpan() { return std::max(100, UiGetScale() / MapViewZoom()); }

}  // namespace

cStageEditWnd* cStageEditWnd::s_lpThis = nullptr;

cStageEditWnd::cStageEditWnd(HWND parent, cWndList* list) {
  SetCreateInfo(IDD_STAGE, parent, list);
  m_bModeless = 1;
  m_lpDlgProc = &cStageEditWnd::DlgProc;
  FrameWnd.m_nFrontEditor = 0;
  s_lpThis = this;
  // The canvas is drawn at the display's scale; its size counts the stage's dots.
  m_nDrawZoom = MapViewZoom();
  m_nCanvasSpan = CanvasSpan();
  // At the stored place with the stored canvas, or at 50, 50 with a 640 x 480 canvas (as
  // at 100 %; the stored size counts the canvas at 100 % too).
  const cWndPos& place = EditConfig.m_WndPos[EDITWND_STAGE];
  m_nReqX = STAGE_WND_X;
  m_nReqY = STAGE_WND_Y;
  m_nCanvasW = Spanned(STAGE_CANVAS_W);
  m_nCanvasH = Spanned(STAGE_CANVAS_H);
  if (place.m_bValid) {
    m_nReqX = place.m_nX;
    m_nReqY = place.m_nY;
    m_nCanvasW = Spanned(std::clamp(static_cast<int>(place.m_nW), STAGE_CANVAS_MIN_W, STAGE_CANVAS_W));
    m_nCanvasH = Spanned(std::clamp(static_cast<int>(place.m_nH), STAGE_CANVAS_MIN_H, STAGE_CANVAS_H));
  }
  SizeForCanvas();
  m_nWinX = m_nReqX;
  m_nWinY = m_nReqY;
}

cStageEditWnd::~cStageEditWnd() {
  m_bEnding = true;
  // The sheets still open go before the windows whose return they would ask for (their
  // close notices reach nothing once this window ends).
  delete std::exchange(m_lpPrjOptionSheet, nullptr);
  delete std::exchange(m_lpStageSettingsSheet, nullptr);
  delete std::exchange(m_lpSystemSheet, nullptr);
  delete std::exchange(m_lpDbSheet, nullptr);
  m_lpWorldMap.reset();
  DestroyToolWindows();
  Destroy();
  // A window closed by itself has left its handle but not the registry.
  if (m_lpWndList) m_lpWndList->m_Dialogs.remove(this);
  if (s_lpThis == this) s_lpThis = nullptr;
  if (lpCurStageEditWnd == this) lpCurStageEditWnd = nullptr;
}

INT_PTR cStageEditWnd::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return s_lpThis ? s_lpThis->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}

void cStageEditWnd::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  HICON icon = LoadIconA(m_hInstance, MAKEINTRESOURCEA(IDI_EDITOR));
  if (icon) SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  UpdateTitle();
  MakeBars();
  UpdateMenuEnable();
  UpdateToolbarState();
  UpdateToolWindowMenu();
  UpdateLayerMenu();
  UpdateLayerButtons();
  UpdateUndoMenu();
  UpdateUndoButtons();
  // The canvas's back buffer at the largest canvas, the control at the canvas's size.
  m_vCanvas.clear();
  m_vCanvas.emplace_back();
  m_vCanvas[0].bind.Set(IDC_STAGE_CANVAS, Spanned(STAGE_CANVAS_W), Spanned(STAGE_CANVAS_H));
  AttachItems(this, m_vCanvas);
  m_lpCanvas = &m_vCanvas[0];
  m_pCanvasHost = std::make_unique<cStageCanvasHost>(*this);
  m_StageCanvas.Attach(*m_pCanvasHost);
  PlaceCanvas();
  UpdateScrollRanges();
  // The first view: the player near the top left of the middle, within the stage.
  const sCellPoint view = FirstView(g_Stage);
  if (m_HScroll.m_hWnd) SetScrollPos(m_HScroll.m_hWnd, SB_CTL, view.x, TRUE);
  if (m_VScroll.m_hWnd) SetScrollPos(m_VScroll.m_hWnd, SB_CTL, view.y, TRUE);
  m_nScrollX = view.x;
  m_nScrollY = view.y;
  AddAccelerator(m_hWnd, IDA_STAGE);
  EditConfig.m_nStatusBarH = HeightOf(m_hStatusBar);
  EditConfig.m_nToolBarH = HeightOf(m_hToolBar);
  // Deliberately: bars of another height than the stored ones (a first run, another
  // scale) take effect at once, not at the next run: the window is sized again for its
  // canvas, and the palette windows made after it are sized with them.
  if ((EditConfig.m_nToolBarH > 0 && EditConfig.m_nToolBarH != g_nToolBarHeight) ||
      (EditConfig.m_nStatusBarH > 0 && EditConfig.m_nStatusBarH != g_nStatusBarHeight)) {
    if (EditConfig.m_nToolBarH > 0) g_nToolBarHeight = EditConfig.m_nToolBarH;
    if (EditConfig.m_nStatusBarH > 0) g_nStatusBarHeight = EditConfig.m_nStatusBarH;
    SizeForCanvas();
    SetWindowPos(m_hWnd, nullptr, 0, 0, m_nWindowW, m_nWindowH, SWP_NOMOVE | SWP_NOZORDER);
    PlaceCanvas();
    UpdateScrollRanges();
  }
  DataToCtrl();
  m_bInitialised = 1;
}

void cStageEditWnd::MakeBars() {
  m_hStatusBar =
      CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_STAGE_STATUS)), m_hInstance, nullptr);
  if (HMENU bar = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_STAGE))) SetMenu(m_hWnd, bar);
  m_hToolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT,
                               0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_STAGE_TOOLBAR)),
                               m_hInstance, nullptr);
  if (m_hToolBar) {
    SendMessageA(m_hToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const BYTE on = TBSTATE_ENABLED;
    const TOOLBARBUTTON standard[7] = {
        SetToolButton(STD_FILENEW, IDM_STAGE_NEW, on, TBSTYLE_BUTTON, "新規作成"),
        SetToolButton(STD_FILEOPEN, IDM_STAGE_OPEN, on, TBSTYLE_BUTTON, "開く"),
        SetToolButton(STD_FILESAVE, IDM_STAGE_SAVE, on, TBSTYLE_BUTTON, "上書き保存"),
        SetToolButton(0, 0, 0, TBSTYLE_SEP, nullptr),
        SetToolButton(STD_UNDO, IDM_UNDO, on, TBSTYLE_BUTTON, "元に戻す"),
        SetToolButton(STD_REDOW, IDM_REDO, on, TBSTYLE_BUTTON, "やり直し"),
        SetToolButton(0, 0, 0, TBSTYLE_SEP, nullptr),
    };
    AddStdToolbarButtons(standard, 7);
    const TOOLBARBUTTON layers[3] = {
        SetToolButton(0, kLayerButtons[0], on, TBSTYLE_CHECKGROUP, "ブロックパレット"),
        SetToolButton(1, kLayerButtons[1], on, TBSTYLE_CHECKGROUP, "キャラパレット"),
        SetToolButton(2, kLayerButtons[2], on, TBSTYLE_CHECKGROUP, "アイテムパレット"),
    };
    AddToolbarButtons(layers, 3, "e_bmp\\ToolBar_Palette.bmp");
    TBBUTTON separator = SetToolButton(0, 0, 0, TBSTYLE_SEP, nullptr).button;
    SendMessageA(m_hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&separator));
    const TOOLBARBUTTON plays[2] = {
        SetToolButton(0, IDM_TESTPLAY_BUTTON, on, TBSTYLE_BUTTON, "テストプレイ"),
        SetToolButton(1, IDM_TESTPLAY_GAME_BUTTON, on, TBSTYLE_BUTTON, "ゲーム全体のテストプレイ"),
    };
    AddToolbarButtons(plays, 2, "e_bmp\\ToolBar_TestPlay.bmp");
  }
  // The bars and the menu take their room from the client area set so far.
  SetClientSize(m_rcRequest.right - m_rcRequest.left, m_rcRequest.bottom - m_rcRequest.top);
}

int cStageEditWnd::Spanned(int dots) const { return dots * m_nCanvasSpan / 100; }

int cStageEditWnd::Unspanned(int dots) const { return (dots * 100 + m_nCanvasSpan / 2) / m_nCanvasSpan; }

void cStageEditWnd::SizeForCanvas() {
  const int z = m_nDrawZoom;
  SetWindowInfo(m_nCanvasW * z, m_nCanvasH * z, Spanned(STAGE_CANVAS_MIN_W) * z, Spanned(STAGE_CANVAS_MIN_H) * z,
                Spanned(STAGE_CANVAS_W) * z, Spanned(STAGE_CANVAS_H) * z,
                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 1, 1, 1, 0, 3);
}

void cStageEditWnd::PlaceCanvas() {
  m_nCanvasW = m_nDrawW / m_nDrawZoom;
  m_nCanvasH = m_nDrawH / m_nDrawZoom;
  PlaceCanvasView(*this, m_vCanvas, m_hStatusBar);
}

void cStageEditWnd::UpdateScrollRanges() {
  SetCellScrollRanges(m_HScroll.m_hWnd, m_VScroll.m_hWnd, g_Stage.m_nWidth, g_Stage.m_nHeight, m_nCanvasW / kCell,
                      m_nCanvasH / kCell, &m_nScrollX, &m_nScrollY);
}

LRESULT cStageEditWnd::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      break;
    case WM_DESTROY: {
      // The place and the canvas's size for the next window and the next run, and the
      // project options (the base has let go of the handle already).
      RECT at{};
      GetWindowRect(hwnd, &at);
      EditConfig.m_WndPos[EDITWND_STAGE].Set(at.left, at.top, Unspanned(m_nCanvasW), Unspanned(m_nCanvasH));
      if (!g_PrjOption.Save(g_strPrjOptionFile.c_str())) {
        // Shown also when the report itself cannot be written (which may set its own error).
        const char* note = SaveFailureNote();
        WriteReportEC("%s の書き込みに失敗しました！", g_strPrjOptionFile.c_str());
        ErrorBoxf("%s の書き込みに失敗しました！%s", g_strPrjOptionFile.c_str(), note);
      }
      if (lpCurStageEditWnd == this) lpCurStageEditWnd = nullptr;
      return 1;
    }
    case WM_SIZE:
      PlaceCanvas();
      UpdateScrollRanges();
      // The task-bar entry is this window's: restored from it, the editor comes back.
      if (wParam != SIZE_MINIMIZED && m_bMinimised && !m_bShowingAll) {
        SendMessageA(FrameWnd.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      }
      break;
    case WM_CLOSE:
      // Closing the stage window ends the editor, after the save question.
      if (ConfirmSaveChanges()) {
        End();
        DestroyWindow(FrameWnd.m_hWnd);
        return 1;
      }
      break;
    case WM_KEYDOWN:
      // F5, F7 and Space act through their accelerators' commands alone (IDM_TESTPLAY_F5,
      // IDM_TESTPLAY_GAME_KEY, IDM_STAGE_NEXT_LAYER): acting here too took them twice a
      // press. The keys Q, R and D act on a running selection.
      m_StageCanvas.OnKeyDown(static_cast<int>(wParam));
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        MinimizeAll();
        return 1;
      }
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      m_StageCanvas.OnMouseEdit(message, wParam, lParam);
      break;
    case WM_MOUSEWHEEL:
      m_StageCanvas.OnMouseWheel(wParam, lParam);
      break;
    case WM_HSCROLL:
      if (m_HScroll.m_hWnd) m_nScrollX = GetScrollPos(m_HScroll.m_hWnd, SB_CTL);
      break;
    case WM_VSCROLL:
      if (m_VScroll.m_hWnd) m_nScrollY = GetScrollPos(m_VScroll.m_hWnd, SB_CTL);
      break;
    case WM_COMMAND:
      break;
    default:
      if (!handled) return 0;
      break;
  }
  // The canvas draws what the message changed, if anything; a command may change what the
  // canvas cannot see (the chip sets, the database, a cell written through a data window),
  // so after one it draws everything.
  if (hwnd == m_hWnd) {
    if (message == WM_COMMAND) m_StageCanvas.Invalidate();
    m_StageCanvas.Redraw();
  }
  return 1;
}

void cStageEditWnd::OnTick() { m_StageCanvas.OnTick(); }

void cStageEditWnd::Redraw() {
  m_StageCanvas.Invalidate();
  m_StageCanvas.Redraw();
}

// ---- commands ----

void cStageEditWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  const WORD id = LOWORD(wParam);
  if (m_lpCommands->OnCommand(id)) return;
  RunOwnCommand(id);
}

bool cStageEditWnd::RunOwnCommand(WORD id) {
  switch (id) {
    case IDM_STAGE_NEXT_LAYER:
      // Space: the next edit layer, as the key does when it reaches the window directly.
      g_StageEditor.NextEditLayer();
      SetFocus(m_hWnd);
      return true;
    case IDM_STAGE_OPTIONS:
      if (!StageOpen()) return true;
      RunStageOptionDialog(this, m_lpWndList);
      UpdateUndo();
      return true;
    case IDM_SHOW_COMMON_PALETTES:
    case IDM_SHOW_STAGE_PALETTES: {
      if (!StageOpen()) return true;
      const int scope = id == IDM_SHOW_COMMON_PALETTES ? PLTSCOPE_COMMON : PLTSCOPE_STAGE;
      for (int kind = 0; kind < 3; ++kind) {
        PalettePlace(scope, kind).m_bShow = !PalettePlace(scope, kind).m_bShow;
      }
      SaveEditConfig();
      UpdateToolWindowMenu();
      ShowLayerPalettes(g_StageEditor.m_nEditLayer);
      return true;
    }
    case IDM_SHOW_CHARA_GROUP: {
      if (!StageOpen()) return true;
      cWndPos& group = EditConfig.m_WndPos[EDITWND_CHARA_GROUP];
      group.m_bShow = !group.m_bShow;
      SaveEditConfig();
      UpdateToolWindowMenu();
      ShowLayerPalettes(g_StageEditor.m_nEditLayer);
      return true;
    }
    case IDM_WORLD_MAP:
      OpenWorldMap();
      return true;
    case IDM_BITMAP_TOOL:
      RunBmpConvertDialog(this, m_lpWndList);
      return true;
    case IDM_SYSTEM:
      OpenSystemSheet();
      return true;
    case IDM_PROJECT_OPTIONS:
      OpenPrjOptions();
      return true;
    case IDM_STAGE_SETTINGS:
      if (!StageOpen()) return true;
      OpenStageSettings();
      return true;
    case IDM_DATABASE:
      OpenDatabase();
      return true;
    default:
      return false;
  }
}

void cStageEditWnd::OpenSystemSheet() {
  // A sheet still open goes first (its close shows the windows again), then the windows
  // are hidden and disabled while the new one stands.
  delete std::exchange(m_lpSystemSheet, nullptr);
  if (m_lpWndList) {
    m_lpWndList->ShowAll(0);
    m_lpWndList->EnableAll(0);
  }
  m_lpSystemSheet = new (std::nothrow) cSystemSheet(this, m_lpWndList, &m_lpSystemSheet);
  if (!m_lpSystemSheet) {
    OutOfMemory();
    return;
  }
  m_lpSystemSheet->Create();
}

void cStageEditWnd::OpenDatabase() {
  // A window still open comes to the front; one the person closed goes before the new one.
  if (m_lpDbSheet && m_lpDbSheet->m_hSheet && SendMessageA(m_lpDbSheet->m_hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)) {
    ShowWindow(m_lpDbSheet->m_hSheet, SW_SHOW);
    SetForegroundWindow(m_lpDbSheet->m_hSheet);
    return;
  }
  delete std::exchange(m_lpDbSheet, nullptr);
  // The object is made before the windows are hidden: without it they stay as they are.
  m_lpDbSheet = GetDbSheetMaker()(this, m_lpWndList, &m_lpDbSheet);
  if (!m_lpDbSheet) {
    ErrorBoxf("メモリが不足しています！\nデータベースのウィンドウを開けません。");
    return;
  }
  if (m_lpWndList) {
    m_lpWndList->ShowAll(0);
    m_lpWndList->EnableAll(0);
  }
  if (m_lpDbSheet->Create()) return;
  // What failed was told: the windows come back without the database window (which never
  // opened, so it tells no close).
  delete std::exchange(m_lpDbSheet, nullptr);
  ShowAll();
  if (m_lpWndList) m_lpWndList->EnableAll(1);
}

bool cStageEditWnd::ConfirmSaveChanges() { return m_lpCommands->ConfirmSaveChanges(); }

void cStageEditWnd::End() {
  m_bEnding = true;
  Close(0);
}

bool cStageEditWnd::RunNewStageDialog(bool askDiscard) { return ::RunNewStageDialog(this, m_lpWndList, askDiscard); }

// ---- tool windows ----

void cStageEditWnd::CreateToolWindows() {
  // In the order common before stage, block, chara, item; then the group window of the
  // chara layer.
  for (int kind = 0; kind < 3; ++kind) {
    for (int scope = PLTSCOPE_COMMON; scope <= PLTSCOPE_STAGE; ++scope) {
      cPaletteWnd*& slot = m_lpPalette[scope][kind];
      // Out of its slot first, as DestroyToolWindows takes it.
      delete std::exchange(slot, nullptr);
      const bool common = scope == PLTSCOPE_COMMON;
      switch (kind) {
        case LAYER_BLOCK:
          slot =
              new cPaletteWnd(this, m_lpWndList, common ? &g_CommonPalette.m_vBlock : &g_Stage.m_vBlockPalette, scope);
          break;
        case LAYER_CHARA:
          slot =
              new cPaletteWnd(this, m_lpWndList, common ? &g_CommonPalette.m_vChara : &g_Stage.m_vCharaPalette, scope);
          break;
        default:
          slot = new cPaletteWnd(this, m_lpWndList, common ? &g_CommonPalette.m_vItem : &g_Stage.m_vItemPalette, scope);
          break;
      }
      const bool shown = StageOpen() && kind == g_StageEditor.m_nEditLayer && PalettePlace(scope, kind).m_bShow;
      slot->CreateModeless(0, shown);
    }
  }
  delete std::exchange(m_lpGroupWnd, nullptr);
  m_lpGroupWnd = new cCharaGroupWnd(this, m_lpWndList);
  m_lpGroupWnd->CreateModeless(0, GroupWindowShown(g_StageEditor.m_nEditLayer));
}

bool cStageEditWnd::GroupWindowShown(int layer) const {
  return StageOpen() && layer == LAYER_CHARA && EditConfig.m_WndPos[EDITWND_CHARA_GROUP].m_bShow;
}

void cStageEditWnd::DestroyToolWindows() {
  for (auto& scope : m_lpPalette) {
    for (cPaletteWnd*& slot : scope) {
      // Out of its slot first: a data window the palette window still holds tells this
      // window that it closed while the palette window goes.
      cPaletteWnd* palette = std::exchange(slot, nullptr);
      // One closed with this window (its owner) has left its handle but not the registry.
      if (palette && !palette->m_hWnd && m_lpWndList) m_lpWndList->m_Dialogs.remove(palette);
      delete palette;
    }
  }
  cCharaGroupWnd* group = std::exchange(m_lpGroupWnd, nullptr);
  if (group && !group->m_hWnd && m_lpWndList) m_lpWndList->m_Dialogs.remove(group);
  delete group;
}

std::vector<cPaletteWnd*> cStageEditWnd::Palettes() const {
  std::vector<cPaletteWnd*> palettes;
  for (int kind = 0; kind < 3; ++kind) {
    for (int scope = PLTSCOPE_COMMON; scope <= PLTSCOPE_STAGE; ++scope) {
      if (m_lpPalette[scope][kind]) palettes.push_back(m_lpPalette[scope][kind]);
    }
  }
  return palettes;
}

std::vector<cWnd*> cStageEditWnd::ToolWindows() const {
  std::vector<cWnd*> tools;
  for (cPaletteWnd* palette : Palettes()) tools.push_back(palette);
  if (m_lpGroupWnd) tools.push_back(m_lpGroupWnd);
  return tools;
}

void cStageEditWnd::ShowLayerPalettes(int layer) {
  for (int kind = 0; kind < 3; ++kind) {
    for (int scope = PLTSCOPE_COMMON; scope <= PLTSCOPE_STAGE; ++scope) {
      cPaletteWnd* palette = m_lpPalette[scope][kind];
      if (!palette || !palette->m_hWnd) continue;
      const bool shown = StageOpen() && kind == layer && PalettePlace(scope, kind).m_bShow;
      // The stage window may have grown over it since it was placed.
      if (shown) palette->KeepBesideStage();
      // The desktop may have iconified a palette window with this one.
      const int show = IsIconic(palette->m_hWnd) ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE;
      ShowWindow(palette->m_hWnd, shown ? show : SW_HIDE);
    }
  }
  if (m_lpGroupWnd && m_lpGroupWnd->m_hWnd) {
    // The stage window may have grown over it since it was placed.
    if (GroupWindowShown(layer)) m_lpGroupWnd->KeepBesideStage();
    const int show = IsIconic(m_lpGroupWnd->m_hWnd) ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE;
    ShowWindow(m_lpGroupWnd->m_hWnd, GroupWindowShown(layer) ? show : SW_HIDE);
    m_lpGroupWnd->Redraw();
  }
}

void cStageEditWnd::ShowBlockPalettes() {
  if (StageOpen()) ShowLayerPalettes(LAYER_BLOCK);
}

void cStageEditWnd::ShowCharaPalettes() {
  if (StageOpen()) ShowLayerPalettes(LAYER_CHARA);
}

void cStageEditWnd::ShowItemPalettes() {
  if (StageOpen()) ShowLayerPalettes(LAYER_ITEM);
}

void cStageEditWnd::RedrawPalettes() {
  const int layer = g_StageEditor.m_nEditLayer;
  if (layer < 0 || layer > 2) return;
  for (auto& scope : m_lpPalette) {
    if (scope[layer]) scope[layer]->Redraw();
  }
}

void cStageEditWnd::ShowAll() {
  m_bShowingAll = 1;
  ShowWindow(m_hWnd, IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW);
  ShowLayerPalettes(g_StageEditor.m_nEditLayer);
  m_bShowingAll = 0;
}

void cStageEditWnd::HideAll() {
  for (cWnd* tool : ToolWindows()) {
    if (tool->m_hWnd) ShowWindow(tool->m_hWnd, SW_HIDE);
  }
  // Deliberately: iconified, not hidden, since the stage window carries the editor's
  // entry on the task bar (the frame window is never shown on this desktop).
  if (!IsIconic(m_hWnd)) ShowWindow(m_hWnd, SW_MINIMIZE);
}

void cStageEditWnd::MinimizeAll() {
  m_bMinimised = 1;
  HideAll();
  ShowWindow(FrameWnd.m_hWnd, SW_MINIMIZE);
}

std::vector<cPropSheet*> cStageEditWnd::OpenDataSheets() {
  std::vector<cPropSheet*> sheets;
  for (cPaletteWnd* palette : Palettes()) {
    for (int kind = 0; kind < 3; ++kind) {
      iDataWindow* window = palette->DataWindow(kind);
      cPropSheet* sheet = window ? window->OpenSheet() : nullptr;
      if (sheet && sheet->m_hSheet) sheets.push_back(sheet);
    }
  }
  return sheets;
}

bool cStageEditWnd::OpenCellDataWindow(int kind) {
  if (kind < 0 || kind > 2) return false;
  // The stage palette window of the kind keeps the data window of a placed cell, as it
  // keeps that of one of its entries: the one it held before goes first.
  cPaletteWnd* holder = m_lpPalette[PLTSCOPE_STAGE][kind];
  DataWindowMaker maker = GetDataWindowMaker(kind);
  if (!holder || !maker) return false;
  holder->HoldDataWindow(kind, nullptr);
  if (m_lpWndList) m_lpWndList->EnableAll(0);
  std::unique_ptr<iDataWindow> window = maker(kind, this, m_lpWndList);
  if (!window) {
    // Without a data window nobody would enable the windows again.
    if (m_lpWndList) m_lpWndList->EnableAll(1);
    WriteReportEC("データウインドウを作れません (%d)", kind);
    return false;
  }
  holder->HoldDataWindow(kind, std::move(window));
  return true;
}

void cStageEditWnd::HideForSheet() {
  if (!m_lpWndList) return;
  m_lpWndList->ShowAll(0);
  m_lpWndList->EnableAll(0);
}

void cStageEditWnd::OpenPrjOptions() {
  // The old sheet's going hands the windows back: it goes before they are taken.
  delete std::exchange(m_lpPrjOptionSheet, nullptr);
  HideForSheet();
  m_lpPrjOptionSheet = new (std::nothrow)
      cPrjOptionSheet(this, m_lpWndList, &m_lpPrjOptionSheet, g_PrjOption, g_strPrjOptionFile.c_str());
  if (!m_lpPrjOptionSheet) {
    OutOfMemory();
    OnPrjOptionClose();
    return;
  }
  m_lpPrjOptionSheet->Create();
}

void cStageEditWnd::OpenStageSettings() {
  // The old sheet's pages tell this window that it closed (with whether it resized).
  delete m_lpStageSettingsSheet;
  m_lpStageSettingsSheet = nullptr;
  HideForSheet();
  m_lpStageSettingsSheet = new (std::nothrow) cStageSettingsSheet(this, m_lpWndList, &m_lpStageSettingsSheet, g_Stage);
  if (!m_lpStageSettingsSheet) {
    OutOfMemory();
    OnStageSettingsChanged();
    return;
  }
  m_lpStageSettingsSheet->Create();
}

// ---- the editing state's view ----

void cStageEditWnd::OnEditLayerChanged(int layer) {
  UpdateLayerMenu();
  UpdateLayerButtons();
  switch (layer) {
    case LAYER_BLOCK:
      ShowBlockPalettes();
      break;
    case LAYER_CHARA:
      ShowCharaPalettes();
      break;
    default:
      ShowItemPalettes();
      break;
  }
}

void cStageEditWnd::OnPenToolChanged(int layer, int tool) {
  // Each window updates its twin.
  for (int scope = PLTSCOPE_COMMON; scope <= PLTSCOPE_STAGE; ++scope) {
    if (cPaletteWnd* palette = cPaletteWnd::Instance(scope, layer)) palette->UpdatePenButtons(tool);
  }
}

void cStageEditWnd::OnUndoChanged() {
  UpdateUndoButtons();
  UpdateUndoMenu();
}

// ---- title, menu and tool bar ----

void cStageEditWnd::UpdateTitle() {
  const sOpenStage& stage = OpenStage();
  std::string title = kProductName;
  if (stage.strPath.c_str()[0]) title += std::string("  ") + stage.strPath.c_str();
  SetWindowTextA(m_hWnd, title.c_str());
}

void cStageEditWnd::UpdateMenuEnable() {
  HMENU menu = GetMenu(m_hWnd);
  if (!menu) return;
  for (WORD id : kMenuAlways) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
  for (WORD id : kMenuWithStage) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
  for (WORD id : kMenuAlways) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED);
  if (!StageOpen()) return;
  for (WORD id : kMenuWithStage) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_ENABLED);
}

void cStageEditWnd::SetButtonState(WORD id, BYTE state) {
  if (m_hToolBar) SendMessageA(m_hToolBar, TB_SETSTATE, id, MAKELPARAM(state, 0));
}

void cStageEditWnd::UpdateToolbarState() {
  for (WORD id : kButtonsAlways) SetButtonState(id, 0);
  for (WORD id : kButtonsWithStage) SetButtonState(id, 0);
  for (WORD id : kButtonsAlways) SetButtonState(id, TBSTATE_ENABLED);
  if (!StageOpen()) return;
  for (WORD id : kButtonsWithStage) SetButtonState(id, TBSTATE_ENABLED);
}

void cStageEditWnd::UpdateLayerButtons() {
  for (int layer = 0; layer < 3; ++layer) {
    BYTE state = 0;
    if (StageOpen()) {
      state = TBSTATE_ENABLED;
      if (layer == g_StageEditor.m_nEditLayer) state |= TBSTATE_CHECKED;
    }
    SetButtonState(kLayerButtons[layer], state);
  }
}

void cStageEditWnd::UpdateLayerMenu() {
  HMENU menu = GetMenu(m_hWnd);
  if (!menu) return;
  for (int layer = 0; layer < 3; ++layer) {
    CheckMenuItem(menu, kLayerMenu[layer],
                  MF_BYCOMMAND | (layer == g_StageEditor.m_nEditLayer ? MF_CHECKED : MF_UNCHECKED));
  }
}

void cStageEditWnd::UpdateToolWindowMenu() {
  HMENU menu = GetMenu(m_hWnd);
  if (!menu) return;
  const std::pair<WORD, int> items[3] = {{IDM_SHOW_COMMON_PALETTES, EDITWND_COMMON_BLOCK},
                                         {IDM_SHOW_STAGE_PALETTES, EDITWND_STAGE_BLOCK},
                                         {IDM_SHOW_CHARA_GROUP, EDITWND_CHARA_GROUP}};
  for (const auto& [id, slot] : items) {
    CheckMenuItem(menu, id, MF_BYCOMMAND | (EditConfig.m_WndPos[slot].m_bShow ? MF_CHECKED : MF_UNCHECKED));
  }
}

void cStageEditWnd::UpdateUndoButtons() {
  SetButtonState(IDM_UNDO, g_StageEditor.m_Undo.nCount > 0 ? TBSTATE_ENABLED : 0);
  SetButtonState(IDM_REDO, g_StageEditor.m_Redo.nCount > 0 ? TBSTATE_ENABLED : 0);
}

void cStageEditWnd::UpdateUndoMenu() {
  HMENU menu = GetMenu(m_hWnd);
  if (!menu) return;
  EnableMenuItem(menu, IDM_UNDO, MF_BYCOMMAND | (g_StageEditor.m_Undo.nCount > 0 ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu, IDM_REDO, MF_BYCOMMAND | (g_StageEditor.m_Redo.nCount > 0 ? MF_ENABLED : MF_GRAYED));
}

// ---- notifications ----

void cStageEditWnd::OnDataClose(int kind) {
  if (g_StageEditor.m_nLayerBack != g_StageEditor.m_nEditLayer) g_StageEditor.SelectLayer(g_StageEditor.m_nLayerBack);
  if (m_lpWndList) m_lpWndList->EnableAll(1);
  if (nEditTarget != EDIT_PRJ_OPTION) {
    ShowAll();
    RedrawPalettes();
  }
  switch (nEditTarget) {
    case EDIT_CELL:
      SetActiveWindow(m_hWnd);
      break;
    case EDIT_STAGE_PALETTE:
    case EDIT_COMMON_PALETTE: {
      const int scope = nEditTarget == EDIT_STAGE_PALETTE ? PLTSCOPE_STAGE : PLTSCOPE_COMMON;
      if (cPaletteWnd* palette = m_lpPalette[scope][kind]) {
        if (palette->m_hWnd) SetActiveWindow(palette->m_hWnd);
        palette->LoadPenEntry();
      }
      break;
    }
    default:
      break;
  }
}

void cStageEditWnd::OnStageSettingsChanged() {
  g_Stage.Validate();
  // New scroll ranges for a new stage size.
  UpdateScrollRanges();
  for (cPaletteWnd* palette : Palettes()) palette->UpdateScrollRange();
  RedrawPalettes();
  // The history is sized again only when an Apply changed the stage's size (and emptied
  // it): opening and closing the sheet keeps the steps.
  if (m_lpStageSettingsSheet && m_lpStageSettingsSheet->m_bResized) g_StageEditor.SetHistoryDepth(g_Stage);
  UpdateUndoButtons();
  UpdateUndoMenu();
  FrameWnd.m_nFrontEditor = 0;
  ShowAll();
  if (m_lpWndList) m_lpWndList->EnableAll(1);
}

void cStageEditWnd::OpenWorldMap() {
  // A window still open stays the one (its palettes with it); a closed one goes.
  if (m_lpWorldMap && m_lpWorldMap->m_hWnd) {
    SetFocus(m_lpWorldMap->m_hWnd);
    return;
  }
  m_lpWorldMap.reset();
  m_lpWorldMap = OpenWorldMapWindow(this, m_lpWndList);
  if (m_lpWorldMap) FrameWnd.m_nFrontEditor = 1;
}

void cStageEditWnd::OnWorldMapClose() {
  FrameWnd.m_nFrontEditor = 0;
  ShowAll();
  if (m_lpWndList) m_lpWndList->EnableAll(1);
}

void cStageEditWnd::OnDatabaseClose() {
  g_CommonPalette.Validate(StageContext(g_Stage));
  g_Stage.Validate();
  ShowAll();
  if (m_lpWndList) m_lpWndList->EnableAll(1);
  RedrawPalettes();
}

void cStageEditWnd::OnPrjOptionClose() {
  g_Stage.Validate();
  ShowAll();
  if (m_lpWndList) m_lpWndList->EnableAll(1);
  RedrawPalettes();
}

/*
 * Shows one palette list as a grid of entries and edits it, in six window slots: common or stage
 * scope, each for blocks, characters and items. Messages enter through the slot's procedure into
 * MsgHook, and commands go on to Command, which changes the list, refreshes what depends on it and
 * redraws. The current entry, the pen and the clipboard live in g_StageEditor and are shared by
 * the windows, so a method that shifts entry numbers has to correct them. WithList gives the
 * methods the list of the window's kind, and sEntryKind supplies what differs between the kinds.
 */
#include "editor/data_windows/palette_wnd.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/global/globals.h"
#include "data/palette/inherit.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/beside_stage.h"
#include "editor/data_windows/entry_kind.h"
#include "editor/pages/input_dlgs.h"
#include "editor/services/chips.h"
#include "editor/services/dialog_registry.h"
#include "editor/services/editconfig.h"
#include "editor/services/stage_editor.h"
#include "platform/gfx/gdipen.h"
// The stage window's keys, which the palette windows attach too and pass on to it.
#include "resources/editor_app_ids.h"
#include "runtime/base/log.h"

// Indexed by scope, then kind. The slots own nothing: Construct fills one and the destructor
// empties it.
cPaletteWnd* cPaletteWnd::s_lpInstance[2][3] = {};

namespace {

// May be null; the callers in the palette windows test it before they ask for a redraw of the
// stage.
iPaletteHost* s_lpHost = nullptr;
// One maker per kind. While a maker is null, OpenDataWindow opens nothing and reports nothing.
DataWindowMaker s_Makers[3] = {};

const char* const kCaption[2][3] = {
    {"[コモン]ブロックパレット", "[コモン]キャラパレット", "[コモン]アイテムパレット"},
    {"[ステージ]ブロックパレット", "[ステージ]キャラパレット", "[ステージ]アイテムパレット"},
};

// The position is the pen's number, as held in m_nPenKind and passed to SetPenKind, so this order
// must stay in step with those numbers.
const WORD kPenCommands[5] = {IDM_PLT_PEN_NORMAL, IDM_PLT_PEN_LINE, IDM_PLT_PEN_RECT, IDM_PLT_PEN_FILL,
                              IDM_PLT_PEN_EDITDATA};
// The position is the value of m_nRightClickMode: 0 opens the data window, 1 the menu.
const WORD kClickCommands[2] = {IDM_PLT_RCLICK_EDIT, IDM_PLT_RCLICK_MENU};

// Strips the const and the reference first, so it names the entry type in both versions of
// WithList.
template <class List>
using EntryOf = typename std::decay_t<List>::value_type;

// Each slot's own dialog procedure, forwarding to the slot's window.
template <int Scope, int Kind>
INT_PTR SlotProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A window that DlgOfWindow does not know yet is taken from the slot. With neither, FALSE leaves
  // the message to the dialog's default handling.
  cWnd* self = DlgOfWindow(hwnd);
  if (!self) self = cPaletteWnd::Instance(Scope, Kind);
  return self ? self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
}
const DLGPROC kProcs[2][3] = {
    {&SlotProc<0, 0>, &SlotProc<0, 1>, &SlotProc<0, 2>},
    {&SlotProc<1, 0>, &SlotProc<1, 1>, &SlotProc<1, 2>},
};

}  // namespace

void SetPaletteHost(iPaletteHost* host) { s_lpHost = host; }
iPaletteHost* GetPaletteHost() { return s_lpHost; }

// A kind outside 0 to 2 is ignored here, and GetDataWindowMaker answers it with null.
void SetDataWindowMaker(int kind, DataWindowMaker maker) {
  if (kind >= 0 && kind < 3) s_Makers[kind] = maker;
}
DataWindowMaker GetDataWindowMaker(int kind) { return kind >= 0 && kind < 3 ? s_Makers[kind] : nullptr; }

TOOLBARBUTTON SetToolButton(int bitmap, int command, BYTE state, BYTE style, const char* text) {
  TOOLBARBUTTON b{};
  b.button.iBitmap = bitmap;
  b.button.idCommand = command;
  b.button.fsState = state;
  b.button.fsStyle = style;
  b.lpTip = text;
  return b;
}

// Offers PlaceClearOf these corners in turn: below the twin, right of the stage, left of it, below
// it and above it. The left and upper ones subtract the window's own size: with the stage's left
// at 500, a gap of 10 and a width of 200, the left try starts at 290. The upper one also leaves
// room for the title bar.
RECT PaletteWindowPlace(const RECT& stage, const RECT* twin, int width, int height, const RECT& work, int titleBar) {
  const int gap = kBesideStageGap, top = static_cast<int>(stage.top) + gap;
  std::vector<POINT> tries;
  if (twin) tries.push_back({static_cast<int>(twin->left), static_cast<int>(twin->bottom)});
  tries.push_back({static_cast<int>(stage.right) + gap, top});
  tries.push_back({static_cast<int>(stage.left) - gap - width, top});
  tries.push_back({static_cast<int>(stage.left), static_cast<int>(stage.bottom) + gap});
  tries.push_back({static_cast<int>(stage.left), static_cast<int>(stage.top) - titleBar - gap - height});
  // The stage and the twin, where there is one, are the areas the window must not cover.
  std::vector<RECT> clear{StageWithTitle(stage, titleBar)};
  if (twin) clear.push_back(*twin);
  return PlaceClearOf(tries, width, height, work, clear);
}

// ---- construction ----

cPaletteWnd::cPaletteWnd(cDlg* parent, cWndList* list, V<cEdBlock>* palette, int scope) : m_lpBlocks(palette) {
  Construct(parent, list, scope, 0);
}
cPaletteWnd::cPaletteWnd(cDlg* parent, cWndList* list, V<cEdChara>* palette, int scope) : m_lpCharas(palette) {
  Construct(parent, list, scope, 1);
}
cPaletteWnd::cPaletteWnd(cDlg* parent, cWndList* list, V<cEdItem>* palette, int scope) : m_lpItems(palette) {
  Construct(parent, list, scope, 2);
}

// The common part of the three constructors. The kind must match the list pointer the constructor
// has set, because WithList follows that pointer without a test.
void cPaletteWnd::Construct(cDlg* parent, cWndList* list, int scope, int kind) {
  // Any scope other than the stage's counts as common, so the slot index stays 0 or 1.
  m_nScope = scope == PLTSCOPE_STAGE ? PLTSCOPE_STAGE : PLTSCOPE_COMMON;
  m_nKind = kind;
  Init(IDD_PALETTE, parent, list);
  s_lpInstance[m_nScope][m_nKind] = this;
  m_lpDlgProc = kProcs[m_nScope][m_nKind];
  // Drawn at the display's scale, as the stage beside it: the window shows as many entries
  // at every scale, its sizes counting the entries' own dots.
  m_nDrawZoom = MapViewZoom();

  // Counted in the entries' own dots, as StorePlacement saves it; SizeWindow applies the zoom.
  int height = kMaxHeight;
  const cWndPos& place = EditConfig.m_WndPos[ConfigSlot()];
  if (place.m_bValid) {
    m_nReqX = place.m_nX;
    m_nReqY = place.m_nY;
    // A stored height may lie outside the limits, so it is brought back between them.
    height = std::clamp(static_cast<int>(place.m_nH), kMinHeight, kMaxHeight);
  }
  // Made no higher than its entries need, so that it opens where it is placed rather than
  // being pushed up by the bottom of the screen before it shrinks.
  height = std::min(height, ((GetListSize() - 1) / kColumns + 1) * kCell);
  // One tool bar row is assumed here. MakeBars measures the real number and sizes the window again
  // when it differs.
  SizeWindow(height, 1);
  if (!place.m_bValid && parent) {
    // Beside the stage window (OnInit settles the place once the sizes are known); a stage
    // palette below its common twin.
    m_nReqX = parent->m_nWinX + parent->m_nWindowW + kBesideStageGap;
    m_nReqY = parent->m_nWinY + kBesideStageGap;
    if (m_nScope == PLTSCOPE_STAGE) {
      const cPaletteWnd* twin = s_lpInstance[PLTSCOPE_COMMON][m_nKind];
      // When the common window is not open, this window's own height stands in for the twin's.
      m_nReqY = parent->m_nWinY + (twin ? twin->m_nWindowH : m_nWindowH) + kBesideStageGap;
    }
  }
}

// Does nothing without both windows, or when m_StageSeen finds no correction due. Otherwise it
// takes a new place from PaletteWindowPlace and moves there.
void cPaletteWnd::KeepBesideStage(bool opening) {
  RECT stage{}, own{};
  if (!m_hWnd || !m_hParent || !GetWindowRect(m_hParent, &stage) || !GetWindowRect(m_hWnd, &own)) return;
  const int titleBar = GetSystemMetrics(SM_CYCAPTION);
  if (!m_StageSeen.Corrects(own, stage, titleBar, opening)) return;
  RECT twin{};
  // A stage palette makes way for its common twin; a common palette takes no account of the stage
  // one.
  const cPaletteWnd* common = m_nScope == PLTSCOPE_STAGE ? s_lpInstance[PLTSCOPE_COMMON][m_nKind] : nullptr;
  const bool hasTwin = common && common != this && common->m_hWnd && GetWindowRect(common->m_hWnd, &twin);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const RECT at =
      PaletteWindowPlace(stage, hasTwin ? &twin : nullptr, own.right - own.left, own.bottom - own.top, work, titleBar);
  // The requested place follows the move, so that it agrees with where the window really is.
  m_nReqX = at.left;
  m_nReqY = at.top;
  SetPos(at.left, at.top);
}

// The data windows go first, since they were made with this window as their parent. The slot is
// emptied after Destroy, because SlotProc may fall back on it for the messages Destroy causes.
cPaletteWnd::~cPaletteWnd() {
  for (auto& window : m_lpDataWindow) window.reset();
  Destroy();
  // The popup is a submenu of this bar and is destroyed with it, so m_hPopup needs no call of its
  // own.
  if (m_hPopupBar) DestroyMenu(m_hPopupBar);
  // Another window may have taken the slot since; its entry must stay.
  if (s_lpInstance[m_nScope][m_nKind] == this) s_lpInstance[m_nScope][m_nKind] = nullptr;
}

// Gives null for an index out of range as well as for an empty slot, so callers have one test to
// make.
cPaletteWnd* cPaletteWnd::Instance(int scope, int kind) {
  if (scope < 0 || scope > 1 || kind < 0 || kind > 2) return nullptr;
  return s_lpInstance[scope][kind];
}

// Takes the height in the entries' own dots: 200 at zoom 2 becomes 400 on the screen. The width is
// the same in all three places, which leaves the height as the one that can vary.
void cPaletteWnd::SizeWindow(int height, int toolBarRows) {
  const int z = m_nDrawZoom;
  SetWindowInfo(kWidth * z, height * z, kWidth * z, kMinHeight * z, kWidth * z, kMaxHeight * z,
                WS_POPUP | WS_CAPTION | WS_THICKFRAME, 1, toolBarRows, 1, 0, 2);
}

// The slots alternate between common and stage within each kind: the stage item palette is 2 * 2 +
// 1 = 5 after the common block one. The configuration's window numbers must keep that order.
int cPaletteWnd::ConfigSlot() const { return EDITWND_COMMON_BLOCK + m_nKind * 2 + m_nScope; }

// Calls f with the list of this window's kind. f is compiled for all three entry types and must
// return the same type for each. A kind other than 0 or 1 takes the items.
template <class F>
decltype(auto) cPaletteWnd::WithList(F&& f) {
  switch (m_nKind) {
    case 0:
      return f(*m_lpBlocks);
    case 1:
      return f(*m_lpCharas);
    default:
      return f(*m_lpItems);
  }
}

// The same choice for const methods; f receives the list as const and cannot change it.
template <class F>
decltype(auto) cPaletteWnd::WithList(F&& f) const {
  switch (m_nKind) {
    case 0:
      return f(static_cast<const V<cEdBlock>&>(*m_lpBlocks));
    case 1:
      return f(static_cast<const V<cEdChara>&>(*m_lpCharas));
    default:
      return f(static_cast<const V<cEdItem>&>(*m_lpItems));
  }
}

// ---- initialisation and the window's frame ----

void cPaletteWnd::OnInit(WPARAM wParam, LPARAM lParam) {
  cDlg::OnInit(wParam, lParam);
  SetWindowTextA(m_hWnd, kCaption[m_nScope][m_nKind]);
  // The bars come before the scroll range and the picture, as both depend on the room the tool bar
  // rows leave. The buttons must also exist before their states are set.
  MakeBars();
  // The stored pen number is used as an index, so it is held within the table.
  SetToolState(kPenCommands[std::clamp(static_cast<int>(g_StageEditor.m_nPenKind), 0, 4)], true);
  SetToolState(kClickCommands[g_StageEditor.m_nRightClickMode ? 1 : 0], true);
  UpdateScrollRange();
  m_vCanvas.clear();
  m_vCanvas.emplace_back();
  AttachPicture();
  AddAccelerator(m_hWnd, IDA_STAGE);
  if (!m_hPopupBar) m_hPopupBar = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_PALETTE_POPUP));
  // A popup can be shown from a submenu but not from a menu bar, hence the first submenu of the
  // loaded one.
  m_hPopup = m_hPopupBar ? GetSubMenu(m_hPopupBar, 0) : nullptr;
  // Where it was put last (else its default place) unless that lies over the stage
  // window: a place stored at another scale, or pulled onto the screen over it.
  KeepBesideStage(true);
  // Set last: until then Redraw and the WM_SIZE part of MsgHook keep away from a picture that may
  // not exist.
  m_bInitialised = 1;
}

void cPaletteWnd::AttachPicture() {
  // The picture is drawn in the entries' own dots and shown magnified to the display's scale.
  const int z = m_nDrawZoom;
  // At zoom 2 a drawing area 400 wide gives a picture 200 wide. The lower limit of 1 keeps the
  // bitmap from being empty when the window has no room left.
  m_vCanvas[0].bind.Set(IDC_PALETTE_PICTURE, std::max(1, m_nDrawW / z), std::max(1, m_nDrawH / z));
  AttachItems(this, m_vCanvas);
  m_vCanvas[0].m_nZoom = z;
  // The control itself covers the full drawing area on the screen, in unscaled dots.
  m_vCanvas[0].MoveTo(m_nDrawX, m_nDrawY);
  m_vCanvas[0].Resize(m_nDrawW, m_nDrawH);
}

void cPaletteWnd::MakeBars() {
  m_hStatusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "DLG_PLT", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                 m_hWnd, nullptr, m_hInstance, nullptr);
  if (HMENU bar = LoadMenuA(m_hInstance, MAKEINTRESOURCEA(IDM_PALETTE_BAR))) SetMenu(m_hWnd, bar);
  // Deliberately: the tool bar wraps. The window keeps the width of its eight columns of
  // entries; where its buttons do not fit in one row (a window narrower than they are), a
  // second row shows them all where one row would cut the last ones off.
  m_hToolBar = CreateWindowExA(
      0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | TBSTYLE_WRAPABLE, 0, 0,
      0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_PALETTE_TOOLBAR)), m_hInstance, nullptr);
  if (m_hToolBar) {
    // The tool bar has to know the size of the button structure before any button is added.
    SendMessageA(m_hToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const BYTE on = TBSTATE_ENABLED;
    // The image numbers and the commands run in the same order as kPenCommands.
    const TOOLBARBUTTON pens[5] = {
        SetToolButton(0, IDM_PLT_PEN_NORMAL, on, TBSTYLE_CHECKGROUP, "普通"),
        SetToolButton(1, IDM_PLT_PEN_LINE, on, TBSTYLE_CHECKGROUP, "直線"),
        SetToolButton(2, IDM_PLT_PEN_RECT, on, TBSTYLE_CHECKGROUP, "矩形"),
        SetToolButton(3, IDM_PLT_PEN_FILL, on, TBSTYLE_CHECKGROUP, "塗り潰し"),
        SetToolButton(4, IDM_PLT_PEN_EDITDATA, on, TBSTYLE_CHECKGROUP, "パラメーターの編集"),
    };
    AddToolbarButtons(pens, 5, "e_bmp\\ToolBar_Pen.bmp");
    // The separator parts the two check groups; without it, pressing a click mode would release
    // the pen's button.
    TBBUTTON separator = SetToolButton(0, 0, 0, TBSTYLE_SEP, nullptr).button;
    SendMessageA(m_hToolBar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&separator));
    const TOOLBARBUTTON clicks[2] = {
        SetToolButton(0, IDM_PLT_RCLICK_EDIT, on, TBSTYLE_CHECKGROUP, "右クリックでパレットデータの編集"),
        SetToolButton(1, IDM_PLT_RCLICK_MENU, on, TBSTYLE_CHECKGROUP, "右クリックでメニュー"),
    };
    AddToolbarButtons(clicks, 2, "e_bmp\\ToolBar_PltEdit.bmp");
    // The row count read next holds only after the bar has laid out its buttons.
    SendMessageA(m_hToolBar, TB_AUTOSIZE, 0, 0);
    const int rows = std::max(1, static_cast<int>(SendMessageA(m_hToolBar, TB_GETROWS, 0, 0)));
    // m_nInfo[1] already includes the zoom and SizeWindow multiplies again, so it is divided
    // first.
    if (rows != m_nToolBarRows) SizeWindow(m_nInfo[1] / m_nDrawZoom, rows);
  }
  // The bars and the menu take their room from the client area set so far.
  SetClientSize(m_rcRequest.right - m_rcRequest.left, m_rcRequest.bottom - m_rcRequest.top);
}

void cPaletteWnd::SetToolState(WORD command, bool pressed) {
  if (!m_hToolBar) return;
  // The message replaces the whole state, so the enabled bit is given in both cases; without it a
  // released button would turn grey.
  const BYTE state = pressed ? (TBSTATE_CHECKED | TBSTATE_ENABLED) : TBSTATE_ENABLED;
  SendMessageA(m_hToolBar, TB_SETSTATE, command, MAKELPARAM(state, 0));
}

// Sets the buttons of the other scope's window of the same kind. In this window, a click on the
// tool bar already moves the pressed state within the check group.
void cPaletteWnd::UpdatePenButtons(int tool) {
  cPaletteWnd* twin = Instance(1 - m_nScope, m_nKind);
  if (!twin) return;
  for (int t = 0; t < 5; ++t) twin->SetToolState(kPenCommands[t], t == tool);
}

void cPaletteWnd::UpdateClickModeButtons(int mode) {
  cPaletteWnd* twin = Instance(1 - m_nScope, m_nKind);
  if (!twin) return;
  for (int m = 0; m < 2; ++m) twin->SetToolState(kClickCommands[m], m == mode);
}

void cPaletteWnd::UpdateScrollRange() {
  // Rounds up to whole rows: at eight columns, 16 entries give 15 / 8 + 1 = 2 rows and 17 give 3.
  // An empty list gives 1, as -1 / 8 is 0.
  const int rows = (GetListSize() - 1) / kColumns + 1;
  // The bars are in screen dots and do not grow with the zoom, unlike the rows.
  const int bars = m_nToolBarRows * g_nToolBarHeight + g_nStatusBarHeight;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int z = m_nDrawZoom;
  m_nMaxHeight = std::min(rows * kCell * z + bars, static_cast<int>(work.bottom - work.top) - m_nFrameT - m_nFrameB);
  // Applied after the limit of the screen, so the minimum wins where the two conflict.
  m_nMaxHeight = std::max(m_nMaxHeight, kMinHeight * z + bars);
  m_nMaxTrackH = m_nMaxHeight;
  // Before the window exists, setting the limits is all that can be done.
  if (!m_hWnd) return;
  // Deleting entries can leave the window taller than its list, so it shrinks here; it is not made
  // taller when entries are added.
  if (m_rcClient.bottom - m_rcClient.top > m_nMaxHeight)
    SetClientSize(m_rcClient.right - m_rcClient.left, m_nMaxHeight);
  const POINT at = GetPos();
  // A window whose top lies above the screen is brought down to 8, so that its title bar can be
  // reached.
  SetPos(at.x, at.y < 0 ? 8 : at.y);
  if (m_VScroll.m_hWnd) {
    SetScrollRange(m_VScroll.m_hWnd, SB_CTL, 0, rows - 1, TRUE);
    // The page is the rows the picture shows, so that the last row can be scrolled to.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, static_cast<UINT>(std::max(1, m_nDrawH / z / kCell)), 0, 0};
    // With 20 rows and a page of 6, the range 0 to 19 lets the top row go to 14, which shows rows
    // 14 to 19.
    SetScrollInfo(m_VScroll.m_hWnd, SB_CTL, &info, TRUE);
    // Read back, because the scroll bar may have moved its position to fit the new range and page.
    m_nTopRow = GetScrollPos(m_VScroll.m_hWnd, SB_CTL);
  }
}

// ---- drawing ----

void cPaletteWnd::Redraw() {
  if (!m_hWnd || !m_bInitialised || m_vCanvas.empty()) return;
  cCtrlCanvas& canvas = m_vCanvas[0];
  if (!canvas.m_Back.hDC) return;
  cBitmapDC& back = canvas.m_Back;
  const int count = GetListSize();
  // The idle step redraws the palettes after every message: a picture that would come out
  // the same is left as it is.
  const size_t look = PictureLook(count);
  if (m_bDrawn && look == m_nDrawnLook) return;
  m_bDrawn = true;
  m_nDrawnLook = look;
  back.Clear(RGB(0, 0, 0));
  WithList([&](const auto& list) {
    using T = EntryOf<decltype(list)>;
    for (int r = 0; r < kMaxRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const int index = (m_nTopRow + r) * kColumns + c;
        // Leaves the current row; the rows after it start past the end too and stop at their first
        // column.
        if (index >= count) break;
        sEntryKind<T>::Draw(back, c * kCell, r * kCell, list[static_cast<size_t>(index)]);
      }
    }
  });
  const cStageEditor& editor = g_StageEditor;
  // At eight columns with top row 1, entry 19 is framed in column 3 of the second visible row (19
  // / 8 - 1 = 1). An entry on a row above the picture gets a negative y and falls outside the
  // bitmap.
  auto frame = [&](int index, int style, int width) {
    if (!back.SetPen(style, width, RGB(255, 255, 255))) return;
    // A pen of two dots covers the dot before the line too: inside the cell either way.
    const int in = width / 2;
    back.DrawFrame((index % kColumns) * kCell + in, (index / kColumns - m_nTopRow) * kCell + in, kCell - 1 - in * 2,
                   kCell - 1 - in * 2);
    back.DeletePen();
  };
  if (editor.m_nCurScope == m_nScope && editor.m_nCurIndex != -1) frame(editor.m_nCurIndex, PS_SOLID, 2);
  // The dotted pen is one dot wide, because GDI draws a dotted cosmetic pen at that width only.
  if (editor.m_Clip.bValid && editor.m_Clip.nScope == m_nScope) frame(editor.m_Clip.nIndex, PS_DOT, 1);
  if (canvas.m_Window.hDC)
    CopyZoomedPixels(canvas.m_Window.hDC, back.hDC, RECT{0, 0, canvas.m_nWidth, canvas.m_nHeight}, m_nDrawZoom);
  if (!m_hStatusBar) return;
  cStr status;
  const int index = editor.m_nCurIndex;
  if (editor.m_nCurScope == m_nScope && index >= 0 && index < count) {
    WithList(
        [&](const auto& list) { status.Format("%d : %s", index, list[static_cast<size_t>(index)].m_strName.c_str()); });
  }
  // Sent even when the text is empty, which clears the name once the current entry belongs to the
  // other scope.
  SendMessageA(m_hStatusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(status.c_str()));
}

// Hashes what Redraw draws from. Anything new that Redraw shows must be mixed in here too, or a
// change to it would leave the old picture standing. The device contexts are included so that a
// picture made anew is drawn again.
size_t cPaletteWnd::PictureLook(int count) const {
  const cStageEditor& editor = g_StageEditor;
  const cCtrlCanvas& canvas = m_vCanvas[0];
  size_t h = ChipSetsLook();
  // The result depends on the order of the values, so two entries that change places alter it as
  // well.
  const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  for (const size_t v : {static_cast<size_t>(m_nTopRow), static_cast<size_t>(count), static_cast<size_t>(m_nScope),
                         static_cast<size_t>(editor.m_nCurScope), static_cast<size_t>(editor.m_nCurIndex),
                         static_cast<size_t>(editor.m_Clip.bValid), static_cast<size_t>(editor.m_Clip.nScope),
                         static_cast<size_t>(editor.m_Clip.nIndex), reinterpret_cast<size_t>(canvas.m_Back.hDC),
                         reinterpret_cast<size_t>(canvas.m_Window.hDC), static_cast<size_t>(canvas.m_nWidth),
                         static_cast<size_t>(canvas.m_nHeight)})
    mix(v);
  WithList([&](const auto& list) {
    for (int r = 0; r < kMaxRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const int index = (m_nTopRow + r) * kColumns + c;
        if (index >= count) break;
        // Entries outside the rows drawn are left out; a change to one of them needs no new
        // picture.
        mix(ChipLook(list[static_cast<size_t>(index)]));
      }
    }
    // The status bar names the current entry.
    const int index = editor.m_nCurIndex;
    if (index >= 0 && index < count)
      mix(std::hash<std::string_view>()(list[static_cast<size_t>(index)].m_strName.Std()));
  });
  return h;
}

// ---- the entries ----

int cPaletteWnd::GetListSize() const {
  if (m_nKind < 0 || m_nKind > 2) return 0;
  return WithList([](const auto& list) { return static_cast<int>(list.size()); });
}

// At eight columns, a cursor over column 3 of visible row 2 with top row 4 gives 3 + (2 + 4) * 8 =
// 51. The result can lie past the last entry, so users of it check the range.
int cPaletteWnd::GetCellIndex() const { return m_Mouse.x / kCell + (m_Mouse.y / kCell + m_nTopRow) * kColumns; }

void cPaletteWnd::PickAtCursor() {
  const int index = GetCellIndex();
  // A click on the black area past the last entry keeps the current entry and the pen.
  if (index < 0 || index >= GetListSize()) return;
  g_StageEditor.m_nCurScope = m_nScope;
  g_StageEditor.m_nCurIndex = index;
  LoadPenEntry();
}

// Fills the pen with a copy of the current entry, read from this window's list. For an entry other
// than 0 the copy inherits from that entry, so its number has to be right at this moment; that is
// why the methods that shift entries call this again.
void cPaletteWnd::LoadPenEntry() {
  cStageEditor& editor = g_StageEditor;
  if (editor.m_nCurIndex == -1) return;
  WithList([&](auto& list) {
    using T = EntryOf<decltype(list)>;
    V<T>& pen = sEntryKind<T>::Pen(editor);
    pen.Reset(1);
    const int index = editor.m_nCurIndex;
    if (index < 0 || index >= static_cast<int>(list.size())) {
      // The list may have become shorter than the current number; the pen then falls back to entry
      // 0.
      editor.m_nCurIndex = 0;
      pen[0] = list[0];
    } else if (index == 0) {
      // The empty entry is no source of inheritance.
      pen[0] = list[0];
    } else {
      pen[0] = list[static_cast<size_t>(index)];
      // The project keeps separate inheritance defaults for placing from the common and from the
      // stage palette.
      const int situation = m_nScope == PLTSCOPE_COMMON ? INHSIT_COMMON_PLACE : INHSIT_STAGE_PLACE;
      pen[0].SetInherit(g_PrjOption.GetDefKind(situation, m_nKind), index, g_PrjOption.GetDefFlags(situation, m_nKind),
                        StageContext(g_Stage));
    }
  });
  // The pen holds a single entry, so a larger size left from before must not remain.
  editor.m_nPenWidth = 1;
  editor.m_nPenHeight = 1;
}

bool cPaletteWnd::OpenDataWindow(int index) {
  // Entry 0 is never edited; an index past the end names nothing.
  if (index < 1 || index >= GetListSize()) return false;
  cStageEditor& editor = g_StageEditor;
  editor.m_nCurScope = m_nScope;
  editor.m_nCurIndex = index;
  editor.m_nPenWidth = 1;
  editor.m_nPenHeight = 1;
  // Target and index together record which entry is under edit, and the next call hands over its
  // content.
  editor.m_nEditTarget = m_nScope == PLTSCOPE_COMMON ? EDIT_COMMON_PALETTE : EDIT_STAGE_PALETTE;
  editor.m_nEditIndex = index;
  WithList([&](auto& list) {
    using T = EntryOf<decltype(list)>;
    sEntryKind<T>::Edit(editor, list[static_cast<size_t>(index)]);
  });
  if (m_lpWndList) m_lpWndList->EnableAll(0);
  // The former data window is destroyed before a new one is made, so the two never exist together.
  m_lpDataWindow[m_nKind].reset();
  if (DataWindowMaker maker = s_Makers[m_nKind]) m_lpDataWindow[m_nKind] = maker(m_nKind, this, m_lpWndList);
  // Without a data window nobody would enable the windows again.
  if (!m_lpDataWindow[m_nKind] && m_lpWndList) m_lpWndList->EnableAll(1);
  // Reported when a maker is registered but gave no window; a kind without a maker stays silent.
  if (!m_lpDataWindow[m_nKind] && s_Makers[m_nKind]) WriteReportEC("データウインドウを作れません (%d)", m_nKind);
  return m_lpDataWindow[m_nKind] != nullptr;
}

// Takes ownership, ending the window held before. With a kind out of range, the window passed in
// is destroyed on return.
void cPaletteWnd::HoldDataWindow(int kind, std::unique_ptr<iDataWindow> window) {
  if (kind < 0 || kind > 2) return;
  m_lpDataWindow[kind].reset();
  m_lpDataWindow[kind] = std::move(window);
}

// Copies the content alone. The cut flag, the number and the scope of the source are set by
// Command.
void cPaletteWnd::CopyToClip(int index) {
  if (index < 0 || index >= GetListSize()) return;
  WithList([&](auto& list) {
    using T = EntryOf<decltype(list)>;
    sEntryKind<T>::Clip(g_StageEditor).Set(list[static_cast<size_t>(index)]);
  });
}

void cPaletteWnd::PasteEntry(int index) {
  const ePaletteScope scope = m_nScope == PLTSCOPE_COMMON ? ePaletteScope::Common : ePaletteScope::Stage;
  // The leading :: selects the free function; without it, the name would find this method.
  WithList([&](auto& list) {
    using T = EntryOf<decltype(list)>;
    ::PasteEntry(list, index, sEntryKind<T>::Clip(g_StageEditor), scope);
  });
}

void cPaletteWnd::InsertNew(int index) {
  // Nothing goes before the empty entry.
  if (index < 1) return;
  WithList([&](auto& list) {
    using T = EntryOf<decltype(list)>;
    const T& entry = sEntryKind<T>::Default();
    // An index past the end appends, which is how the append commands use 999.
    if (index >= static_cast<int>(list.size())) {
      list.push_back(entry);
    } else {
      list.insert(list.begin() + index, entry);
    }
    if (m_nScope == PLTSCOPE_STAGE) {
      // Gives the entry's real number: 999 on a list that has just grown to 6 entries becomes 5,
      // and the entry then inherits from number 5.
      index = std::min(index, static_cast<int>(list.size()) - 1);
      list[static_cast<size_t>(index)].SetInherit(g_PrjOption.GetDefKind(INHSIT_STAGE, m_nKind), index,
                                                  g_PrjOption.GetDefFlags(INHSIT_STAGE, m_nKind),
                                                  StageContext(g_Stage));
    }
  });
  auto& clip = g_StageEditor.m_Clip;
  // Keeps the clipboard on the same entry: with the source at 7, an insertion at 5 moves it to 8.
  if (clip.bValid && clip.nScope == m_nScope && clip.nIndex >= index) ++clip.nIndex;
}

void cPaletteWnd::InsertCopied(int index) {
  // A cut that had no place to go must not lose its source.
  if (index < 1) return;
  // First a new entry makes the room, then the clipboard's content is pasted into it.
  InsertNew(index);
  PasteEntry(index);
  auto& clip = g_StageEditor.m_Clip;
  // A copied entry stays in the clipboard and can be inserted again; the rest is for a cut.
  if (!clip.bCut) return;
  // Read after the insertion, which may have shifted it. A cut of entry 7 inserted at 5 has its
  // source at 8 by now, and reading it earlier would delete the wrong entry.
  const int source = clip.nIndex;
  if (clip.nScope == m_nScope) {
    DeleteEntry(source);
  } else if (cPaletteWnd* twin = Instance(clip.nScope, m_nKind)) {
    MarkChanged(clip.nScope);  // the cut entry leaves the other palette
    twin->DeleteEntry(source);
    // The caller refreshes this window alone, so the twin is brought up to date here.
    twin->UpdateScrollRange();
    twin->Redraw();
  }
  g_StageEditor.ClearPaletteClip();
}

// Erases the entry and corrects the shared numbers after it. Entry 0 and numbers past the end are
// refused.
void cPaletteWnd::DeleteEntry(int index) {
  if (index < 1 || index >= GetListSize()) return;
  WithList([&](auto& list) { list.erase(list.begin() + index); });
  cStageEditor& editor = g_StageEditor;
  auto& clip = editor.m_Clip;
  if (clip.bValid && clip.nScope == m_nScope) {
    if (clip.nIndex == index) {
      // The clipboard's source is gone, so a later cut could no longer name what to delete.
      editor.ClearPaletteClip();
    } else if (clip.nIndex > index) {
      --clip.nIndex;
    }
  }
  if (editor.m_nCurIndex >= 1 && editor.m_nCurScope == m_nScope && editor.m_nCurIndex >= index) {
    // With entry 5 current, deleting 3 makes it 4, while deleting 5 itself selects entry 0. The
    // pen is loaded again because it inherits by number.
    editor.m_nCurIndex = editor.m_nCurIndex == index ? 0 : editor.m_nCurIndex - 1;
    LoadPenEntry();
  }
}

void cPaletteWnd::ChangeEntryCount() {
  // The person sees the count without entry 0: a value of 100 stands for a list of 101.
  int value = GetListSize() - 1;
  const POINT at = GetPos();
  if (m_lpWndList) m_lpWndList->EnableAll(0);
  const int ok = InputValue(this, m_lpWndList, &value, 1, 999, "データ数", at.x, at.y);
  if (m_lpWndList) m_lpWndList->EnableAll(1);
  // The count it had changes nothing.
  if (!ok || value == GetListSize() - 1) return;
  cStageEditor& editor = g_StageEditor;
  WithList([&](auto& list) {
    using T = EntryOf<decltype(list)>;
    const int count = value + 1;
    if (count < static_cast<int>(list.size())) list.erase(list.begin() + count, list.end());
    // New common entries are plain defaults. New stage entries are made by GrowStagePalette, which
    // receives the project's inheritance settings for them.
    if (m_nScope == PLTSCOPE_COMMON) {
      while (static_cast<int>(list.size()) < count) list.push_back(sEntryKind<T>::Default());
      sEntryKind<T>::RefreshCommon();
      editor.m_bCommonChanged = 1;
    } else {
      GrowStagePalette(list, count, g_PrjOption.GetDefKind(INHSIT_STAGE, m_nKind),
                       g_PrjOption.GetDefFlags(INHSIT_STAGE, m_nKind), StageContext(g_Stage));
      sEntryKind<T>::RefreshStage();
      editor.m_bStageChanged = 1;
    }
  });
  // The clipboard's source may have been among the entries cut off.
  editor.ClearPaletteClip();
  ValidateRefs();
  UpdateScrollRange();
  if (s_lpHost) s_lpHost->RedrawStage();
  // Comes after the resize, so a current number that no longer exists falls back to entry 0.
  LoadPenEntry();
}

void cPaletteWnd::ValidateRefs() {
  g_Stage.ValidateEntries(0);
  g_CommonPalette.ValidateEntries(0, StageContext(g_Stage));
}

void cPaletteWnd::MarkChanged(int scope) {
  if (scope == PLTSCOPE_COMMON) {
    g_StageEditor.m_bCommonChanged = 1;
  } else {
    g_StageEditor.m_bStageChanged = 1;
  }
}

// Follows each edit that changes entries but not those that set the count. reloadPen is false for
// appending, which leaves the current entry as it was; when an append moves a cut entry,
// DeleteEntry has already reloaded the pen if needed.
void cPaletteWnd::AfterEdit(bool reloadPen) {
  MarkChanged(m_nScope);
  WithList([&](auto& list) {
    using T = EntryOf<decltype(list)>;
    sEntryKind<T>::RefreshCommon();
  });
  ValidateRefs();
  UpdateScrollRange();
  if (s_lpHost) s_lpHost->RedrawStage();
  if (reloadPen) LoadPenEntry();
}

// ---- input ----

void cPaletteWnd::OnLButtonDown(WPARAM, LPARAM) {
  PickAtCursor();
  Redraw();
}

// In menu mode the press opens nothing here; MsgHook calls ShowPopup later.
void cPaletteWnd::OnRButtonDown(WPARAM, LPARAM) {
  // Deliberately: a right click alone changes nothing, so it marks nothing modified (a
  // save question would follow for nothing), nor does the data window it opens: its OK or
  // Apply marks what it changes, its Cancel nothing; the menu's edits mark their palette
  // themselves.
  if (g_StageEditor.m_nRightClickMode == 0) {
    const int index = GetCellIndex();
    if (index != 0) OpenDataWindow(index);
  }
  Redraw();
}

void cPaletteWnd::ShowPopup() {
  // One release opens one menu, also when the next messages come with the cursor outside
  // the picture, where the mouse state is not updated.
  m_Mouse.bRightRelease = 0;
  // The menu's commands work on the current entry, so the one under the cursor has to become
  // current first.
  PickAtCursor();
  Redraw();
  const int index = GetCellIndex();
  if (index < 0 || index >= GetListSize() || !m_hPopup) return;
  const auto& clip = g_StageEditor.m_Clip;
  const bool valid = clip.bValid != 0;
  const bool first = index == 0;
  auto enable = [&](WORD id, bool on) { EnableMenuItem(m_hPopup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(IDM_PLT_EDIT, !first);
  enable(IDM_PLT_CUT, !first);
  enable(IDM_PLT_COPY, !first);
  // A cut entry can be inserted, which moves it, but not pasted over another; Command makes the
  // same test.
  enable(IDM_PLT_PASTE, !first && valid && !clip.bCut);
  enable(IDM_PLT_INSERT_COPIED, !first && valid);
  enable(IDM_PLT_INSERT_NEW, !first);
  enable(IDM_PLT_DELETE, !first);
  // Appending needs no entry under the cursor to work on, so it is offered on entry 0 as well.
  enable(IDM_PLT_APPEND_COPIED, valid);
  enable(IDM_PLT_APPEND_NEW, true);
  TrackPopup(m_hPopup);
}

LRESULT cPaletteWnd::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      return 1;  // the stage window decides when a palette window goes
    case WM_DESTROY:
      // Stored before WndProc handles the message, while the window can still be measured.
      StorePlacement();
      break;
    default:
      break;
  }
  // Deliberately: the wheel over the window scrolls its rows, a row a notch (away from the
  // person: up), as its scroll bar does.
  if (message == WM_MOUSEWHEEL && m_VScroll.m_hWnd && hwnd == m_hWnd) {
    // A delta of 240 is 2 notches and -120 is -1. A movement smaller than one notch gives 0 and
    // scrolls nothing.
    const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
    if (notches != 0) {
      SetScrollPos(m_VScroll.m_hWnd, SB_CTL, GetScrollPos(m_VScroll.m_hWnd, SB_CTL) - notches, TRUE);
      // Read back because the scroll bar holds the position within its range, so turning the wheel
      // at either end has no effect.
      m_nTopRow = GetScrollPos(m_VScroll.m_hWnd, SB_CTL);
      Redraw();
    }
    return 1;
  }
  // The base class goes first: the steps below use the client area and scroll position it has
  // brought up to date.
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  if (message == WM_VSCROLL && m_VScroll.m_hWnd && reinterpret_cast<HWND>(lParam) == m_VScroll.m_hWnd) {
    m_nTopRow = GetScrollPos(m_VScroll.m_hWnd, SB_CTL);
    Redraw();
  } else if (message == WM_SIZE && m_bInitialised) {
    const int clientH = m_rcClient.bottom - m_rcClient.top, row = kCell * m_nDrawZoom;
    // Keeps a window that grew from showing empty rows below the list. With rows of 64, a full
    // height of 1000 and a client height of 680, the top row can be 320 / 64 = 5 at most, so 6
    // becomes 5.
    if (m_nTopRow * row + clientH >= m_nMaxHeight) m_nTopRow = std::max(0, (m_nMaxHeight - clientH) / row);
    // The picture has the size of the drawing area and is therefore made again for the new one.
    if (!m_vCanvas.empty()) AttachPicture();
    if (m_VScroll.m_hWnd) {
      SCROLLINFO info{
          sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, static_cast<UINT>(std::max(1, m_nDrawH / row)), m_nTopRow, 0};
      SetScrollInfo(m_VScroll.m_hWnd, SB_CTL, &info, TRUE);
      m_nTopRow = GetScrollPos(m_VScroll.m_hWnd, SB_CTL);
    }
    Redraw();
  }
  // Not during WM_DESTROY, when a menu would open over a window that is going away.
  if (message != WM_DESTROY && g_StageEditor.m_nRightClickMode == 1 && IsActiveInput()) ShowPopup();
  // TRUE lets the dialog manager set the first focus itself.
  if (message == WM_INITDIALOG) return TRUE;
  return handled ? 1 : 0;
}

void cPaletteWnd::StorePlacement() {
  if (!m_hWnd) return;
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  // The size is the picture's in the entries' own dots, as the window is made from it.
  EditConfig.m_WndPos[ConfigSlot()].Set(r.left, r.top, m_nDrawW / m_nDrawZoom, m_nDrawH / m_nDrawZoom);
  SaveEditConfig();
}

// ---- commands ----

void cPaletteWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  cDlg::OnCommand(wParam, lParam);
  Command(LOWORD(wParam));
}

// Sorts a command in stages: stage shortcuts, pens, click modes, the clipboard, then the palette
// edits. The earlier stages return, so the watch and the marking below concern edits alone.
void cPaletteWnd::Command(WORD id) {
  cStageEditor& editor = g_StageEditor;
  if (IsStageShortcut(id)) {
    if (m_hParent) SendMessageA(m_hParent, WM_COMMAND, id, 0);
    return;
  }
  for (int tool = 0; tool < 5; ++tool) {
    // The number of the matching command is the pen's number, which SetPenKind takes.
    if (id != kPenCommands[tool]) continue;
    editor.SetPenKind(tool);
    UpdatePenButtons(tool);
    return;
  }
  for (int mode = 0; mode < 2; ++mode) {
    if (id != kClickCommands[mode]) continue;
    editor.SetRightClickMode(mode);
    UpdateClickModeButtons(mode);
    Redraw();
    return;
  }
  // A copy, since an edit may change m_nCurIndex while it runs; clip is a reference and shows the
  // changes.
  const int current = editor.m_nCurIndex;
  const auto& clip = editor.m_Clip;
  // Entry 0 is never edited, cut, copied over, deleted or inserted before.
  const bool entry = current >= 1 && editor.m_nCurScope == m_nScope;
  if (id == IDM_PLT_CUT || id == IDM_PLT_COPY) {
    // Into the clipboard: no document changes.
    if (!entry) return;
    CopyToClip(current);
    editor.m_Clip.bValid = 1;
    editor.m_Clip.bCut = id == IDM_PLT_CUT ? 1 : 0;
    editor.m_Clip.nIndex = current;
    editor.m_Clip.nScope = editor.m_nCurScope;
    Redraw();
    return;
  }
  // The other accelerators of the stage window do nothing here, and cost nothing.
  if (!IsPaletteEdit(id)) return;
  // Each edit marks the palettes it changes itself; a common palette's entries also give
  // fields to the stage palette's entries and the cells that inherit from them, whose
  // stage is marked when what its save writes changed.
  cPaletteWatch watch;
  switch (id) {
    case IDM_PLT_COUNT:
      ChangeEntryCount();
      break;
    case IDM_PLT_MOVE: {
      // The move dialog registers itself; until it does the command does nothing.
      if (!DialogRegistry().IsRegistered(IDD_PALETTE_MOVE)) break;
      sListDialogRequest request;
      request.nDialogId = IDD_PALETTE_MOVE;
      request.lpParent = this;
      request.lpWndList = m_lpWndList;
      request.lpHandedOn = this;
      if (m_lpWndList) m_lpWndList->EnableAll(0);
      const int result = DialogRegistry().RunListDialog(request);
      if (m_lpWndList) m_lpWndList->EnableAll(1);
      // The dialog's runner gives -1 when there was no memory for it; the editor's main window is
      // then asked to close.
      if (result == -1) {
        ErrorBoxf("メモリが不足しています！");
        PostCloseTo(GetMainWindow());
        break;
      }
      // Also runs after a cancel, since the result is tested for -1 alone.
      ValidateRefs();
      UpdateScrollRange();
      if (s_lpHost) s_lpHost->RedrawStage();
      LoadPenEntry();
      break;
    }
    case IDM_PLT_EDIT:
      if (!entry) break;
      OpenDataWindow(current);
      ValidateRefs();
      editor.ClearPaletteClip();
      if (s_lpHost) s_lpHost->RedrawStage();
      break;
    case IDM_PLT_PASTE:
      // Tested again although the popup greys these cases, because the command can also arrive
      // without the popup.
      if (!entry || !clip.bValid || clip.bCut) break;
      PasteEntry(current);
      AfterEdit(true);
      break;
    case IDM_PLT_INSERT_COPIED:
      if (!entry || !clip.bValid) break;
      InsertCopied(current);
      AfterEdit(true);
      break;
    case IDM_PLT_APPEND_COPIED:
      if (!clip.bValid) break;
      // 999 stands for the end of the list, so no current entry is needed.
      InsertCopied(999);
      AfterEdit(false);
      break;
    case IDM_PLT_INSERT_NEW:
      if (!entry) break;
      InsertNew(current);
      AfterEdit(true);
      break;
    case IDM_PLT_APPEND_NEW:
      InsertNew(999);
      AfterEdit(false);
      break;
    case IDM_PLT_DELETE:
      if (!entry) break;
      DeleteEntry(current);
      AfterEdit(true);
      break;
    default:
      break;
  }
  // Compares after the edit with the state the watch took before the switch, so it has to come
  // last.
  watch.Mark();
  Redraw();
}

// Must name each command handled in the switch of Command: one missing here would return before
// reaching it.
bool IsPaletteEdit(WORD id) {
  switch (id) {
    case IDM_PLT_COUNT:
    case IDM_PLT_MOVE:
    case IDM_PLT_EDIT:
    case IDM_PLT_PASTE:
    case IDM_PLT_INSERT_COPIED:
    case IDM_PLT_APPEND_COPIED:
    case IDM_PLT_INSERT_NEW:
    case IDM_PLT_APPEND_NEW:
    case IDM_PLT_DELETE:
      return true;
    default:
      return false;
  }
}

// These go to the stage window by SendMessage and are finished there, before the palette looks at
// its own commands.
bool IsStageShortcut(WORD id) {
  switch (id) {
    case IDM_STAGE_NEW_KEY:
    case IDM_STAGE_OPEN_KEY:
    case IDM_STAGE_SAVE_KEY:
    case IDM_TESTPLAY_KEY:
    case IDM_TESTPLAY_F5:
    case IDM_REDO_KEY:
    case IDM_UNDO_KEY:
    case IDM_TESTPLAY_GAME_KEY:
    case IDM_STAGE_NEXT_LAYER:  // Space
      return true;
    default:
      return false;
  }
}

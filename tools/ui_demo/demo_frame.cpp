// The demo's frame window, its menu bar, tool bar, list of dropped files and status bar,
// and its property sheet.
#include "tools/ui_demo/demo_frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/gfx/dib.h"
#include "platform/ui/controls.h"
#include "platform/ui/shellapi.h"

namespace {

// Makes a frame window with a menu bar, tool bar, file list and status bar, and a modeless
// property sheet that opens beside it. DemoMakeFrame creates the window, WM_CREATE builds the bars
// and WM_SIZE lays them out. Commands from the menu, the tool bar and the shortcuts meet in
// FrameProc, which records the id, shows it in the status bar and then acts on it. The handles are
// file-wide variables, so the code serves one frame and one sheet at a time. The program's message
// loop has to offer its messages to DemoSheetMessage, which also destroys a sheet the user closed.
HWND g_toolbar = nullptr;
HWND g_status = nullptr;
HWND g_files = nullptr;
HWND g_sheet = nullptr;
int g_lastCommand = 0;
void (*g_onControls)() = nullptr;

// Scales a length given for 100 percent, dropping any fraction: Px(4) is 4 at scale 100 and 8 at
// scale 200.
int Px(int v) { return v * UiGetScale() / 100; }

using std::size_t;

// Three tool images of 16 x 15 on the grey of tool-bar strips: a pen's dot, a line, a frame.
HBITMAP PenStrip() {
  HBITMAP strip = DibCreate(48, 15, 24);
  if (!strip) return nullptr;
  auto put = [&](int x, int y, BYTE r, BYTE g, BYTE b) {
    // Three bytes a pixel, blue first, as 24-bit bitmaps store them; y counts from the top row.
    BYTE* p = strip->TopRow(y) + x * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
  };
  // The grey goes down first and the shapes over it. Each image is 16 columns wide, so the line's
  // columns are offset by 16 and the frame's by 32.
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 48; ++x) put(x, y, 0xC0, 0xC0, 0xC0);
  }
  for (int y = 5; y < 10; ++y) {
    for (int x = 5; x < 11; ++x) put(x, y, 0x20, 0x40, 0xA0);
  }
  // A rising diagonal two pixels thick: i = 2 sets (19, 12) and (19, 11), i = 12 sets (29, 2) and
  // (29, 1).
  for (int i = 2; i < 13; ++i) {
    put(16 + i + 1, 14 - i, 0x20, 0x40, 0xA0);
    put(16 + i + 1, 13 - i, 0x20, 0x40, 0xA0);
  }
  for (int i = 2; i < 14; ++i) {
    put(32 + i, 2, 0x20, 0x40, 0xA0);
    put(32 + i, 12, 0x20, 0x40, 0xA0);
    // The top and bottom edges run on to x = 45 at i = 13, but the sides have to stop at the
    // bottom edge, y = 12.
    if (i <= 12) {
      put(34, i, 0x20, 0x40, 0xA0);
      put(45, i, 0x20, 0x40, 0xA0);
    }
  }
  return strip;
}

// One row of the button tables below. The image counts from the start of the bitmap the table
// belongs to, not from the tool bar's first image.
struct DemoButton {
  int image;  // -1: a separator
  int command;
  BYTE style;
  const char* tip;
};

// The buttons are added one at a time, each with its own tooltip, as the editor does.
void AddButtons(HWND frame, const DemoButton* buttons, size_t count, int firstImage) {
  for (size_t i = 0; i < count; ++i) {
    const DemoButton& d = buttons[i];
    TBBUTTON b{};
    // Turns the table's image number into the tool bar's: with firstImage 15, image 2 becomes 17.
    // A separator shows no image, so it gets 0.
    b.iBitmap = d.image < 0 ? 0 : firstImage + d.image;
    b.idCommand = d.command;
    // The plain pen starts pressed, to agree with the check mark MakeMenuBar gives it.
    b.fsState = TBSTATE_ENABLED | (d.command == kCmdPen ? TBSTATE_CHECKED : 0);
    b.fsStyle = d.image < 0 ? TBSTYLE_SEP : d.style;
    SendMessageA(g_toolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
    if (!d.tip) continue;
    // Each tooltip window holds a single tool, the button just added.
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, frame, nullptr, nullptr, nullptr);
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = g_toolbar;
    // The tool is an area of the tool bar and not a window, so this id is free to choose; the
    // address of the tip text serves.
    ti.uId = reinterpret_cast<UINT_PTR>(d.tip);
    // The new button is the last one, hence the count minus 1. Its rectangle can be asked for only
    // after it was added.
    SendMessageA(g_toolbar, TB_GETITEMRECT, SendMessageA(g_toolbar, TB_BUTTONCOUNT, 0, 0) - 1,
                 reinterpret_cast<LPARAM>(&ti.rect));
    ti.lpszText = const_cast<char*>(d.tip);
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

const DemoButton kStdButtons[] = {
    {STD_FILENEW, kCmdNew, TBSTYLE_BUTTON, "新規作成"},
    {STD_FILEOPEN, kCmdOpen, TBSTYLE_BUTTON, "開く"},
    {STD_FILESAVE, kCmdSave, TBSTYLE_BUTTON, "上書き保存"},
    {-1, 0, 0, nullptr},
    {STD_UNDO, kCmdUndo, TBSTYLE_BUTTON, "元に戻す"},
    {STD_REDOW, kCmdRedo, TBSTYLE_BUTTON, "やり直し"},
    {-1, 0, 0, nullptr},
};
// The three pens stand side by side because a check group is an unbroken run of such buttons:
// pressing one releases the others. The separator ends the run.
const DemoButton kPenButtons[] = {
    {0, kCmdPen, TBSTYLE_CHECKGROUP, "普通"},
    {1, kCmdLine, TBSTYLE_CHECKGROUP, "直線"},
    {2, kCmdRect, TBSTYLE_CHECKGROUP, "矩形"},
    {-1, 0, 0, nullptr},
};
// These use the standard images again, so MakeBars adds them with the same first image as
// kStdButtons.
const DemoButton kLastButtons[] = {
    {STD_PROPERTIES, kCmdSheet, TBSTYLE_BUTTON, "設定のシート"},
    {STD_FIND, kCmdControls, TBSTYLE_BUTTON, "部品の見本"},
};

template <size_t N>
const char* TipIn(const DemoButton (&list)[N], int command) {
  for (const DemoButton& b : list) {
    // Separators carry command 0 and no tip, so a search for 0 passes over them and ends in null.
    if (b.command == command && b.tip) return b.tip;
  }
  return nullptr;
}

// Searches the three tables in turn. A command that is in the menu only, such as kCmdExit, gives
// "" and not null, because FrameProc prints the result with %s.
const char* TipOf(int command) {
  const char* tip = TipIn(kStdButtons, command);
  if (!tip) tip = TipIn(kPenButtons, command);
  if (!tip) tip = TipIn(kLastButtons, command);
  return tip ? tip : "";
}

// The bar's menus: "&" mnemonics, shortcut texts after a tab, a separator, a grayed item,
// and the pens as check marks that follow the tool bar's group.
HMENU MakeMenuBar() {
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kCmdNew, "新規作成(&N)\tCtrl+N");
  AppendMenuA(file, MF_STRING, kCmdOpen, "開く(&O)...\tCtrl+O");
  AppendMenuA(file, MF_STRING, kCmdSave, "上書き保存(&S)\tCtrl+S");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kCmdExit, "終了(&X)");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, kCmdUndo, "元に戻す(&U)\tCtrl+Z");
  AppendMenuA(edit, MF_STRING, kCmdRedo, "やり直し(&R)\tCtrl+Y");
  AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(edit, MF_STRING | MF_GRAYED, kCmdPaste, "貼り付け(&P)\tCtrl+V");
  AppendMenuA(edit, MF_STRING, kCmdClearFiles, "ファイル一覧を空にする(&L)");
  HMENU pens = CreatePopupMenu();
  AppendMenuA(pens, MF_STRING | MF_CHECKED, kCmdPen, "普通(&1)");
  AppendMenuA(pens, MF_STRING, kCmdLine, "直線(&2)");
  AppendMenuA(pens, MF_STRING, kCmdRect, "矩形(&3)");
  AppendMenuA(pens, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(pens, MF_STRING, kCmdSheet, "設定のシート(&S)...");
  AppendMenuA(pens, MF_STRING, kCmdControls, "部品の見本(&C)...");
  // A popup belongs to the bar once it is appended, and the bar to the window it is given to, so
  // no handle has to be kept or destroyed here.
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ファイル(&F)");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "編集(&E)");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pens), "ツール(&T)");
  return bar;
}

// One pen chosen from the menu or the tool bar: both show it.
void ChoosePen(HWND frame, int command) {
  // Sets all three on each call, so exactly one stays checked. The tool bar's own group handles
  // only clicks on its buttons; a choice from the menu needs the message below.
  for (int pen : {kCmdPen, kCmdLine, kCmdRect}) {
    CheckMenuItem(GetMenu(frame), static_cast<UINT>(pen), MF_BYCOMMAND | (pen == command ? MF_CHECKED : MF_UNCHECKED));
    SendMessageA(g_toolbar, TB_CHECKBUTTON, static_cast<WPARAM>(pen), pen == command);
  }
}

// The files of a drop, added to the list.
void TakeDrop(HDROP drop) {
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = "";
    if (DragQueryFileA(drop, i, path, sizeof path))
      SendMessageA(g_files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path));
  }
  // Frees the drop's memory, so it has to come after the last name was read.
  DragFinish(drop);
  char text[64];
  std::snprintf(text, sizeof text, "%u 個のファイルを受け取りました", count);
  SendMessageA(g_status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
}

// The list fills the space between the tool bar and the status bar.
void PlaceFiles(HWND frame) {
  // WM_SIZE can arrive while MakeBars has not yet made all three windows, or after WM_DESTROY
  // cleared the handles.
  if (!g_files || !g_toolbar || !g_status) return;
  RECT client{}, tb{}, sb{};
  GetClientRect(frame, &client);
  GetWindowRect(g_toolbar, &tb);
  GetWindowRect(g_status, &sb);
  // Heights come from the bars' screen rectangles, so only differences are used. With a client
  // height of 160, a 28 high tool bar and a 20 high status bar at scale 100, the list runs from 32
  // to 136. A frame too small for it gives a size of 0 rather than a negative one.
  const int top = tb.bottom - tb.top + Px(4), bottom = client.bottom - (sb.bottom - sb.top) - Px(4);
  MoveWindow(g_files, Px(4), top, std::max(0, client.right - Px(8)), std::max(0, bottom - top), TRUE);
}

void MakeBars(HWND frame) {
  g_toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kDemoToolbarId)), nullptr, nullptr);
  g_status = CreateWindowExA(0, STATUSCLASSNAMEA, "準備完了", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kDemoStatusId)), nullptr, nullptr);
  // The tool bar has to know the size of TBBUTTON before any button is added.
  SendMessageA(g_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBADDBITMAP std{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
  // The result is the index of the first image added, which the buttons' image numbers are counted
  // from.
  auto first = static_cast<int>(SendMessageA(g_toolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&std)));
  AddButtons(frame, kStdButtons, std::size(kStdButtons), first);
  HBITMAP strip = PenStrip();
  TBADDBITMAP pens{nullptr, reinterpret_cast<UINT_PTR>(strip)};
  // With a null instance the second field is a bitmap handle instead of a resource id; 3 is the
  // number of images in the strip.
  auto firstPen = static_cast<int>(SendMessageA(g_toolbar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&pens)));
  if (strip) DeleteObject(strip);
  // A negative index means the images were not added; the pen buttons are then left out and the
  // rest of the bar is still built.
  if (firstPen >= 0) AddButtons(frame, kPenButtons, std::size(kPenButtons), firstPen);
  AddButtons(frame, kLastButtons, std::size(kLastButtons), first);
  g_files =
      CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0, 0,
                      0, frame, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kDemoFilesId)), nullptr, nullptr);
  // Files dropped on the list come to the frame (the list leaves them to its parent).
  DragAcceptFiles(g_files, TRUE);
}

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      MakeBars(hwnd);
      return 0;
    case WM_SIZE:
      // As the window base does: the bars follow the frame.
      if (g_toolbar) SendMessageA(g_toolbar, WM_SIZE, wParam, lParam);
      // Both bars take their new size before PlaceFiles measures them.
      if (g_status) SendMessageA(g_status, WM_SIZE, wParam, lParam);
      PlaceFiles(hwnd);
      return 0;
    case WM_DROPFILES:
      TakeDrop(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_COMMAND: {
      // The low word is the command id, whether it comes from the menu, the tool bar or a
      // shortcut.
      g_lastCommand = LOWORD(wParam);
      char text[128];
      std::snprintf(text, sizeof text, "コマンド %d %s", g_lastCommand, TipOf(g_lastCommand));
      SendMessageA(g_status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text));
      if (g_lastCommand == kCmdPen || g_lastCommand == kCmdLine || g_lastCommand == kCmdRect)
        ChoosePen(hwnd, g_lastCommand);
      if (g_lastCommand == kCmdSheet) DemoOpenSheet(hwnd);
      if (g_lastCommand == kCmdControls && g_onControls) g_onControls();
      if (g_lastCommand == kCmdClearFiles) SendMessageA(g_files, LB_RESETCONTENT, 0, 0);
      // DestroyWindow sends WM_DESTROY before it returns, which clears the handles, so this stays
      // the last step that acts on a command.
      if (g_lastCommand == kCmdExit) DestroyWindow(hwnd);
      return 0;
    }
    case WM_DESTROY:
      // The children go with the frame. The null handles stop PlaceFiles, and a sheet page
      // applying its settings, from using them later.
      g_toolbar = g_status = g_files = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// ---- the sheet ----

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// For controls the Tab key stops at; plain kChild is for labels.
constexpr DWORD kTab = kChild | WS_TABSTOP;
const UiDialogItem kGeneralItems[] = {
    {"Static", "名前:", 1000, kChild | SS_LEFT, 0, 7, 9, 30, 10},
    {"Edit", "ゲーム", 1001, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 40, 7, 100, 12},
    {"Button", "効果音を鳴らす", 1002, kTab | BS_AUTOCHECKBOX, 0, 7, 25, 100, 12},
    {"Button", "押しボタン型", 1003, kTab | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 7, 42, 60, 14},
    {"Button", "二行の\nボタン", 1004, kTab | BS_MULTILINE, 0, 75, 42, 65, 24},
};
const UiDialogItem kTermsItems[] = {
    {"Static", "用語の一覧:", 1100, kChild | SS_LEFT, 0, 7, 7, 80, 10},
    {"ListBox", "", 1101, kTab | LBS_NOTIFY, 0, 7, 19, 80, 50},
    {"Edit", "コイン", 1102, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 95, 19, 50, 12},
};
// The last number is the count of rows in the item table and has to change with it. The caption
// becomes the label of the page's tab.
const UiDialogTemplate kGeneral{
    0, WS_CHILD | WS_CAPTION | DS_SETFONT, 0, 0, 0, 150, 75, "全般", "ＭＳ Ｐゴシック", 9, kGeneralItems, 5};
const UiDialogTemplate kTerms{
    0, WS_CHILD | WS_CAPTION | DS_SETFONT, 0, 0, 0, 150, 75, "用語", "ＭＳ Ｐゴシック", 9, kTermsItems, 3};

// Serves both pages, which is why it looks for a control before filling it.
INT_PTR PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Only the page of terms has control 1101; on the other page the handle is null and nothing
      // is filled.
      if (HWND list = GetDlgItem(hwnd, 1101)) {
        for (const char* s : {"ライフ", "コイン", "スコア"})
          SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // The list is not sorted, so index 1 is the second string added, the same word the page's
        // edit field starts with.
        SendMessageA(list, LB_SETCURSEL, 1, 0);
      }
      return TRUE;
    case WM_COMMAND:
      // Every change of the user makes Apply available.
      SendMessageA(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
      (void)wParam;
      return TRUE;
    case WM_NOTIFY:
      // The sheet can outlive the frame's status bar, so the handle is checked first.
      if (reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY && g_status) {
        SendMessageA(g_status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("設定を適用しました"));
      }
      // A dialog procedure's return value only says that the message was handled; the answer
      // itself goes through DWLP_MSGRESULT. For PSN_APPLY, 0 accepts the changes.
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

int SheetCallback(HWND hwnd, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED) {
    // Takes the help button out of the sheet's title bar once the sheet's window exists.
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_CONTEXTHELP));
  }
  return 0;
}

}  // namespace

HWND DemoMakeFrame(void (*onControls)()) {
  g_onControls = onControls;
  g_lastCommand = 0;
  static bool registered = false;
  // A class name can be registered only once in a program, while DemoMakeFrame may be called
  // again.
  if (!registered) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &FrameProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "QuillmoorDemoFrame";
    RegisterClassA(&wc);
    registered = true;
  }
  // The wanted client area, 300 x 160 at scale 100. AdjustWindowRectEx grows it by the borders,
  // caption and menu (TRUE) and may make left and top negative, so the size is taken as
  // differences.
  RECT r{0, 0, Px(300), Px(160)};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, TRUE, 0);
  HWND frame = CreateWindowExA(0, "QuillmoorDemoFrame", "Quillmoor 枠の見本", WS_OVERLAPPEDWINDOW, 0, 0,
                               r.right - r.left, r.bottom - r.top, nullptr, MakeMenuBar(), nullptr, nullptr);
  // Lays the bars and the list out while the frame is still hidden. The zeros do no harm to the
  // list, since PlaceFiles asks the window for its client size.
  if (frame) SendMessageA(frame, WM_SIZE, 0, 0);
  return frame;
}

HWND DemoOpenSheet(HWND frame) {
  // The handle stays set after the window is gone until DemoSheetMessage clears it, so IsWindow
  // decides whether there is a sheet to bring back.
  if (g_sheet && IsWindow(g_sheet)) {
    SetActiveWindow(g_sheet);
    return g_sheet;
  }
  HPROPSHEETPAGE pages[2];
  const UiDialogTemplate* templates[2] = {&kGeneral, &kTerms};
  for (int i = 0; i < 2; ++i) {
    PROPSHEETPAGEA psp{};
    psp.dwSize = sizeof psp;
    // The page is built from a template in memory and not from a resource; the templates are
    // constants and last as long as the program.
    psp.dwFlags = PSP_DLGINDIRECT;
    psp.pResource = templates[i];
    psp.pfnDlgProc = &PageProc;
    pages[i] = CreatePropertySheetPageA(&psp);
  }
  PROPSHEETHEADERA h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_MODELESS | PSH_USECALLBACK;
  h.hwndParent = frame;
  h.nPages = 2;
  h.phpage = pages;
  h.pfnCallback = &SheetCallback;
  // For a modeless sheet the result is its window handle, or -1 on failure.
  INT_PTR made = PropertySheetA(&h);
  if (made == -1) return nullptr;
  g_sheet = reinterpret_cast<HWND>(made);
  SetWindowTextA(g_sheet, "設定");
  // Beside the frame.
  RECT fr{};
  GetWindowRect(frame, &fr);
  SetWindowPos(g_sheet, nullptr, fr.right + Px(10), fr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return g_sheet;
}

HWND DemoSheet() { return g_sheet && IsWindow(g_sheet) ? g_sheet : nullptr; }

bool DemoSheetMessage(MSG* msg) {
  if (!g_sheet) return false;
  // A modeless sheet that was closed reports no current page but still exists as a window.
  if (!IsWindow(g_sheet) || !SendMessageA(g_sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) {
    // Closed by OK, Cancel or the close box: the program destroys it.
    if (IsWindow(g_sheet)) DestroyWindow(g_sheet);
    g_sheet = nullptr;
    return false;
  }
  // True means the sheet used the message, for example Tab between its controls, and the loop must
  // not dispatch it again.
  return SendMessageA(g_sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

int DemoLastCommand() { return g_lastCommand; }

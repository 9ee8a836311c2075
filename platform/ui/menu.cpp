// Menus: the objects behind HMENU, a top-level window's bar, popup menus and the modal
// loop that drives them from the keyboard and the mouse.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/core/text.h"
#include "platform/ui/uiinternal.h"

using namespace ui;

namespace {

struct MenuItem {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;  // CP932, with its "&" and "\t"
};

struct Menu {
  bool bar = false;
  std::vector<MenuItem> items;
  // A bar's items' widths as last measured, at the scale they were measured at (the
  // bar is laid out whenever a window's client size is asked for).
  std::vector<int> widths;
  int widthsScale = 0;
};

struct Menus {
  std::map<HMENU, Menu> menus;
  std::uintptr_t next = 0x20000;
  std::map<HWND, int> barHot;                // the highlighted item of a window's bar while a loop runs
  std::map<HMENU, std::vector<RECT>> shown;  // the items of shown popups, on the screen
};

Menus& M() {
  static auto* m = new Menus;  // windows may go late in shut-down
  return *m;
}

Menu* FindMenu(HMENU menu) {
  auto it = M().menus.find(menu);
  return it == M().menus.end() ? nullptr : &it->second;
}

HMENU NewMenu(bool bar) {
  Guard g(Lock());
  auto h = reinterpret_cast<HMENU>(M().next);
  M().next += 4;
  M().menus[h].bar = bar;
  return h;
}

// The item a command id or a position names (MF_BYCOMMAND looks into submenus too).
MenuItem* FindItem(HMENU menu, UINT item, UINT flags, int depth = 0) {
  Menu* m = FindMenu(menu);
  if (!m || depth > 16) return nullptr;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  for (MenuItem& it : m->items) {
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) return &it;
  }
  for (MenuItem& it : m->items) {
    if (it.flags & MF_POPUP) {
      if (MenuItem* found = FindItem(it.sub, item, flags, depth + 1)) return found;
    }
  }
  return nullptr;
}

// ---- texts ----

bool Selectable(const MenuItem& it) { return !(it.flags & MF_SEPARATOR); }
bool Enabled(const MenuItem& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED)); }

// ---- geometry ----

int Px(int units) { return std::max(1, units * UiGetScale() / 100); }
int Border() { return Px(1); }
int SeparatorHeight() { return Px(9); }

const std::vector<int>& ItemWidths(Menu& m) {
  if (m.widthsScale != UiGetScale() || m.widths.size() != m.items.size()) {
    m.widths.clear();
    for (const MenuItem& it : m.items) m.widths.push_back(ThemeTextWidth(LabelOf(it.text).shown) + 2 * Px(7));
    m.widthsScale = UiGetScale();
  }
  return m.widths;
}

// A bar laid out for the width of its window: the items left to right in rows of
// SM_CYMENU, an item that would cross the right edge starting the next row (one first in
// its row stays there however wide it is). An empty bar still takes one row.
struct BarLayout {
  std::vector<RECT> items;  // in the band above the client area, the bar's line left out
  int rows = 1;
};

BarLayout LayoutBar(HMENU bar, int width) {
  BarLayout l;
  Guard g(Lock());
  Menu* m = FindMenu(bar);
  if (!m) return l;
  const int row = GetSystemMetrics(SM_CYMENU);
  const int left = Px(2);
  int x = left, top = 0;
  for (int w : ItemWidths(*m)) {
    if (x > left && x + w > width) {
      x = left;
      top += row;
      ++l.rows;
    }
    l.items.push_back(RECT{x, top, x + w, top + row - Px(1)});
    x += w;
  }
  return l;
}

// The bar's items on the screen, for the window showing the bar.
std::vector<RECT> BarRectsOnScreen(HWND top, HMENU bar) {
  RECT c{};
  GetClientRect(top, &c);
  std::vector<RECT> rects = LayoutBar(bar, c.right).items;
  POINT origin{0, -MenuBarHeight(top)};
  ClientToScreen(top, &origin);
  for (RECT& r : rects) OffsetRect(&r, origin.x, origin.y);
  return rects;
}

// The bar's item whose mnemonic is the key, -1 for none.
int BarItemWithMnemonic(HMENU bar, char key);

struct PopupLayout {
  std::vector<RECT> items;  // in the popup's client area
  int width = 0, height = 0;
  int labelX = 0, accelX = 0;
};

PopupLayout LayoutPopup(HMENU menu) {
  PopupLayout l;
  Guard g(Lock());
  Menu* m = FindMenu(menu);
  if (!m) return l;
  int labelW = 0, accelW = 0;
  for (const MenuItem& it : m->items) {
    Label lab = LabelOf(it.text);
    labelW = std::max(labelW, ThemeTextWidth(lab.shown));
    if (!lab.accel.empty()) accelW = std::max(accelW, ThemeTextWidth(lab.accel));
  }
  int b = Border();
  l.labelX = b + Px(22);
  l.accelX = l.labelX + labelW + Px(28);
  l.width = l.labelX + labelW + (accelW ? Px(28) + accelW : 0) + Px(20) + b;
  int y = b;
  for (const MenuItem& it : m->items) {
    int h = (it.flags & MF_SEPARATOR) ? SeparatorHeight() : UiMenuItemHeight();
    l.items.push_back(RECT{b, y, l.width - b, y + h});
    y += h;
  }
  l.height = y + b;
  return l;
}

// ---- drawing ----

// A check mark in the box r: a short stroke down and a long one up.
void DrawCheck(HDC dc, RECT r, std::uint32_t color) {
  int s = Px(1);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int size = Px(4);
  for (int i = 0; i <= size; ++i) {
    int x = cx - size + i, y = cy + i - size / 2;
    ThemeFill(dc, RECT{x - s, y - s, x + s, y + s}, color);
  }
  for (int i = 0; i <= 2 * size; ++i) {
    int x = cx + i, y = cy + size / 2 - i;
    ThemeFill(dc, RECT{x - s, y - s, x + s, y + s}, color);
  }
}

// A small triangle pointing right (a submenu).
void DrawArrow(HDC dc, RECT r, std::uint32_t color) {
  int h = Px(4);
  int x = r.right - Px(12), cy = (r.top + r.bottom) / 2;
  for (int i = -h; i <= h; ++i) ThemeFill(dc, RECT{x, cy + i, x + h - std::abs(i) + 1, cy + i + 1}, color);
}

// ---- the modal loop ----

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int sel = -1;
  RECT screen{};  // the popup's window
  PopupLayout layout;
};

struct Loop {
  HWND owner = nullptr;  // gets WM_COMMAND
  HWND bar = nullptr;    // the window whose bar is tracked (null: a popup menu)
  HMENU barMenu = nullptr;
  int barSel = -1;
  std::vector<std::unique_ptr<Level>> levels;
  bool rightButton = false;
  bool notify = true;
  bool done = false;
  UINT chosen = 0;
  int closingButton = 0;  // the button whose press outside the menu closed it (VK_LBUTTON, ...)
};

constexpr char kPopupClass[] = "#32768";

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_MOUSEACTIVATE) return 3;  // MA_NOACTIVATE
  if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  auto* level = reinterpret_cast<Level*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  RECT c{};
  GetClientRect(hwnd, &c);
  ThemeFill(dc, c, kWindowBg);
  ThemeFrame(dc, c, kBorder, Border());
  if (level) {
    std::vector<MenuItem> items;
    {
      Guard g(Lock());
      if (Menu* m = FindMenu(level->menu)) items = m->items;
    }
    const PopupLayout& l = level->layout;
    for (size_t i = 0; i < items.size() && i < l.items.size(); ++i) {
      const MenuItem& it = items[i];
      RECT r = l.items[i];
      if (it.flags & MF_SEPARATOR) {
        int y = (r.top + r.bottom) / 2;
        ThemeFill(dc, RECT{r.left + Px(4), y, r.right - Px(4), y + Px(1)}, kBorder);
        continue;
      }
      bool hot = static_cast<int>(i) == level->sel;
      if (hot) ThemeFill(dc, r, Enabled(it) ? kAccent : kHover);
      std::uint32_t color = !Enabled(it) ? kGrayText : (hot ? kHighlightText : kText);
      if (it.flags & MF_CHECKED) DrawCheck(dc, RECT{r.left, r.top, l.labelX, r.bottom}, color);
      ThemeLabel(dc, RECT{l.labelX, r.top, r.right, r.bottom}, it.text, color, 0);
      Label lab = LabelOf(it.text);
      if (!lab.accel.empty()) ThemeText(dc, RECT{l.accelX, r.top, r.right, r.bottom}, lab.accel, color, 0);
      if (it.flags & MF_POPUP) DrawArrow(dc, r, color);
    }
  }
  EndPaint(hwnd, &ps);
  return 0;
}

void RegisterPopupClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &PopupProc;
  wc.lpszClassName = kPopupClass;
  RegisterClassA(&wc);
  done = true;
}

// The window keeps its outer size while its bar's height changes: the client area below
// the bar changes, and the window hears of it as of any other new client size.
void ClientFollowsBar(HWND hwnd, LPARAM size) {
  SendMessageA(hwnd, WM_SIZE, 0, size);
  ReportWindowChanged(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void RepaintBar(HWND top) {
  RECT c{};
  GetClientRect(top, &c);
  if (HDC dc = MenuBarDC(top)) {
    PaintMenuBar(top, dc, c.right);
    MarkPainted(top);
    FlushSurfaces();
  }
}

void SetBarHot(Loop& loop, int sel) {
  loop.barSel = sel;
  {
    Guard g(Lock());
    M().barHot[loop.bar] = sel;
  }
  RepaintBar(loop.bar);
}

void RepaintLevel(const Level& level) {
  InvalidateRect(level.window, nullptr, FALSE);
  UiRedrawNow(level.window);
}

void CloseLevels(Loop& loop, size_t keep) {
  while (loop.levels.size() > keep) {
    // The window goes before the level its painting reads.
    HWND w = loop.levels.back()->window;
    if (IsWindow(w)) DestroyWindow(w);
    {
      Guard g(Lock());
      M().shown.erase(loop.levels.back()->menu);
    }
    loop.levels.pop_back();
  }
}

std::vector<MenuItem> ItemsOf(HMENU menu) {
  Guard g(Lock());
  Menu* m = FindMenu(menu);
  return m ? m->items : std::vector<MenuItem>{};
}

// Opens a popup with its top-left corner at the screen point (moved to stay on the
// desktop; `alt` is the x to use when it does not fit to the right).
void OpenLevel(Loop& loop, HMENU menu, POINT at, int alt, int index) {
  if (loop.notify) {
    SendMessageA(loop.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(index), 0));
  }
  auto level = std::make_unique<Level>();
  level->menu = menu;
  level->layout = LayoutPopup(menu);
  int dw = GetSystemMetrics(SM_CXSCREEN), dh = GetSystemMetrics(SM_CYSCREEN);
  int w = level->layout.width, h = level->layout.height;
  if (at.x + w > dw) at.x = std::max(0, std::min(alt, dw) - w);
  if (at.y + h > dh) at.y = std::max(0, dh - h);
  level->screen = RECT{at.x, at.y, at.x + w, at.y + h};
  RegisterPopupClass();
  HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kPopupClass, "", WS_POPUP, at.x, at.y, w, h,
                               loop.owner, nullptr, nullptr, nullptr);
  level->window = popup;
  {
    Guard g(Lock());
    std::vector<RECT>& items = M().shown[menu];
    items = level->layout.items;
    for (RECT& r : items) OffsetRect(&r, at.x, at.y);
  }
  SetWindowLongPtrA(popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(level.get()));
  loop.levels.push_back(std::move(level));
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  UiRedrawNow(popup);
}

// The keyboard opened the popup: its first item that may be selected is.
void SelectFirst(Level& l) {
  std::vector<MenuItem> items = ItemsOf(l.menu);
  for (size_t i = 0; i < items.size(); ++i) {
    if (Selectable(items[i])) {
      l.sel = static_cast<int>(i);
      break;
    }
  }
  RepaintLevel(l);
}

// The bar's dropdown of item `sel` (or only its highlight when it has none).
void OpenBarItem(Loop& loop, int sel, bool selectFirst) {
  CloseLevels(loop, 0);
  SetBarHot(loop, sel);
  std::vector<MenuItem> items = ItemsOf(loop.barMenu);
  if (sel < 0 || sel >= static_cast<int>(items.size()) || !(items[static_cast<size_t>(sel)].flags & MF_POPUP)) return;
  // The dropdown opens below the row of its item.
  RECT r = BarRectsOnScreen(loop.bar, loop.barMenu)[static_cast<size_t>(sel)];
  POINT below{r.left, r.top + GetSystemMetrics(SM_CYMENU)};
  OpenLevel(loop, items[static_cast<size_t>(sel)].sub, below, r.right, sel);
  if (selectFirst) SelectFirst(*loop.levels.back());
}

// Opens the submenu of the selected item of the deepest level.
void OpenSubmenu(Loop& loop, bool selectFirst) {
  Level& l = *loop.levels.back();
  std::vector<MenuItem> items = ItemsOf(l.menu);
  if (l.sel < 0 || l.sel >= static_cast<int>(items.size())) return;
  const MenuItem& it = items[static_cast<size_t>(l.sel)];
  if (!(it.flags & MF_POPUP) || !Enabled(it)) return;
  RECT r = l.layout.items[static_cast<size_t>(l.sel)];
  POINT at{l.screen.left + r.right - Px(2), l.screen.top + r.top - Border()};
  OpenLevel(loop, it.sub, at, l.screen.left + Px(2), l.sel);
  if (selectFirst) SelectFirst(*loop.levels.back());
}

void Choose(Loop& loop, const MenuItem& it) {
  if (!Enabled(it) || (it.flags & (MF_POPUP | MF_SEPARATOR))) return;
  loop.chosen = it.id;
  loop.done = true;
}

void Select(Level& l, int sel) {
  if (l.sel == sel) return;
  l.sel = sel;
  RepaintLevel(l);
}

void MoveSelection(Level& l, int step) {
  std::vector<MenuItem> items = ItemsOf(l.menu);
  auto n = static_cast<int>(items.size());
  if (n == 0) return;
  int i = l.sel;
  for (int tries = 0; tries < n; ++tries) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (Selectable(items[static_cast<size_t>(i)])) break;
  }
  Select(l, i);
}

void Cancel(Loop& loop) {
  loop.chosen = 0;
  loop.done = true;
}

// The selected item of the deepest popup: its submenu opens, or it is chosen.
void Activate(Loop& loop) {
  Level& l = *loop.levels.back();
  std::vector<MenuItem> items = ItemsOf(l.menu);
  if (l.sel < 0 || l.sel >= static_cast<int>(items.size())) return;
  const MenuItem& it = items[static_cast<size_t>(l.sel)];
  if (it.flags & MF_POPUP) {
    OpenSubmenu(loop, true);
  } else {
    Choose(loop, it);
  }
}

// The next or previous item of the bar: its dropdown opens when one was open.
void StepBar(Loop& loop, int step) {
  auto count = loop.bar ? static_cast<int>(ItemsOf(loop.barMenu).size()) : 0;
  if (count == 0) return;
  int next = ((loop.barSel + step) % count + count) % count;
  if (!loop.levels.empty()) {
    OpenBarItem(loop, next, true);
  } else {
    SetBarHot(loop, next);
  }
}

void HandleKey(Loop& loop, int vk) {
  bool inPopup = !loop.levels.empty();
  switch (vk) {
    case VK_MENU:
    case VK_F10:
      if (loop.bar) Cancel(loop);
      return;
    case VK_ESCAPE:
      if (!inPopup) {
        Cancel(loop);
      } else if (loop.levels.size() == 1 && !loop.bar) {
        Cancel(loop);
      } else {
        CloseLevels(loop, loop.levels.size() - 1);
      }
      return;
    case VK_UP:
    case VK_DOWN:
      if (inPopup) {
        MoveSelection(*loop.levels.back(), vk == VK_DOWN ? 1 : -1);
      } else if (loop.bar && loop.barSel >= 0) {
        OpenBarItem(loop, loop.barSel, true);
      }
      return;
    case VK_RIGHT:
      if (inPopup) {
        Level& l = *loop.levels.back();
        std::vector<MenuItem> items = ItemsOf(l.menu);
        if (l.sel >= 0 && (items[static_cast<size_t>(l.sel)].flags & MF_POPUP)) {
          OpenSubmenu(loop, true);
          return;
        }
      }
      if (loop.levels.size() <= 1) StepBar(loop, 1);
      return;
    case VK_LEFT:
      if (loop.levels.size() > 1) {
        CloseLevels(loop, loop.levels.size() - 1);
        return;
      }
      StepBar(loop, -1);
      return;
    case VK_RETURN:
      if (inPopup) {
        Activate(loop);
      } else if (loop.bar && loop.barSel >= 0) {
        OpenBarItem(loop, loop.barSel, true);
      }
      return;
    default:
      break;
  }
  // A mnemonic: the next item that has it; a single one is chosen (or opened) at once.
  if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return;
  auto key = static_cast<char>(vk);
  if (!inPopup) {
    int sel = loop.bar ? BarItemWithMnemonic(loop.barMenu, key) : -1;
    if (sel >= 0) OpenBarItem(loop, sel, true);
    return;
  }
  Level& l = *loop.levels.back();
  std::vector<MenuItem> items = ItemsOf(l.menu);
  std::vector<int> matches;
  for (size_t i = 0; i < items.size(); ++i) {
    if (Selectable(items[i]) && LabelOf(items[i].text).mnemonic == key) matches.push_back(static_cast<int>(i));
  }
  if (matches.empty()) return;
  if (matches.size() > 1) {
    auto next = std::upper_bound(matches.begin(), matches.end(), l.sel);
    Select(l, next == matches.end() ? matches.front() : *next);
    return;
  }
  Select(l, matches.front());
  Activate(loop);
}

// Where a screen point lies: a level and its item, or the bar and its item.
struct Hit {
  int level = -1;  // -1: not in a popup
  int item = -1;
  int barItem = -1;
};

Hit HitTest(const Loop& loop, POINT p) {
  Hit h;
  for (int i = static_cast<int>(loop.levels.size()) - 1; i >= 0; --i) {
    const Level& l = *loop.levels[static_cast<size_t>(i)];
    if (!PtInRect(&l.screen, p)) continue;
    h.level = i;
    POINT local{p.x - l.screen.left, p.y - l.screen.top};
    for (size_t k = 0; k < l.layout.items.size(); ++k) {
      if (PtInRect(&l.layout.items[k], local)) h.item = static_cast<int>(k);
    }
    return h;
  }
  if (loop.bar) {
    std::vector<RECT> rects = BarRectsOnScreen(loop.bar, loop.barMenu);
    for (size_t k = 0; k < rects.size(); ++k) {
      if (PtInRect(&rects[k], p)) h.barItem = static_cast<int>(k);
    }
  }
  return h;
}

// The button a press or a release is of: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON; 0 for none.
int ButtonOf(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
      return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
      return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

bool IsButtonUp(UINT m) {
  return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP;
}

// A press that closes the menu: the click is the menu's, its release too (see RunLoop).
// No window reads its button held either: a window that reads the buttons as its messages
// come would take the press and the release it never heard for a click of its own.
void CloseByPress(Loop& loop, UINT m) {
  loop.closingButton = ButtonOf(m);
  {
    Guard g(Lock());
    InputOf(GetCurrentThreadId()).keys[loop.closingButton] &= static_cast<BYTE>(~0x80);
  }
  Cancel(loop);
}

void HandleMouse(Loop& loop, const MSG& msg) {
  Hit h = HitTest(loop, msg.pt);
  UINT m = msg.message;
  bool move = m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;
  bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN ||
              m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDOWN;
  bool up =
      m == WM_LBUTTONUP || m == WM_NCLBUTTONUP || ((m == WM_RBUTTONUP || m == WM_NCRBUTTONUP) && loop.rightButton);
  if (h.level >= 0) {
    Level& l = *loop.levels[static_cast<size_t>(h.level)];
    if (move) {
      // Deeper levels close unless the pointer is on the item whose submenu they are.
      bool onOpenParent = static_cast<size_t>(h.level) + 1 < loop.levels.size() && l.sel == h.item;
      if (!onOpenParent) CloseLevels(loop, static_cast<size_t>(h.level) + 1);
      Select(l, h.item);
      std::vector<MenuItem> items = ItemsOf(l.menu);
      if (!onOpenParent && h.item >= 0 && (items[static_cast<size_t>(h.item)].flags & MF_POPUP)) {
        OpenSubmenu(loop, false);
      }
    } else if (up && h.item >= 0) {
      std::vector<MenuItem> items = ItemsOf(l.menu);
      Choose(loop, items[static_cast<size_t>(h.item)]);
    }
    return;
  }
  if (h.barItem >= 0) {
    if (move && !loop.levels.empty() && h.barItem != loop.barSel) OpenBarItem(loop, h.barItem, false);
    if (down) {
      if (h.barItem == loop.barSel && !loop.levels.empty()) {
        CloseByPress(loop, m);
      } else {
        OpenBarItem(loop, h.barItem, false);
      }
    }
    return;
  }
  // A press anywhere else closes the menu.
  if (down) CloseByPress(loop, m);
}

bool IsMouse(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_MOUSEWHEEL) || (m >= WM_NCMOUSEMOVE && m <= 0x00A9);
}

// The menus the thread runs, one within another (a popup tracked from a menu's command).
thread_local int t_menuLoops = 0;

// The press that closed the menu was its own: the moves while that button is held and its
// release are the menu's too, so that the window under the pointer hears nothing of the
// click (its release alone would paint or place there). The menu has gone from the screen
// meanwhile; other messages are dispatched. The wait ends at the release, or where the
// button went up with no message (let go where no window of ours is, or nobody gives more
// input).
void TakeTheClosingClick(Loop& loop) {
  while (loop.closingButton) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!HostPumpInstalled() || GetAsyncKeyState(loop.closingButton) >= 0) return;
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (IsMouse(msg.message)) {
      if (IsButtonUp(msg.message) && ButtonOf(msg.message) == loop.closingButton) return;
    } else if (!(msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) && msg.message != WM_IME_COMPOSITION) {
      // Keys pressed while the button is held are dropped with it, as the menu's keys are.
      DispatchMessageA(&msg);
    }
  }
}

// Runs the menu modally on the calling thread: `start` shows its first state, then the
// thread's input drives it until an item is chosen or the menu is dismissed.
template <typename Start>
UINT RunLoop(Loop& loop, Start start) {
  struct Running {
    Running() { ++t_menuLoops; }
    ~Running() { --t_menuLoops; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  } running;
  if (GetCapture()) ReleaseCapture();
  if (loop.notify) {
    SendMessageA(loop.owner, WM_ENTERMENULOOP, loop.bar ? FALSE : TRUE, 0);
    SendMessageA(loop.owner, WM_INITMENU, reinterpret_cast<WPARAM>(loop.bar ? loop.barMenu : nullptr), 0);
  }
  start();
  while (!loop.done) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Without a host nobody gives more input: the menu closes as if dismissed.
      if (!HostPumpInstalled()) {
        Cancel(loop);
        break;
      }
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      Cancel(loop);
      break;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      HandleKey(loop, static_cast<int>(msg.wParam & 0xFF));
    } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_CHAR ||
               msg.message == WM_SYSCHAR || msg.message == WM_IME_COMPOSITION) {
      // Releases and typed text belong to the menu while it is open.
    } else if (IsMouse(msg.message)) {
      HandleMouse(loop, msg);
    } else {
      DispatchMessageA(&msg);
    }
    if (!IsWindow(loop.owner)) Cancel(loop);
  }
  CloseLevels(loop, 0);
  if (loop.bar && IsWindow(loop.bar)) {
    {
      Guard g(Lock());
      M().barHot.erase(loop.bar);
    }
    RepaintBar(loop.bar);
  }
  TakeTheClosingClick(loop);
  if (loop.notify && IsWindow(loop.owner)) SendMessageA(loop.owner, WM_EXITMENULOOP, loop.bar ? FALSE : TRUE, 0);
  return loop.chosen;
}

// The top-level window whose bar a key or click of `hwnd` drives, null when none.
HWND BarWindowOf(HWND hwnd) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) root = hwnd;
  HMENU bar = GetMenu(root);
  if (!bar || !IsMenu(bar) || !IsWindowEnabled(root)) return nullptr;
  return root;
}

// Tracks the window's bar from item `sel`: its dropdown open (with its first item
// selected when the keyboard opened it), or only highlighted.
void TrackBar(HWND top, int sel, bool open, bool keyboard) {
  Loop loop;
  loop.owner = top;
  loop.bar = top;
  loop.barMenu = GetMenu(top);
  UINT chosen = RunLoop(loop, [&] {
    if (open) {
      OpenBarItem(loop, sel, keyboard);
    } else {
      SetBarHot(loop, sel);
    }
  });
  if (chosen && IsWindow(top)) PostMessageA(top, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
}

struct KeyMenuState {
  bool altAlone = false;  // Alt went down and no other key since
};
thread_local KeyMenuState t_keys;

int BarItemWithMnemonic(HMENU bar, char key) {
  std::vector<MenuItem> items = ItemsOf(bar);
  for (size_t i = 0; i < items.size(); ++i) {
    if (LabelOf(items[i].text).mnemonic == key) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// ---- the layer's part ----

namespace ui {

char MnemonicOf(const std::string& label) { return LabelOf(label).mnemonic; }

int BarHeight(HMENU bar, int width) { return LayoutBar(bar, width).rows * GetSystemMetrics(SM_CYMENU); }

int MenuBarHeight(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w ? MenuBandOf(*w) : 0;
}

void PaintMenuBar(HWND top, HDC dc, int width) {
  HMENU bar = GetMenu(top);
  int height = MenuBarHeight(top);
  ThemeFill(dc, RECT{0, 0, width, height}, kFace);
  ThemeFill(dc, RECT{0, height - Px(1), width, height}, kBorder);
  std::vector<MenuItem> items = ItemsOf(bar);
  std::vector<RECT> rects = LayoutBar(bar, width).items;
  int hot = -1;
  {
    Guard g(Lock());
    auto it = M().barHot.find(top);
    if (it != M().barHot.end()) hot = it->second;
  }
  for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    bool isHot = static_cast<int>(i) == hot;
    if (isHot) ThemeFill(dc, rects[i], kAccent);
    std::uint32_t color = !Enabled(items[i]) ? kGrayText : (isHot ? kHighlightText : kText);
    ThemeLabel(dc, rects[i], items[i].text, color, 1);
  }
}

bool MenuDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto vk = static_cast<int>(wParam & 0xFF);
  switch (message) {
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN: {
      bool altAlone = vk == VK_MENU && !(lParam & (LPARAM{1} << 30));
      bool wasAlone = t_keys.altAlone;
      t_keys.altAlone = altAlone || (vk == VK_MENU && wasAlone);
      if (vk == VK_F10 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        HWND top = BarWindowOf(hwnd);
        if (!top) return false;
        TrackBar(top, 0, false, true);
        return true;
      }
      if (message != WM_SYSKEYDOWN || vk == VK_MENU) return false;
      // Alt and a letter: the bar's item with that mnemonic opens.
      if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return false;
      HWND top = BarWindowOf(hwnd);
      if (!top) return false;
      int sel = BarItemWithMnemonic(GetMenu(top), static_cast<char>(vk));
      if (sel < 0) {
        MessageBeep(0);
        return true;
      }
      TrackBar(top, sel, true, true);
      return true;
    }
    case WM_SYSKEYUP:
    case WM_KEYUP: {
      if (vk != VK_MENU) {
        t_keys.altAlone = false;
        return false;
      }
      bool alone = t_keys.altAlone;
      t_keys.altAlone = false;
      HWND top = alone ? BarWindowOf(hwnd) : nullptr;
      if (!top) return false;
      TrackBar(top, 0, false, true);
      return true;
    }
    case WM_NCLBUTTONDOWN: {
      if (wParam != HTMENU) return false;
      HWND top = BarWindowOf(hwnd);
      if (!top) return false;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      std::vector<RECT> rects = BarRectsOnScreen(top, GetMenu(top));
      for (size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], p)) {
          TrackBar(top, static_cast<int>(i), true, false);
          break;
        }
      }
      return true;
    }
    case WM_SYSCOMMAND: {
      if ((wParam & 0xFFF0) != SC_KEYMENU) return false;
      HWND top = BarWindowOf(hwnd);
      if (!top) return true;
      int sel =
          lParam ? BarItemWithMnemonic(GetMenu(top), static_cast<char>(std::toupper(static_cast<int>(lParam)))) : -1;
      if (sel >= 0) {
        TrackBar(top, sel, true, true);
      } else {
        TrackBar(top, 0, false, true);
      }
      return true;
    }
    default:
      return false;
  }
}

void ForgetWindowMenu(HWND hwnd, HMENU menu) {
  {
    Guard g(Lock());
    M().barHot.erase(hwnd);
  }
  if (menu && IsMenu(menu)) DestroyMenu(menu);
}

}  // namespace ui

// ---- the interface ----

HMENU CreateMenu() { return NewMenu(true); }
HMENU CreatePopupMenu() { return NewMenu(false); }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  Guard g(Lock());
  Menu* m = FindMenu(menu);
  if (!m) {
    SetLastError(1401);  // ERROR_INVALID_MENU_HANDLE
    return FALSE;
  }
  MenuItem it;
  it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_POPUP) {
    it.sub = reinterpret_cast<HMENU>(id);
    if (!FindMenu(it.sub)) {
      SetLastError(1401);
      return FALSE;
    }
  } else {
    it.id = static_cast<UINT>(id);
  }
  if (text && !(flags & MF_SEPARATOR)) it.text = text;
  m->items.push_back(std::move(it));
  m->widths.clear();
  return TRUE;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
  const UiMenuTemplate* t = UiFindMenuTemplate(instance, name);
  if (!t) {
    SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
    return nullptr;
  }
  HMENU bar = CreateMenu();
  std::vector<HMENU> stack{bar};
  for (WORD i = 0; i < t->itemCount && !stack.empty(); ++i) {
    const UiMenuItemTemplate& it = t->items[i];
    HMENU into = stack.back();
    UINT flags = it.flags & (MF_GRAYED | MF_CHECKED | MF_SEPARATOR);
    if (it.flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      AppendMenuA(into, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), it.text);
      if (it.flags & UI_MENU_END) stack.pop_back();
      stack.push_back(sub);
      continue;
    }
    AppendMenuA(into, flags, it.id, it.text);
    if (it.flags & UI_MENU_END) stack.pop_back();
  }
  return bar;
}

BOOL DestroyMenu(HMENU menu) {
  std::vector<HMENU> subs;
  {
    Guard g(Lock());
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    for (const MenuItem& it : m->items) {
      if (it.flags & MF_POPUP) subs.push_back(it.sub);
    }
    M().menus.erase(menu);
  }
  for (HMENU sub : subs) DestroyMenu(sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  Guard g(Lock());
  return FindMenu(menu) ? TRUE : FALSE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  LPARAM size;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (menu && !FindMenu(menu)) {
      SetLastError(1401);
      return FALSE;
    }
    if (w->menu == menu) return TRUE;
    w->menu = menu;
    M().barHot.erase(hwnd);
    size = SizeParam(*w);
  }
  ClientFollowsBar(hwnd, size);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Guard g(Lock());
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

int GetMenuItemCount(HMENU menu) {
  Guard g(Lock());
  Menu* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Guard g(Lock());
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return 0xFFFFFFFFu;
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) ? 0xFFFFFFFFu : it.id;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Guard g(Lock());
  MenuItem* it = FindItem(menu, item, enable);
  if (!it) return 0xFFFFFFFFu;
  UINT before = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return before;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  Guard g(Lock());
  MenuItem* it = FindItem(menu, item, check);
  if (!it) return 0xFFFFFFFFu;
  DWORD before = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Guard g(Lock());
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return 0xFFFFFFFFu;
  if (it->flags & MF_POPUP) {
    Menu* sub = FindMenu(it->sub);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    return (count << 8) | (it->flags & 0xFF);
  }
  return it->flags;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  Guard g(Lock());
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return 0;
  auto n = static_cast<int>(it->text.size());
  if (!buffer || size <= 0) return n;
  n = std::min(n, size - 1);
  std::memcpy(buffer, it->text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!GetMenu(hwnd)) return FALSE;
  // The changed items may take more or fewer rows than the window's client size counted.
  std::optional<LPARAM> size;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (w && w->sizedBand != MenuBandOf(*w)) size = SizeParam(*w);
  }
  if (size) ClientFollowsBar(hwnd, *size);
  RepaintBar(hwnd);
  return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect) {
  if (!rect) return FALSE;
  if (hwnd && GetMenu(hwnd) == menu) {
    std::vector<RECT> rects = BarRectsOnScreen(hwnd, menu);
    if (position >= rects.size()) return FALSE;
    *rect = rects[position];
    return TRUE;
  }
  Guard g(Lock());
  auto it = M().shown.find(menu);
  if (it == M().shown.end() || position >= it->second.size()) return FALSE;
  *rect = it->second[position];
  return TRUE;
}

int UiMenuItemHeight() { return std::max(Px(22), ThemeLineHeight() + Px(6)); }

bool UiTracksMenu() { return t_menuLoops > 0; }

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) {
    SetLastError(!IsWindow(owner) ? ERROR_INVALID_WINDOW_HANDLE : 1401);
    return FALSE;
  }
  Loop loop;
  loop.owner = owner;
  loop.rightButton = (flags & TPM_RIGHTBUTTON) != 0;
  loop.notify = !(flags & TPM_NONOTIFY);
  UINT chosen = 0;
  if (RunModalMenuScript(menu, owner, chosen)) {
    // A test's script answered in the user's place; only an item that may be chosen counts.
    Guard g(Lock());
    MenuItem* it = chosen ? FindItem(menu, chosen, MF_BYCOMMAND) : nullptr;
    if (!it || !Enabled(*it)) chosen = 0;
  } else {
    chosen = RunLoop(loop, [&] { OpenLevel(loop, menu, POINT{x, y}, x, 0); });
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && IsWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return chosen ? TRUE : FALSE;
}

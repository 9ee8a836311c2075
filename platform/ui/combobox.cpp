// The combo box (class "ComboBox") as a drop-down list. Its list drops below it as a
// pop-up window of its own (class "ComboLBox"), which may reach past the dialog; the list
// holds the mouse while it is down: a row clicked (or the button let go over one) is
// picked, a click anywhere else closes it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

constexpr char kListClass[] = "ComboLBox";
// At most this many rows show at once; the list scrolls for more.
constexpr int kMostRows = 30;

struct ComboData : ControlData {
  std::vector<ListItem> items;
  int cur = -1;
  HWND list = nullptr;  // the dropped list, null while it is up
};

struct ComboListData : ControlData {
  HWND combo = nullptr;
  int top = 0;            // the first row shown
  int rows = 0;           // how many rows show
  int hot = -1;           // the row under the mouse
  bool dragging = false;  // the scroll bar's thumb follows the mouse
  int grab = 0;           // where along the thumb it was taken
};

// The dropped list's scroll bar, inside its frame at its right, while it holds more rows
// than it shows (under Lock()): its place in the list's client area and its state.
struct ComboBar {
  bool shown = false;
  RECT place{};
  ScrollState state;
};

ComboBar ComboBarOf(HWND list, const ComboListData& l, int count) {
  ComboBar b;
  b.shown = count > l.rows;
  if (!b.shown) return b;
  const SIZE c = ClientOf(list);
  const int width = std::min(ListBarWidth(), static_cast<int>(c.cx) - 2);
  b.place = RECT{static_cast<int>(c.cx) - 1 - width, 1, static_cast<int>(c.cx) - 1, static_cast<int>(c.cy) - 1};
  b.state.max = count - 1;
  b.state.page = l.rows;
  b.state.pos = l.top;
  return b;
}

void ComboSyncText(HWND hwnd, ComboData& d) {
  if (Window* w = Find(hwnd)) w->text = d.cur >= 0 ? d.items[static_cast<size_t>(d.cur)].text : std::string();
}

// The height of the box's field; the dropped list lies below it.
int ComboFieldHeight() { return ThemeLineHeight() + 6; }
// The arrow's square at the field's right end, as wide as a field is high whatever the
// box's own height; the text starts a little in from the left.
int ComboArrowWidth() { return ComboFieldHeight(); }
int ComboTextLeft() { return 4; }

// The text as it fits in `room` pixels: whole, or cut at a character with "…" after it.
std::string FittedText(const std::string& text, int room) {
  if (ThemeTextWidth(text) <= room) return text;
  const std::string more = "…";
  std::string cut = text;
  while (!cut.empty() && ThemeTextWidth(cut + more) > room) {
    size_t last = 0;  // the start of the last character
    for (size_t i = 0; i < cut.size(); i += IsDBCSLeadByte(static_cast<BYTE>(cut[i])) ? 2 : 1) last = i;
    cut.resize(last);
  }
  return cut + more;
}

// The list shows the current row: it scrolls to it when it lies outside.
void ShowCurrentRow(HWND combo) {
  HWND list = nullptr;
  {
    Guard g(Lock());
    auto* d = DataOf<ComboData>(combo);
    auto* l = d && d->list ? DataOf<ComboListData>(d->list) : nullptr;
    if (!l) return;
    list = d->list;
    if (d->cur >= 0 && d->cur < l->top) l->top = d->cur;
    if (d->cur >= l->top + l->rows) l->top = d->cur - l->rows + 1;
    l->hot = -1;
  }
  InvalidateRect(list, nullptr, FALSE);
}

void ComboDrop(HWND hwnd, bool drop) {
  HWND list = nullptr;
  int count = 0, cur = -1;
  {
    Guard g(Lock());
    auto* d = DataOf<ComboData>(hwnd);
    if (!d || (d->list != nullptr) == drop) return;
    list = d->list;
    d->list = nullptr;
    count = static_cast<int>(d->items.size());
    cur = d->cur;
  }
  if (!drop) {
    if (GetCapture() == list) ReleaseCapture();
    DestroyWindow(list);
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_CLOSEUP);
    return;
  }
  Notify(hwnd, CBN_DROPDOWN);
  // Below the field, as wide as the box, as many rows as fit on the screen up to the most
  // (above the box when there is more room there).
  RECT box{};
  GetWindowRect(hwnd, &box);
  const int field = std::min<int>(ComboFieldHeight(), box.bottom - box.top);
  const int row = ListRowHeight(), screen = GetSystemMetrics(SM_CYSCREEN);
  const int below = screen - (box.top + field), above = box.top;
  const int rows = std::clamp(std::min(count, (std::max(below, above) - 2) / row), 1, kMostRows);
  const int height = rows * row + 2;
  const int y = height <= below || below >= above ? box.top + field : box.top - height;
  list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kListClass, "", WS_POPUP, box.left, y, box.right - box.left,
                         height, GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, nullptr);
  if (!list) return;
  {
    Guard g(Lock());
    auto* d = DataOf<ComboData>(hwnd);
    auto* l = DataOf<ComboListData>(list);
    if (!d || !l) {
      DestroyWindow(list);
      return;
    }
    d->list = list;
    l->combo = hwnd;
    l->rows = rows;
    l->top = std::clamp(cur, 0, std::max(0, count - rows));
  }
  ShowWindow(list, SW_SHOWNOACTIVATE);
  SetCapture(list);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void ComboUserSelect(HWND hwnd, int index) {
  {
    Guard g(Lock());
    auto* d = DataOf<ComboData>(hwnd);
    if (!d || index < 0 || index >= static_cast<int>(d->items.size()) || index == d->cur) return;
    d->cur = index;
    ComboSyncText(hwnd, *d);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  ShowCurrentRow(hwnd);
  Notify(hwnd, CBN_SELCHANGE);
}

// The row of the dropped list under a point of its client area; -1 outside the rows.
int ListRowAt(HWND list, POINT p, HWND* combo) {
  SIZE size = ClientOf(list);
  Guard g(Lock());
  auto* l = DataOf<ComboListData>(list);
  if (!l) return -1;
  *combo = l->combo;
  auto* d = DataOf<ComboData>(l->combo);
  if (!d || p.x < 0 || p.x >= size.cx || p.y < 1 || p.y >= size.cy - 1) return -1;
  const ComboBar bar = ComboBarOf(list, *l, static_cast<int>(d->items.size()));
  if (bar.shown && p.x >= bar.place.left) return -1;
  const int index = l->top + (p.y - 1) / ListRowHeight();
  return index < static_cast<int>(d->items.size()) ? index : -1;
}

// A press on the dropped list's scroll bar, and the mouse moved or let go while its thumb
// is taken: the rows scroll as the bar says. False where the bar has no part in it.
bool ComboBarMouse(HWND list, UINT message, POINT at) {
  {
    Guard g(Lock());
    auto* l = DataOf<ComboListData>(list);
    auto* d = l ? DataOf<ComboData>(l->combo) : nullptr;
    if (!d) return false;
    const int count = static_cast<int>(d->items.size());
    const ComboBar bar = ComboBarOf(list, *l, count);
    const int length = bar.place.bottom - bar.place.top, thick = bar.place.right - bar.place.left;
    const int along = at.y - bar.place.top, last = std::max(0, count - l->rows);
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
      if (!l->dragging) return false;
      l->top = std::clamp(BarDraggedPos(length, thick, bar.state, along, l->grab), 0, last);
      l->dragging = message == WM_MOUSEMOVE;
    } else {
      if (!bar.shown || at.x < bar.place.left || at.x >= bar.place.right || along < 0 || along >= length) return false;
      const int code = BarPress(length, thick, bar.state, along, &l->grab);
      l->dragging = code == SB_THUMBTRACK;
      if (!l->dragging) l->top = ScrolledTop(l->top, code, l->rows, count, l->top);
      l->top = std::clamp(l->top, 0, last);
    }
  }
  InvalidateRect(list, nullptr, FALSE);
  return true;
}

}  // namespace

LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_NCCREATE:
      Attach<ComboListData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_MOUSEMOVE: {
      if (ComboBarMouse(hwnd, message, at)) return 0;
      HWND combo = nullptr;
      const int index = ListRowAt(hwnd, at, &combo);
      {
        Guard g(Lock());
        auto* l = DataOf<ComboListData>(hwnd);
        if (!l || l->hot == index || index < 0) return 0;
        l->hot = index;
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: {
      if (ComboBarMouse(hwnd, message, at)) return 0;
      HWND combo = nullptr;
      const int index = ListRowAt(hwnd, at, &combo);
      if (!combo) return 0;
      if (index >= 0) {
        // A row: picked, and the list closes (also when the button that dropped the list
        // is let go over a row).
        ComboDrop(combo, false);
        ComboUserSelect(combo, index);
        return 0;
      }
      // The button let go outside the rows (over the box that dropped the list) keeps the
      // list down; a press anywhere but on a row closes it.
      if (message != WM_LBUTTONUP) ComboDrop(combo, false);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
      {
        Guard g(Lock());
        auto* l = DataOf<ComboListData>(hwnd);
        auto* d = l ? DataOf<ComboData>(l->combo) : nullptr;
        if (!d) return 0;
        l->top = std::clamp(l->top - notches, 0, std::max(0, static_cast<int>(d->items.size()) - l->rows));
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_CAPTURECHANGED: {
      // Another window took the mouse: the list goes.
      HWND combo = nullptr;
      {
        Guard g(Lock());
        auto* l = DataOf<ComboListData>(hwnd);
        combo = l ? l->combo : nullptr;
      }
      if (combo) ComboDrop(combo, false);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void PaintComboList(HWND hwnd, HDC dc, const Window&, RECT c, bool, bool) {
  ThemeFill(dc, c, kWindowBg);
  ThemeFrame(dc, c, kBorder, 1);
  auto* l = DataOf<ComboListData>(hwnd);
  auto* d = l ? DataOf<ComboData>(l->combo) : nullptr;
  if (!d) return;
  const ComboBar bar = ComboBarOf(hwnd, *l, static_cast<int>(d->items.size()));
  // Rows stop short of the scroll bar while it shows.
  if (bar.shown) c.right = bar.place.left - 1;
  PaintRows(dc, c, d->items, l->top, l->hot >= 0 ? l->hot : d->cur, false, true, false, -1);
  if (bar.shown) PaintBarIn(dc, bar.place, bar.state);
}

namespace {

// The items: added, inserted, deleted, counted, selected, read, and their data.
LRESULT ComboItemsMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD style = StyleOf(hwnd);
  auto index = static_cast<int>(static_cast<LONG>(wParam));
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d) return CB_ERR;
      auto count = static_cast<int>(d->items.size());
      std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      int at = message == CB_ADDSTRING ? ((style & CBS_SORT) ? SortedIndex(d->items, text) : count) : index;
      if (at > count) return CB_ERR;
      if (at < 0) at = count;
      d->items.insert(d->items.begin() + at, ListItem{text, 0, false});
      if (d->cur >= at) ++d->cur;
      return at;
    }
    case CB_DELETESTRING: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d || index < 0 || index >= static_cast<int>(d->items.size())) return CB_ERR;
      d->items.erase(d->items.begin() + index);
      if (d->cur == index) {
        d->cur = -1;
      } else if (d->cur > index) {
        --d->cur;
      }
      ComboSyncText(hwnd, *d);
      return static_cast<LRESULT>(d->items.size());
    }
    case CB_RESETCONTENT: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d) return CB_ERR;
      d->items.clear();
      d->cur = -1;
      ComboSyncText(hwnd, *d);
      return CB_OKAY;
    }
    case CB_GETCOUNT: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return d ? static_cast<LRESULT>(d->items.size()) : CB_ERR;
    }
    case CB_SETCURSEL: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d) return CB_ERR;
      bool ok = index >= 0 && index < static_cast<int>(d->items.size());
      d->cur = ok ? index : -1;
      ComboSyncText(hwnd, *d);
      InvalidateRect(hwnd, nullptr, FALSE);
      return ok ? index : CB_ERR;
    }
    case CB_GETCURSEL: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return d ? d->cur : CB_ERR;
    }
    default: {  // CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_SETITEMDATA, CB_GETITEMDATA
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      if (!d || index < 0 || index >= static_cast<int>(d->items.size())) return CB_ERR;
      ListItem& item = d->items[static_cast<size_t>(index)];
      if (message == CB_GETLBTEXT) return CopyText(item.text, lParam);
      if (message == CB_GETLBTEXTLEN) return static_cast<LRESULT>(item.text.size());
      if (message == CB_GETITEMDATA) return item.data;
      item.data = lParam;
      return CB_OKAY;
    }
  }
}

// WM_KEYDOWN: F4 drops the list or closes it, Enter and Esc close it; the arrows, pages,
// Home and End select an item.
LRESULT ComboKey(HWND hwnd, WPARAM wParam) {
  int cur, count;
  bool dropped;
  {
    Guard g(Lock());
    auto* d = DataOf<ComboData>(hwnd);
    if (!d) return 0;
    cur = d->cur;
    count = static_cast<int>(d->items.size());
    dropped = d->list != nullptr;
  }
  switch (static_cast<int>(wParam)) {
    case VK_F4:
      ComboDrop(hwnd, !dropped);
      return 0;
    case VK_RETURN:
    case VK_ESCAPE:
      ComboDrop(hwnd, false);
      return 0;
    case VK_UP:
    case VK_LEFT:
      if (count) ComboUserSelect(hwnd, std::max(cur - 1, 0));
      return 0;
    case VK_DOWN:
    case VK_RIGHT:
      if (count) ComboUserSelect(hwnd, std::min(cur + 1, count - 1));
      return 0;
    case VK_HOME:
    case VK_PRIOR:
      if (count) ComboUserSelect(hwnd, 0);
      return 0;
    case VK_END:
    case VK_NEXT:
      if (count) ComboUserSelect(hwnd, count - 1);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD style = StyleOf(hwnd);
  switch (message) {
    case WM_NCCREATE: {
      Attach<ComboData>(hwnd);
      DefWindowProcA(hwnd, message, wParam, lParam);
      Guard g(Lock());
      // The scroll bar styles a template gives a combo box are its list's (which scrolls
      // by itself): the box keeps its whole width for its text and arrow.
      if (Window* w = Find(hwnd)) {
        w->text.clear();
        w->style &= ~(WS_VSCROLL | WS_HSCROLL);
      }
      return TRUE;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
    case CB_GETCOUNT:
    case CB_SETCURSEL:
    case CB_GETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_SETITEMDATA:
    case CB_GETITEMDATA:
      return ComboItemsMessage(hwnd, message, wParam, lParam);
    case CB_SHOWDROPDOWN:
      ComboDrop(hwnd, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return d && d->list ? TRUE : FALSE;
    }
    case WM_SETTEXT:
      return (style & 3) == CBS_DROPDOWNLIST ? CB_ERR : DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
      return ComboKey(hwnd, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A click on the box drops its list (a click while it is down reaches the list,
      // which holds the mouse, and closes it).
      SetFocus(hwnd);
      ComboDrop(hwnd, true);
      return 0;
    }
    case WM_SETFOCUS:
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      ComboDrop(hwnd, false);
      Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_DESTROY:
      ComboDrop(hwnd, false);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (d && d->list ? DLGC_WANTALLKEYS : 0);
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void PaintComboBox(HWND hwnd, HDC dc, const Window& w, RECT c, bool focused, bool enabled) {
  auto* d = DataOf<ComboData>(hwnd);
  RECT field{0, 0, c.right, std::min<int>(ComboFieldHeight(), c.bottom)};
  ThemeFill(dc, field, enabled ? kWindowBg : kFace);
  ThemeFrame(dc, field, focused ? kAccent : kBorder, 1);
  std::string shown = d && d->cur >= 0 && d->cur < static_cast<int>(d->items.size())
                          ? d->items[static_cast<size_t>(d->cur)].text
                          : w.text;
  const int left = ComboTextLeft(), room = UiComboTextRoom(c.right);
  ThemeText(dc, RECT{left, 0, left + room, field.bottom}, FittedText(shown, room), enabled ? kText : kGrayText, 0);
  // The arrow's square at the right end, whatever the text: the person sees a list to open.
  const int arrow = ComboArrowWidth();
  PaintArrow(dc, RECT{field.right - arrow, 0, field.right, field.bottom}, 1, enabled ? kText : kGrayText);
  if (focused) ThemeFocus(dc, RECT{left - 2, 2, left + room + 1, field.bottom - 2});
}

}  // namespace stdctl

int UiComboTextRoom(int width) {
  // From the text's start to a pixel short of the arrow.
  return std::max(0, width - stdctl::ComboArrowWidth() - stdctl::ComboTextLeft() - ThemePx(2));
}

// The list box (class "ListBox"): rows of text with one or several selected.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

// Keeps a list box's rows, selection and scroll position, and answers its messages, keys, mouse
// and painting from them. ListProc is the entry: clicks and most moving keys end in ListClick,
// while LB_ messages go through ListMessage to one of three handlers working on a ListCall.
// Changes to the rows or the top row are made under Lock(), with SyncListBar run there to bring
// the top row back into range. UpdateListBar then takes the lock itself to read the state, and
// moves or shows the child bar after letting it go. Changes by message send the parent no
// notification; those by the user go through UserSelChange.
struct ListData : ControlData {
  std::vector<ListItem> items;
  int cur = -1;  // single selection
  // The row the keys move from in a list of multiple selection. InsertItem sets it to 0 when there
  // was none, so a list that gains its first row has a caret though nothing is selected.
  int caret = -1;
  // The fixed end of a Shift range in an extended list; -1 while there is none, and then a Shift
  // click counts as a click without Shift.
  int anchor = -1;
  // The first row painted. SyncListBar holds it between 0 and the row count less the rows shown,
  // so code that sets it may overshoot as long as that call follows.
  int top = 0;
  // The list's own scroll bar (a child scroll bar control inside its frame), shown while
  // the list holds more rows than it shows.
  HWND bar = nullptr;
  // What UpdateListBar decided last. PaintListBox reads it to narrow the rows, and the next
  // UpdateListBar compares against it to see whether the bar must appear or go.
  bool barShown = false;
  RECT barPlace{};  // where the bar was put last, in the list's client area
};

constexpr int kWheelRows = 3;  // the rows one notch of the wheel scrolls

// True for both kinds of multiple selection. Where the two differ, the code tests LBS_MULTIPLESEL
// by itself, so that style wins if a list has both.
bool MultiSel(DWORD style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// The rows the list shows whole, as it paints them (inside its one-pixel frame).
int ListRows(HWND hwnd) { return std::max(1, (static_cast<int>(ClientOf(hwnd).cy) - 2) / ListRowHeight()); }

// Keeps the window's vertical bar in step with the list (under Lock()).
void SyncListBar(HWND hwnd, ListData& d, int rows) {
  auto count = static_cast<int>(d.items.size());
  // The last top row that still fills the list: 20 items with 8 rows shown give 12, so a top of 15
  // becomes 12. With fewer items than rows it is 0.
  int maxTop = std::max(0, count - rows);
  d.top = std::clamp(d.top, 0, maxTop);
  if (Window* w = Find(hwnd)) {
    w->vbar.min = 0;
    // The range ends at the last row's index, not at the highest top row; the page size accounts
    // for the difference. 20 items give 0 to 19 with a page of 8.
    w->vbar.max = std::max(0, count - 1);
    w->vbar.page = rows;
    w->vbar.pos = d.top;
    w->vbar.Clamp();
  }
}

// Shows the list's scroll bar while it has rows out of sight (of the rows it shows), at the
// right inside the frame, in step with the top row (outside the lock: it moves and shows
// a window).
void UpdateListBar(HWND hwnd, int rows) {
  HWND bar;
  int count, top;
  bool wasShown, moved = false;
  const SIZE c = ClientOf(hwnd);
  const int width = std::min(ListBarWidth(), static_cast<int>(c.cx) - 2);
  const RECT place{static_cast<int>(c.cx) - 1 - width, 1, static_cast<int>(c.cx) - 1,
                   std::max(1, static_cast<int>(c.cy) - 1)};
  {
    // The state is copied out and the new one recorded under the lock; the window calls below work
    // from the copies.
    Guard g(Lock());
    auto* d = DataOf<ListData>(hwnd);
    if (!d || !d->bar) return;
    bar = d->bar;
    count = static_cast<int>(d->items.size());
    top = d->top;
    wasShown = d->barShown;
    d->barShown = count > rows;
    const RECT was = d->barPlace;
    // A hidden bar is not moved and its recorded place stays old, so the comparison catches any
    // resize made meanwhile when the bar is next shown.
    if (d->barShown &&
        (was.left != place.left || was.top != place.top || was.right != place.right || was.bottom != place.bottom)) {
      d->barPlace = place;
      moved = true;
    }
  }
  const bool show = count > rows;
  if (moved) {
    SetWindowPos(bar, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (show) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, count - 1, static_cast<UINT>(rows), top, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
  }
  // Only a switch between shown and hidden needs this repaint: the rows' width changes with it, as
  // PaintListBox leaves room for a shown bar.
  if (show != wasShown) {
    ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
}

// Moves the top row just far enough to bring the item into sight. With 8 rows and top 0, item 10
// gives top 3, which shows rows 3 to 10. A negative index, meaning no item, moves nothing.
void ShowItem(ListData& d, int index, int rows) {
  if (index < 0) return;
  if (index < d.top) d.top = index;
  if (index >= d.top + rows) d.top = index - rows + 1;
}

// Any index outside 0 to the count appends, which is how -1 in LB_INSERTSTRING adds at the end.
// Returns the place the row really took.
int InsertItem(ListData& d, int index, const std::string& text) {
  auto count = static_cast<int>(d.items.size());
  if (index < 0 || index > count) index = count;
  d.items.insert(d.items.begin() + index, ListItem{text, 0, false});
  // The selection, caret and anchor stay with their items: a row put at or before one pushes it
  // down by one. A value of -1 is below every index and stays as it is.
  if (d.cur >= index) ++d.cur;
  if (d.caret >= index) ++d.caret;
  if (d.anchor >= index) ++d.anchor;
  if (d.caret < 0) d.caret = 0;
  return index;
}

// A selection change made by the user: notifies the parent when the list asks for it.
void UserSelChange(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  if (StyleOf(hwnd) & LBS_NOTIFY) Notify(hwnd, LBN_SELCHANGE);
}

// Takes the ends in either order and includes both. Indices outside the list are skipped, so -1 as
// an end does no harm to the vector access.
void SelectRange(ListData& d, int a, int b, bool on) {
  if (a > b) std::swap(a, b);
  for (int i = std::max(a, 0); i <= b && i < static_cast<int>(d.items.size()); ++i)
    d.items[static_cast<size_t>(i)].selected = on;
}

// Applies a click, or a key that acts as one, by the list's style. Shift and Ctrl count only in an
// extended list: a single-selection list just moves its selection, and a LBS_MULTIPLESEL list
// toggles the item.
void ListClick(HWND hwnd, int index, bool shift, bool ctrl) {
  DWORD style = StyleOf(hwnd);
  int rows = ListRows(hwnd);
  bool changed = false;
  {
    Guard g(Lock());
    auto* d = DataOf<ListData>(hwnd);
    if (!d || index < 0 || index >= static_cast<int>(d->items.size()) || (style & LBS_NOSEL)) return;
    if (!MultiSel(style)) {
      // Clicking the row already selected is no change, so the parent gets no LBN_SELCHANGE for
      // it.
      changed = d->cur != index;
      d->cur = index;
    } else if (style & LBS_MULTIPLESEL) {
      auto& item = d->items[static_cast<size_t>(index)];
      item.selected = !item.selected;
      changed = true;
    } else if (shift && d->anchor >= 0) {
      if (!ctrl) {
        for (auto& item : d->items) item.selected = false;
      }
      SelectRange(*d, d->anchor, index, true);
      changed = true;
    } else if (ctrl) {
      auto& item = d->items[static_cast<size_t>(index)];
      item.selected = !item.selected;
      d->anchor = index;
      changed = true;
    } else {
      for (auto& item : d->items) item.selected = false;
      d->items[static_cast<size_t>(index)].selected = true;
      d->anchor = index;
      changed = true;
    }
    d->caret = index;
    ShowItem(*d, index, rows);
    SyncListBar(hwnd, *d, rows);
  }
  // The lock's block ends above, because this call and the notification below reach other windows.
  UpdateListBar(hwnd, rows);
  if (changed) UserSelChange(hwnd);
}

// One message to a list box, answered under the lock: the list as the message found it.
struct ListCall {
  HWND hwnd;
  DWORD style;
  int rows;
  ListData* d;
  int count;
  // The cast through LONG keeps the sign, so a wParam of 0xFFFFFFFF reads as -1.
  int index;  // wParam as an item's index
  bool changed = false;
  bool Valid(int i) const { return i >= 0 && i < count; }
  // The answer to a message that changed the list: its bar and its paint follow.
  LRESULT Changed(LRESULT result) {
    // Handlers return through this after a change; otherwise ListMessageLocked neither clamps the
    // top row nor repaints.
    changed = true;
    return result;
  }
};

// The items: added, inserted, deleted, counted, read, found, and their data.
LRESULT ListItemsMessage(ListCall& call, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING: {
      std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      // The count as index means the end, so an unsorted list appends in the order of the calls.
      return call.Changed(
          InsertItem(*call.d, (call.style & LBS_SORT) ? SortedIndex(call.d->items, text) : call.count, text));
    }
    case LB_INSERTSTRING:
      if (call.index > call.count) return LB_ERR;
      return call.Changed(InsertItem(*call.d, call.index, lParam ? reinterpret_cast<LPCSTR>(lParam) : ""));
    case LB_DELETESTRING:
      if (!call.Valid(call.index)) return LB_ERR;
      call.d->items.erase(call.d->items.begin() + call.index);
      // Positions past the deleted row move up with their items, and one on the row itself is
      // lost. Deleting row 2 turns a selection of 4 into 3 and a selection of 2 into -1.
      for (int* v : {&call.d->cur, &call.d->caret, &call.d->anchor}) {
        if (*v == call.index) {
          *v = -1;
        } else if (*v > call.index) {
          --*v;
        }
      }
      // Unlike the selection, the caret does not stay lost while rows remain: it takes the row
      // that moved into the gap, or the new last row if the last was deleted.
      if (call.d->caret < 0 && !call.d->items.empty())
        call.d->caret = std::min(call.index, static_cast<int>(call.d->items.size()) - 1);
      return call.Changed(static_cast<LRESULT>(call.d->items.size()));
    case LB_RESETCONTENT:
      call.d->items.clear();
      call.d->cur = call.d->caret = call.d->anchor = -1;
      call.d->top = 0;
      return call.Changed(LB_OKAY);
    case LB_GETCOUNT:
      return call.count;
    case LB_GETTEXT:
      if (!call.Valid(call.index)) return LB_ERR;
      return CopyText(call.d->items[static_cast<size_t>(call.index)].text, lParam);
    case LB_GETTEXTLEN:
      if (!call.Valid(call.index)) return LB_ERR;
      return static_cast<LRESULT>(call.d->items[static_cast<size_t>(call.index)].text.size());
    case LB_SETITEMDATA:
      if (!call.Valid(call.index)) return LB_ERR;
      call.d->items[static_cast<size_t>(call.index)].data = lParam;
      return call.Changed(LB_OKAY);
    case LB_GETITEMDATA:
      if (!call.Valid(call.index)) return LB_ERR;
      return call.d->items[static_cast<size_t>(call.index)].data;
    default: {  // LB_FINDSTRINGEXACT
      std::string text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      // Starts after the given index and wraps round, trying that row last: with 5 rows, index 3
      // tries 4, 0, 1, 2, 3, and -1 tries 0 to 4. An empty list skips the loop, so the remainder
      // is never taken by zero.
      for (int n = 1; n <= call.count; ++n) {
        int i = ((call.index < 0 ? -1 : call.index) + n) % call.count;
        if (SameName(call.d->items[static_cast<size_t>(i)].text, text)) return i;
      }
      return LB_ERR;
    }
  }
}

// The selection, the caret and the anchor.
LRESULT ListSelectionMessage(ListCall& call, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_SETCURSEL:
      if (MultiSel(call.style)) return LB_ERR;
      // An index out of range, -1 among them, clears the selection. The answer is LB_ERR though
      // the list did change, hence Changed().
      if (!call.Valid(call.index)) {
        call.d->cur = -1;
        return call.Changed(LB_ERR);
      }
      call.d->cur = call.d->caret = call.index;
      ShowItem(*call.d, call.index, call.rows);
      return call.Changed(call.index);
    case LB_GETCURSEL:
      // A list of multiple selection has no single selected row, so it answers with its caret.
      if (MultiSel(call.style)) return call.count ? call.d->caret : LB_ERR;
      return call.d->cur;
    case LB_SETSEL: {
      if (!MultiSel(call.style)) return LB_ERR;
      auto which = static_cast<int>(static_cast<LONG>(lParam));
      // An lParam of -1 stands for all rows, which wParam selects or clears together.
      if (which == -1) {
        SelectRange(*call.d, 0, call.count - 1, wParam != 0);
      } else if (call.Valid(which)) {
        call.d->items[static_cast<size_t>(which)].selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      return call.Changed(LB_OKAY);
    }
    case LB_GETSEL:
      if (!call.Valid(call.index)) return LB_ERR;
      if (!MultiSel(call.style)) return call.index == call.d->cur ? 1 : 0;
      return call.d->items[static_cast<size_t>(call.index)].selected ? 1 : 0;
    case LB_GETSELCOUNT:
      if (!MultiSel(call.style)) return LB_ERR;
      return std::count_if(call.d->items.begin(), call.d->items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!MultiSel(call.style)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // wParam is the room in the caller's array, so at most that many indices are written; the
      // answer is how many were.
      for (int i = 0; i < call.count && n < call.index; ++i) {
        if (call.d->items[static_cast<size_t>(i)].selected && out) out[n++] = i;
      }
      return n;
    }
    case LB_SELITEMRANGE: {
      if (!MultiSel(call.style)) return LB_ERR;
      int first = LOWORD(static_cast<DWORD_PTR>(lParam)), last = HIWORD(static_cast<DWORD_PTR>(lParam));
      SelectRange(*call.d, first, std::min(last, call.count - 1), wParam != 0);
      return call.Changed(LB_OKAY);
    }
    case LB_SELITEMRANGEEX: {
      if (!MultiSel(call.style)) return LB_ERR;
      auto first = static_cast<int>(static_cast<LONG>(wParam)), last = static_cast<int>(static_cast<LONG>(lParam));
      // The order of the ends decides what happens: 2 then 5 selects rows 2 to 5, 5 then 2 clears
      // them.
      if (first <= last) {
        SelectRange(*call.d, first, std::min(last, call.count - 1), true);
      } else {
        SelectRange(*call.d, last, std::min(first, call.count - 1), false);
      }
      return call.Changed(LB_OKAY);
    }
    case LB_SETCARETINDEX:
      if (!call.Valid(call.index)) return LB_ERR;
      call.d->caret = call.index;
      // A nonzero lParam moves the caret without scrolling to it.
      if (!lParam) ShowItem(*call.d, call.index, call.rows);
      return call.Changed(LB_OKAY);
    case LB_GETCARETINDEX:
      return call.count ? std::max(call.d->caret, 0) : LB_ERR;
    case LB_SETANCHORINDEX:
      // -1 is accepted here, as it takes the anchor away.
      if (call.index != -1 && !call.Valid(call.index)) return LB_ERR;
      call.d->anchor = call.index;
      return call.Changed(LB_OKAY);
    default:  // LB_GETANCHORINDEX
      return call.d->anchor;
  }
}

// The rows' places: the top row, their height, a row's rectangle and the row under a point.
LRESULT ListPlaceMessage(ListCall& call, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case LB_GETTOPINDEX:
      return call.d->top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted in an empty list too. An index too near the end is stored as given,
      // then pulled back by SyncListBar.
      if (!call.Valid(call.index) && !(call.index == 0 && call.count == 0)) return LB_ERR;
      call.d->top = call.index;
      return call.Changed(LB_OKAY);
    case LB_GETITEMHEIGHT:
      return ListRowHeight();
    // The rows' places are where they are painted: a click finds the row it is on.
    case LB_GETITEMRECT: {
      if (!call.Valid(call.index) || !lParam) return LB_ERR;
      SIZE c = ClientOf(call.hwnd);
      // The 1 is the frame. With rows 16 high and top 3, row 5 spans y 33 to 49; a row above the
      // top gets a place above the client area.
      int lh = ListRowHeight(), y = 1 + (call.index - call.d->top) * lh;
      *reinterpret_cast<RECT*>(lParam) = RECT{0, y, c.cx, y + lh};
      return LB_OKAY;
    }
    default: {  // LB_ITEMFROMPOINT
      SIZE c = ClientOf(call.hwnd);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      int row = y >= 1 ? call.d->top + (y - 1) / ListRowHeight() : call.d->top - 1;
      bool outside = x < 0 || y < 0 || x >= c.cx || y >= c.cy || row >= call.count || row < 0;
      row = std::clamp(row, 0, std::max(call.count - 1, 0));
      // The low word is the nearest row, the high word 1 when the point is on no row. ListProc
      // tests the high word before it uses the row.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(row), outside ? 1 : 0));
    }
  }
}

// Sorts the message to its handler while the lock is held. The last message of each group is
// answered by its handler's default case, so a message added to this switch needs its own case
// there as well.
LRESULT ListMessageLocked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, int rows, bool* handled,
                          bool* changed) {
  *handled = true;
  DWORD style = StyleOf(hwnd);
  Guard g(Lock());
  auto* d = DataOf<ListData>(hwnd);
  // Here handled stays true: a list without its data answers LB_ERR itself and does not fall
  // through to DefWindowProcA.
  if (!d) return LB_ERR;
  ListCall call{hwnd, style, rows, d, static_cast<int>(d->items.size()), static_cast<int>(static_cast<LONG>(wParam))};
  LRESULT result;
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_GETCOUNT:
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
    case LB_SETITEMDATA:
    case LB_GETITEMDATA:
    case LB_FINDSTRINGEXACT:
      result = ListItemsMessage(call, message, wParam, lParam);
      break;
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_SETSEL:
    case LB_GETSEL:
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS:
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
    case LB_SETCARETINDEX:
    case LB_GETCARETINDEX:
    case LB_SETANCHORINDEX:
    case LB_GETANCHORINDEX:
      result = ListSelectionMessage(call, message, wParam, lParam);
      break;
    case LB_GETTOPINDEX:
    case LB_SETTOPINDEX:
    case LB_GETITEMHEIGHT:
    case LB_GETITEMRECT:
    case LB_ITEMFROMPOINT:
      result = ListPlaceMessage(call, message, wParam, lParam);
      break;
    default:
      *handled = false;
      return 0;
  }
  if (call.changed) {
    SyncListBar(hwnd, *d, rows);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  *changed = call.changed;
  return result;
}

LRESULT ListMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  bool changed = false;
  const int rows = ListRows(hwnd);
  LRESULT result = ListMessageLocked(hwnd, message, wParam, lParam, rows, handled, &changed);
  // The rows counted before the call are used again, so the bar is judged by the same number that
  // clamped the top row.
  if (changed) UpdateListBar(hwnd, rows);
  return result;
}

// WM_KEYDOWN: the arrows, pages, Home and End move the caret: alone in a list of
// multiple selection (where Space toggles the caret's item), selecting its item (Shift:
// a range) in the others.
LRESULT ListKey(HWND hwnd, WPARAM wParam) {
  DWORD style = StyleOf(hwnd);
  int rows = ListRows(hwnd), caret, count;
  {
    Guard g(Lock());
    auto* d = DataOf<ListData>(hwnd);
    if (!d) return 0;
    count = static_cast<int>(d->items.size());
    // A single-selection list moves from its selected row, the other kinds from the caret. Either
    // may be -1.
    caret = MultiSel(style) ? d->caret : d->cur;
  }
  if (count == 0) return 0;
  int to = caret;
  switch (static_cast<int>(wParam)) {
    case VK_UP:
      to = caret - 1;
      break;
    case VK_DOWN:
      to = caret + 1;
      break;
    case VK_PRIOR:
      // A page is one row less than the list shows, so one row stays in sight: with 8 rows, Page
      // Down goes from 0 to 7.
      to = caret - (rows - 1);
      break;
    case VK_NEXT:
      to = caret + (rows - 1);
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = count - 1;
      break;
    case VK_SPACE:
      if (style & LBS_MULTIPLESEL) ListClick(hwnd, std::max(caret, 0), false, false);
      return 0;
    default:
      return 0;
  }
  // Brings overshoots back to the first or last row; from -1, both Up (-2) and Down (0) end on row
  // 0. The count is not zero here, so the bounds are in order.
  to = std::clamp(to, 0, count - 1);
  if (style & LBS_MULTIPLESEL) {
    Guard g(Lock());
    if (auto* d = DataOf<ListData>(hwnd)) {
      d->caret = to;
      ShowItem(*d, to, rows);
      SyncListBar(hwnd, *d, rows);
    }
    UpdateListBar(hwnd, rows);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
  }
  // A key that leads nowhere, such as Down on the last row, selects and notifies nothing. With no
  // row selected yet, the move always counts.
  if (to != caret || caret < 0) ListClick(hwnd, to, GetKeyState(VK_SHIFT) < 0, false);
  return 0;
}

// WM_VSCROLL: the list's bar moves its top row.
LRESULT ListScroll(HWND hwnd, WPARAM wParam) {
  if (LOWORD(wParam) == SB_ENDSCROLL) return 0;
  int rows = ListRows(hwnd);
  {
    Guard g(Lock());
    auto* d = DataOf<ListData>(hwnd);
    if (!d) return 0;
    // HIWORD carries the bar's position, which a drag of its thumb needs.
    d->top = ScrolledTop(d->top, LOWORD(wParam), rows, static_cast<int>(d->items.size()), HIWORD(wParam));
    SyncListBar(hwnd, *d, rows);
  }
  UpdateListBar(hwnd, rows);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// WM_MOUSEWHEEL: each notch moves the top row by three rows, as the bar would.
LRESULT ListWheel(HWND hwnd, WPARAM wParam) {
  // Turning less than a full notch gives 0 and is dropped, not saved up for the next message.
  const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
  if (notches == 0) return 0;
  int rows = ListRows(hwnd);
  {
    Guard g(Lock());
    auto* d = DataOf<ListData>(hwnd);
    if (!d) return 0;
    // A positive turn goes towards the first row: two notches up from top 10 give 4, and from top
    // 4 give -2, which SyncListBar makes 0.
    d->top -= notches * kWheelRows;
    SyncListBar(hwnd, *d, rows);
  }
  UpdateListBar(hwnd, rows);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

}  // namespace

LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled;
  LRESULT r;
  switch (message) {
    case WM_NCCREATE: {
      Attach<ListData>(hwnd);
      Guard g(Lock());
      // The list draws its scroll bar itself, inside its frame (below): the scroll bar
      // style a template gives it leaves no empty band beside it.
      if (Window* w = Find(hwnd)) w->style &= ~WS_VSCROLL;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_CREATE: {
      // Created hidden and without size; UpdateListBar places and shows it once there are more
      // items than rows.
      HWND bar = CreateWindowExA(0, WC_SCROLLBAR, "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
      Guard g(Lock());
      if (auto* d = DataOf<ListData>(hwnd)) d->bar = bar;
      return 0;
    }
    case WM_MOUSEWHEEL:
      return ListWheel(hwnd, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      LRESULT hit = ListMessage(hwnd, LB_ITEMFROMPOINT, 0, lParam, &handled);
      // Also catches LB_ERR from a list without data, since the high word of -1 is not zero.
      if (HIWORD(static_cast<DWORD_PTR>(hit))) return 0;
      // The press before it has already selected the row, so the double click only notifies. In a
      // toggling list a second ListClick would undo the first.
      if (message == WM_LBUTTONDBLCLK) {
        if (StyleOf(hwnd) & LBS_NOTIFY) Notify(hwnd, LBN_DBLCLK);
        return 0;
      }
      ListClick(hwnd, LOWORD(static_cast<DWORD_PTR>(hit)), (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0);
      return 0;
    }
    case WM_KEYDOWN:
      return ListKey(hwnd, wParam);
    case WM_VSCROLL:
      return ListScroll(hwnd, wParam);
    case WM_SETFOCUS:
      Notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // A new height changes how many rows fit: a list that grows while at its end pulls its top row
    // back, and the bar may come, go or move.
    case WM_SIZE: {
      int rows = ListRows(hwnd);
      {
        Guard g(Lock());
        if (auto* d = DataOf<ListData>(hwnd)) SyncListBar(hwnd, *d, rows);
      }
      UpdateListBar(hwnd, rows);
      return 0;
    }
    default:
      // Messages not named above are offered to the list first; ListMessage sets handled on every
      // path, so it is valid when read next.
      r = ListMessage(hwnd, message, wParam, lParam, &handled);
      return handled ? r : DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// A list without data still gets its background and frame.
void PaintListBox(HWND hwnd, HDC dc, const Window& w, RECT c, bool focused, bool enabled) {
  auto* d = DataOf<ListData>(hwnd);
  ThemeFill(dc, c, kWindowBg);
  ThemeFrame(dc, c, focused ? kAccent : kBorder, 1);
  if (d) {
    // Rows stop short of the scroll bar while it shows.
    if (d->barShown) c.right = std::max(c.left, c.right - ListBarWidth() - 1);
    PaintRows(dc, c, d->items, d->top, d->cur, (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0, enabled, focused,
              d->caret);
  }
}

// Where a new text belongs among rows already in order, ignoring case. A text equal to existing
// ones goes after them: "b" added to "a", "B", "c" gets index 2. The search halves the range, so
// it relies on the rows being sorted.
int SortedIndex(const std::vector<ListItem>& items, const std::string& text) {
  auto it = std::upper_bound(items.begin(), items.end(), text,
                             [](const std::string& t, const ListItem& item) { return LessNoCase(t, item.text); });
  return static_cast<int>(it - items.begin());
}

}  // namespace stdctl

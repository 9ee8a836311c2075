// The tab control (SysTabControl32): rows of tabs over a framed display area; tabs that do
// not fit beside the others within the control's width start another row below, so every
// tab stays in reach. A click on another tab asks the parent first (TCN_SELCHANGING; a
// non-zero answer keeps the current tab), then selects it and tells the parent
// (TCN_SELCHANGE). TCM_SETCURSEL selects without notices.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/uiinternal.h"

namespace ui {

namespace {

// Keeps a list of tabs and the current one, lays them out in rows, paints them and turns clicks
// and arrow keys into selections. Layout works out the rectangles afresh from the texts and the
// width each time, and painting, hit tests and the place messages all use it, so no stored
// geometry can go stale. TabProc passes item and place messages to two helpers and user choices to
// UserSelect. The list is used under Lock(), which UserSelect gives up before it notifies the
// parent.
struct TabItem {
  std::string text;
  LPARAM param = 0;
};

// `cur` is -1 exactly while there are no tabs and a valid index otherwise; inserting, deleting and
// selecting all keep it so.
struct TabData : ControlData {
  std::vector<TabItem> items;
  int cur = -1;
};

TabData* DataOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<TabData*>(w->control.get()) : nullptr;
}

int RowHeight() { return ThemeLineHeight() + ThemePx(8); }

// The tabs' rectangles in a control of the width, left to right and row by row.
std::vector<RECT> Layout(const std::vector<TabItem>& items, int width) {
  // One rectangle per item in the same order, so an index serves both lists. With width 100, left
  // 2 and three tabs of 40, the first two end at 42 and 82; the third would end at 122, past 98,
  // and starts the next row.
  std::vector<RECT> out;
  const int left = ThemePx(2), h = RowHeight();
  int x = left, top = 0;
  for (const TabItem& item : items) {
    const int cx = ThemeTextWidth(item.text) + ThemePx(12);
    // The test on x keeps a tab wider than the control on the row it starts, instead of leaving an
    // empty row above it.
    if (x > left && x + cx > width - left) {
      x = left;
      top += h;
    }
    out.push_back(RECT{x, top, x + cx, top + h});
    x += cx;
  }
  return out;
}

std::vector<RECT> Layout(const TabData& d, int width) { return Layout(d.items, width); }

// The height of the tabs' rows in a control of the width.
int RowsHeight(const std::vector<TabItem>& items, int width) {
  // Rows only grow downwards, so the last tab's bottom is the height of them all. No tabs still
  // take one row.
  const std::vector<RECT> rects = Layout(items, width);
  return rects.empty() ? RowHeight() : static_cast<int>(rects.back().bottom);
}
int RowsHeight(const TabData& d, int width) { return RowsHeight(d.items, width); }

// TCM_ADJUSTRECT for a control of these tabs (none: one row): toWindow false, the display
// area within a window rectangle; true, the reverse. The tabs' rows are those of a window
// of that width.
RECT AdjustedRect(const RECT& r, bool toWindow, const std::vector<TabItem>* items) {
  const int m = ThemePx(4);
  // The rows depend on the window's width, which is the display's plus a margin on each side; both
  // directions must use that same width to undo each other. With m 4 and one row of 20, display
  // (0, 0, 100, 50) becomes window (-4, -24, 104, 54), and back again.
  const int h = items ? RowsHeight(*items, r.right - r.left + (toWindow ? 2 * m : 0)) : RowHeight();
  if (toWindow) return RECT{r.left - m, r.top - h - m, r.right + m, r.bottom + m};
  return RECT{r.left + m, r.top + h + m, r.right - m, r.bottom - m};
}

int ClientWidth(const Window& w) { return static_cast<int>(ClientSize(w).cx); }

LRESULT Notify(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  // Without a parent the answer is 0, which lets UserSelect go ahead.
  if (!parent) return 0;
  NMHDR nm{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  return SendMessageA(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// A choice of the user: asked, made, told.
void UserSelect(HWND hwnd, int index) {
  {
    Guard g(Lock());
    TabData* d = DataOf(hwnd);
    // This also turns away the -1 or past-the-end index that an arrow key gives at either end.
    if (!d || index < 0 || index >= static_cast<int>(d->items.size()) || index == d->cur) return;
  }
  // The parent's code runs here and may delete tabs or the control itself, so the lock is free
  // meanwhile and the data and index are looked up again afterwards.
  if (Notify(hwnd, TCN_SELCHANGING)) return;
  {
    Guard g(Lock());
    TabData* d = DataOf(hwnd);
    if (!d || index >= static_cast<int>(d->items.size())) return;
    d->cur = index;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, TCN_SELCHANGE);
}

void Paint(HWND hwnd, HDC dc) {
  bool focused = GetFocus() == hwnd;
  Guard g(Lock());
  Window* w = Find(hwnd);
  TabData* d = DataOf(hwnd);
  if (!w || !d) return;
  SIZE size = ClientSize(*w);
  int s = std::max(1, UiGetScale() / 100), h = RowsHeight(*d, size.cx);
  ThemeFill(dc, RECT{0, 0, size.cx, h}, kFace);
  // The frame starts one line above the rows' end, so its top edge lies under the last row and the
  // current tab can paint over it.
  ThemeFrame(dc, RECT{0, h - s, size.cx, size.cy}, kBorder, s);
  std::vector<RECT> rects = Layout(*d, size.cx);
  for (size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    const int bottom = r.bottom;
    bool cur = static_cast<int>(i) == d->cur;
    if (!cur) r.top += 2 * s;
    ThemeFill(dc, RECT{r.left, r.top, r.right, bottom}, cur ? kFace : 0xE2E2E2);
    ThemeFill(dc, RECT{r.left, r.top, r.right, r.top + s}, cur ? kAccent : kBorder);
    ThemeFill(dc, RECT{r.left, r.top, r.left + s, bottom}, kBorder);
    ThemeFill(dc, RECT{r.right - s, r.top, r.right, bottom}, kBorder);
    // The current tab opens into the display area (from the last row).
    if (cur && bottom == h) ThemeFill(dc, RECT{r.left + s, h - s, r.right - s, h}, kFace);
    ThemeText(dc, r, d->items[i].text, kText, 1);
    if (cur && focused) ThemeFocus(dc, RECT{r.left + 3 * s, r.top + 3 * s, r.right - 3 * s, h - 3 * s});
  }
}

// The tabs: inserted, changed, read, deleted and counted.
LRESULT TabItemsMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_INSERTITEMA:
    case TCM_SETITEMA: {
      const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
      if (!item) return -1;
      LRESULT result;
      {
        Guard g(Lock());
        TabData* d = DataOf(hwnd);
        if (!d) return -1;
        auto n = static_cast<int>(d->items.size());
        auto index = static_cast<int>(wParam);
        if (message == TCM_SETITEMA && (index < 0 || index >= n)) return FALSE;
        TabItem fresh;
        // For a change `t` is the stored tab itself, so fields not named in the mask keep their
        // values; for an insertion it is a blank one.
        TabItem& t = message == TCM_SETITEMA ? d->items[static_cast<size_t>(index)] : fresh;
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        if (message == TCM_SETITEMA) {
          result = TRUE;
        } else {
          // An index past the end appends, and a negative one inserts at the front.
          index = std::clamp(index, 0, n);
          d->items.insert(d->items.begin() + index, t);
          // The first tab becomes the current one; later ones leave it where it is.
          if (d->cur < 0) {
            d->cur = 0;
          } else if (index <= d->cur) {
            // The current tab itself moved one place on: inserting at 0 while `cur` is 0 makes it
            // 1.
            ++d->cur;
          }
          result = index;
        }
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case TCM_GETITEMA: {
      auto* item = reinterpret_cast<TCITEMA*>(lParam);
      Guard g(Lock());
      TabData* d = DataOf(hwnd);
      if (!item || !d || wParam >= d->items.size()) return FALSE;
      const TabItem& t = d->items[wParam];
      if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // One byte is kept for the NUL: a buffer of 4 receives "Fil" from "Files".
        size_t n = std::min(t.text.size(), static_cast<size_t>(item->cchTextMax - 1));
        std::memcpy(item->pszText, t.text.data(), n);
        item->pszText[n] = 0;
      }
      if (item->mask & TCIF_PARAM) item->lParam = t.param;
      return TRUE;
    }
    case TCM_DELETEITEM:
    case TCM_DELETEALLITEMS: {
      {
        Guard g(Lock());
        TabData* d = DataOf(hwnd);
        if (!d) return FALSE;
        if (message == TCM_DELETEALLITEMS) {
          d->items.clear();
          d->cur = -1;
        } else {
          if (wParam >= d->items.size()) return FALSE;
          d->items.erase(d->items.begin() + static_cast<std::ptrdiff_t>(wParam));
          auto index = static_cast<int>(wParam);
          // With three tabs and `cur` 2, deleting tab 0 gives 1, still the same tab; deleting tab
          // 2 also gives 1, now its left neighbour. With `cur` 1, deleting tab 1 leaves 1, the tab
          // that moved up. Deleting the only tab gives -1.
          if (index < d->cur || d->cur >= static_cast<int>(d->items.size())) --d->cur;
        }
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    default: {  // TCM_GETITEMCOUNT
      Guard g(Lock());
      TabData* d = DataOf(hwnd);
      return d ? static_cast<LRESULT>(d->items.size()) : 0;
    }
  }
}

// Places: a tab's rectangle, and the display area within the window or the reverse.
LRESULT TabPlaceMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      Guard g(Lock());
      Window* w = Find(hwnd);
      TabData* d = DataOf(hwnd);
      if (!out || !w || !d || wParam >= d->items.size()) return FALSE;
      *out = Layout(*d, ClientWidth(*w))[wParam];
      return TRUE;
    }
    default: {  // TCM_ADJUSTRECT
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      Guard g(Lock());
      TabData* d = DataOf(hwnd);
      *r = AdjustedRect(*r, wParam != 0, d ? &d->items : nullptr);
      return 0;
    }
  }
}

LRESULT TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      Guard g(Lock());
      if (Window* w = Find(hwnd)) w->control = std::make_unique<TabData>();
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case TCM_INSERTITEMA:
    case TCM_SETITEMA:
    case TCM_GETITEMA:
    case TCM_DELETEITEM:
    case TCM_DELETEALLITEMS:
    case TCM_GETITEMCOUNT:
      return TabItemsMessage(hwnd, message, wParam, lParam);
    case TCM_GETCURSEL: {
      Guard g(Lock());
      TabData* d = DataOf(hwnd);
      return d ? d->cur : -1;
    }
    case TCM_SETCURSEL: {
      LRESULT was;
      {
        Guard g(Lock());
        TabData* d = DataOf(hwnd);
        // wParam is unsigned, so -1 fails this test too and cannot clear the selection.
        if (!d || wParam >= d->items.size()) return -1;
        was = d->cur;
        d->cur = static_cast<int>(wParam);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return was;
    }
    case TCM_GETITEMRECT:
    case TCM_ADJUSTRECT:
      return TabPlaceMessage(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      int hit = -1;
      {
        Guard g(Lock());
        Window* w = Find(hwnd);
        TabData* d = DataOf(hwnd);
        if (!w || !d) return 0;
        std::vector<RECT> rects = Layout(*d, ClientWidth(*w));
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (size_t i = 0; i < rects.size(); ++i) {
          // PtInRect leaves out the right and bottom edges, so tabs that touch never both match.
          if (PtInRect(&rects[i], p)) hit = static_cast<int>(i);
        }
      }
      if (hit >= 0) UserSelect(hwnd, hit);
      return 0;
    }
    case WM_KEYDOWN: {
      LRESULT cur = SendMessageA(hwnd, TCM_GETCURSEL, 0, 0);
      if (wParam == VK_LEFT) UserSelect(hwnd, static_cast<int>(cur) - 1);
      if (wParam == VK_RIGHT) UserSelect(hwnd, static_cast<int>(cur) + 1);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterTabClass() { RegisterControlClass(WC_TABCONTROLA, &TabProc); }

RECT TabWindowAround(const RECT& display, const std::vector<std::string>& texts) {
  // Needs no control, only the texts that Layout measures, so a window can be sized before its
  // tabs exist.
  std::vector<TabItem> items;
  for (const std::string& text : texts) items.push_back(TabItem{text, 0});
  return AdjustedRect(display, true, &items);
}

}  // namespace ui

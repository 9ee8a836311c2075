// The combo box (class "ComboBox") as a drop-down list.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

struct ComboData : ControlData {
  std::vector<ListItem> items;
  int cur = -1;
  bool dropped = false;
};

void ComboSyncText(HWND hwnd, ComboData& d) {
  if (Window* w = Find(hwnd)) w->text = d.cur >= 0 ? d.items[static_cast<size_t>(d.cur)].text : std::string();
}

// The height of the box's field; a dropped list lies below it.
int ComboFieldHeight() { return ThemeLineHeight() + 6; }

void ComboDrop(HWND hwnd, bool drop) {
  {
    Guard g(Lock());
    auto* d = DataOf<ComboData>(hwnd);
    if (!d || d->dropped == drop) return;
    d->dropped = drop;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, drop ? CBN_DROPDOWN : CBN_CLOSEUP);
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
  Notify(hwnd, CBN_SELCHANGE);
}

}  // namespace

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD style = StyleOf(hwnd);
  auto index = static_cast<int>(static_cast<LONG>(wParam));
  switch (message) {
    case WM_NCCREATE: {
      Attach<ComboData>(hwnd);
      DefWindowProcA(hwnd, message, wParam, lParam);
      Guard g(Lock());
      if (Window* w = Find(hwnd)) w->text.clear();
      return TRUE;
    }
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
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_SETITEMDATA:
    case CB_GETITEMDATA: {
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
    case CB_SHOWDROPDOWN:
      ComboDrop(hwnd, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return d && d->dropped ? TRUE : FALSE;
    }
    case WM_SETTEXT:
      return (style & 3) == CBS_DROPDOWNLIST ? CB_ERR : DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: {
      int cur, count;
      bool dropped;
      {
        Guard g(Lock());
        auto* d = DataOf<ComboData>(hwnd);
        if (!d) return 0;
        cur = d->cur;
        count = static_cast<int>(d->items.size());
        dropped = d->dropped;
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
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      bool dropped;
      {
        Guard g(Lock());
        auto* d = DataOf<ComboData>(hwnd);
        dropped = d && d->dropped;
      }
      // While dropped, rows of the list lie below the box's field, as they are painted.
      int y = GET_Y_LPARAM(lParam), field = ComboFieldHeight();
      if (dropped && y > field) ComboUserSelect(hwnd, (y - field - 1) / ListRowHeight());
      ComboDrop(hwnd, !dropped);
      return 0;
    }
    case WM_SETFOCUS:
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      ComboDrop(hwnd, false);
      Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      Guard g(Lock());
      auto* d = DataOf<ComboData>(hwnd);
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (d && d->dropped ? DLGC_WANTALLKEYS : 0);
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void PaintComboBox(HWND hwnd, HDC dc, const Window& w, RECT c, bool focused, bool enabled) {
  auto* d = DataOf<ComboData>(hwnd);
  int lh = ComboFieldHeight();
  RECT field{0, 0, c.right, std::min<int>(lh, c.bottom)};
  ThemeFill(dc, field, enabled ? kWindowBg : kFace);
  ThemeFrame(dc, field, focused ? kAccent : kBorder, 1);
  int arrow = field.bottom;
  PaintArrow(dc, RECT{field.right - arrow, 0, field.right, field.bottom}, 1, enabled ? kText : kGrayText);
  std::string shown = d && d->cur >= 0 && d->cur < static_cast<int>(d->items.size())
                          ? d->items[static_cast<size_t>(d->cur)].text
                          : w.text;
  ThemeText(dc, RECT{4, 0, field.right - arrow, field.bottom}, shown, enabled ? kText : kGrayText, 0);
  if (focused) ThemeFocus(dc, RECT{2, 2, field.right - arrow - 1, field.bottom - 2});
  if (d && d->dropped && c.bottom > field.bottom) {
    RECT list{0, field.bottom, c.right, c.bottom};
    ThemeFill(dc, list, kWindowBg);
    ThemeFrame(dc, list, kBorder, 1);
    PaintRows(dc, list, d->items, 0, d->cur, false, enabled, false, -1);
  }
}

}  // namespace stdctl

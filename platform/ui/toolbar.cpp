// The tool bar (ToolbarWindow32): a row of image buttons and separators at the top of
// its parent. A click on an enabled button sends WM_COMMAND with the button's id to the
// parent; check buttons keep their state, and the buttons of a check group are checked
// one at a time.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/dib.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/toolbar_images.h"
#include "platform/ui/uiinternal.h"

namespace ui {

namespace {

struct TbButton {
  int image = 0;
  int id = 0;
  BYTE state = 0;
  BYTE style = 0;
  DWORD_PTR data = 0;
  INT_PTR string = 0;
};

struct ToolbarData : ControlData {
  std::vector<TbButton> buttons;
  std::vector<std::vector<std::uint32_t>> images;  // 16 x 15 each
  int pressed = -1;                                // the button the mouse holds down
  int hot = -1;                                    // the button under the mouse
  int wrapWidth = 0;                               // a wrapping bar's width, 0 for one row
};

ToolbarData* DataOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? dynamic_cast<ToolbarData*>(w->control.get()) : nullptr;
}

bool IsSep(const TbButton& b) { return (b.style & TBSTYLE_SEP) != 0; }

// The button rectangles in client coordinates, in button order. A wrapping bar starts a
// new row, one bar height lower, with the button that would cross its right edge; a
// separator that would begin a row takes no room.
std::vector<RECT> Layout(const ToolbarData& d, int* rows = nullptr) {
  std::vector<RECT> out;
  int x = 0, top = ThemePx(2), cy = ThemePx(UI_TOOLBAR_BUTTON_CY), row = 0;
  for (const TbButton& b : d.buttons) {
    int cx = (b.state & TBSTATE_HIDDEN) ? 0 : ThemePx(IsSep(b) ? UI_TOOLBAR_SEP_CX : UI_TOOLBAR_BUTTON_CX);
    if (d.wrapWidth > 0 && x > 0 && x + cx > d.wrapWidth) {
      x = 0;
      ++row;
    }
    if (IsSep(b) && x == 0 && row > 0) cx = 0;
    int y = top + row * ThemePx(UI_TOOLBAR_HEIGHT);
    out.push_back(RECT{x, y, x + cx, y + cy});
    x += cx;
  }
  if (rows) *rows = row + 1;
  return out;
}

int IndexOf(const ToolbarData& d, WPARAM id) {
  for (size_t i = 0; i < d.buttons.size(); ++i) {
    if (!IsSep(d.buttons[i]) && d.buttons[i].id == static_cast<int>(id)) return static_cast<int>(i);
  }
  return -1;
}

// Checks button i; in a check group the others of its group (the run of group
// buttons it stands in) lose their check.
void Check(ToolbarData& d, int i, bool on) {
  TbButton& b = d.buttons[static_cast<size_t>(i)];
  if (on && (b.style & TBSTYLE_GROUP)) {
    auto inGroup = [&](int k) {
      const TbButton& o = d.buttons[static_cast<size_t>(k)];
      return !IsSep(o) && (o.style & TBSTYLE_GROUP);
    };
    int n = static_cast<int>(d.buttons.size());
    for (int k = i - 1; k >= 0 && inGroup(k); --k) d.buttons[static_cast<size_t>(k)].state &= ~TBSTATE_CHECKED;
    for (int k = i + 1; k < n && inGroup(k); ++k) d.buttons[static_cast<size_t>(k)].state &= ~TBSTATE_CHECKED;
  }
  if (on) {
    b.state |= TBSTATE_CHECKED;
  } else {
    b.state &= ~TBSTATE_CHECKED;
  }
}

int HitTest(const ToolbarData& d, int x, int y) {
  std::vector<RECT> rects = Layout(d);
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    if (!IsSep(d.buttons[i]) && x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// Copies `count` images of 16 x 15 from a strip; the strip's grey (the colour tool-bar
// strips are drawn on) shows the bar through. The first new index, -1 for no bitmap.
LRESULT AddImages(ToolbarData& d, int count, HBITMAP strip) {
  if (!strip || strip->nKind != GdiKind::Bitmap || count <= 0) return -1;
  LRESULT first = static_cast<LRESULT>(d.images.size());
  for (int n = 0; n < count; ++n) {
    std::vector<std::uint32_t> px(static_cast<size_t>(kStdImageWidth) * kStdImageHeight, 0);
    for (int y = 0; y < kStdImageHeight && y < strip->nHeight; ++y) {
      for (int x = 0; x < kStdImageWidth; ++x) {
        int sx = n * kStdImageWidth + x;
        if (sx >= strip->nWidth) break;
        DWORD rgb = DibGetPixelRGB(strip, sx, y);
        if (rgb != 0xC0C0C0) px[static_cast<size_t>(y) * kStdImageWidth + x] = 0xFF000000u | rgb;
      }
    }
    d.images.push_back(std::move(px));
  }
  return first;
}

// The rows of the bar as it is laid out now.
int RowsOf(HWND hwnd) {
  Guard g(Lock());
  ToolbarData* d = DataOf(hwnd);
  int rows = 1;
  if (d) Layout(*d, &rows);
  return rows;
}

// Placed across the top of the parent (unless the styles say otherwise), as high as its
// rows; a wrapping bar wraps at the parent's width, or at its own when it stays put.
void PlaceAtTop(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  HWND parent = GetParent(hwnd);
  bool stays = !parent || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE));
  RECT pc{};
  GetClientRect(stays ? hwnd : parent, &pc);
  {
    Guard g(Lock());
    if (ToolbarData* d = DataOf(hwnd)) d->wrapWidth = (style & TBSTYLE_WRAPABLE) ? static_cast<int>(pc.right) : 0;
  }
  if (stays) return;
  MoveWindow(hwnd, 0, 0, pc.right, RowsOf(hwnd) * ThemePx(UI_TOOLBAR_HEIGHT), TRUE);
}

void Paint(HWND hwnd, HDC dc) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  ToolbarData* d = DataOf(hwnd);
  if (!w || !d) return;
  SIZE size = ClientSize(*w);
  ThemeFill(dc, RECT{0, 0, size.cx, size.cy}, kFace);
  ThemeFill(dc, RECT{0, size.cy - 1, size.cx, size.cy}, 0xD8D8D8);
  int s = std::max(1, UiGetScale() / 100);
  int zoom = std::max(1, UiGetScale() / 100);
  bool hotBar = HotWindow() == hwnd;
  std::vector<RECT> rects = Layout(*d);
  for (size_t i = 0; i < rects.size(); ++i) {
    const TbButton& b = d->buttons[i];
    RECT r = rects[i];
    if (b.state & TBSTATE_HIDDEN) continue;
    if (IsSep(b)) {
      int x = (r.left + r.right) / 2;
      ThemeFill(dc, RECT{x, r.top + 2 * s, x + s, r.bottom - 2 * s}, kBorder);
      continue;
    }
    bool enabled = (b.state & TBSTATE_ENABLED) != 0;
    bool down = (b.state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0 || d->pressed == static_cast<int>(i);
    if (down) {
      ThemeFill(dc, r, kPressed);
      ThemeFrame(dc, r, kAccent, s);
    } else if (enabled && hotBar && d->hot == static_cast<int>(i)) {
      ThemeFill(dc, r, kHover);
      ThemeFrame(dc, r, kBorder, s);
    }
    if (b.image >= 0 && b.image < static_cast<int>(d->images.size())) {
      int x = (r.left + r.right - kStdImageWidth * zoom) / 2, y = (r.top + r.bottom - kStdImageHeight * zoom) / 2;
      if (down) x += s, y += s;
      ThemeImage(dc, x, y, d->images[static_cast<size_t>(b.image)].data(), kStdImageWidth, kStdImageHeight, zoom,
                 !enabled);
    }
  }
}

// A click released over the button it started on.
void Click(HWND hwnd, int i) {
  int id = 0;
  {
    Guard g(Lock());
    ToolbarData* d = DataOf(hwnd);
    if (!d || i < 0 || i >= static_cast<int>(d->buttons.size())) return;
    TbButton& b = d->buttons[static_cast<size_t>(i)];
    if (!(b.state & TBSTATE_ENABLED)) return;
    if (b.style & TBSTYLE_CHECK) {
      // A checked button of a group stays checked; a lone check button toggles.
      bool group = (b.style & TBSTYLE_GROUP) != 0;
      Check(*d, i, group || !(b.state & TBSTATE_CHECKED));
    }
    id = b.id;
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// The buttons and their images: added, deleted, read, counted and placed. Under the lock;
// false when not one of these messages.
bool ButtonListMessage(HWND hwnd, ToolbarData* d, int i, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case TB_BUTTONSTRUCTSIZE:
      *result = 0;
      return true;
    case TB_ADDBITMAP: {
      const auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
      if (!add) {
        *result = -1;
      } else if (add->hInst == HINST_COMMCTRL) {
        *result = -1;
        if (add->nID == IDB_STD_SMALL_COLOR) {
          *result = static_cast<LRESULT>(d->images.size());
          for (int k = 0; k < kStdImageCount; ++k) d->images.push_back(StdToolbarImage(k));
        }
      } else {
        *result = AddImages(*d, static_cast<int>(wParam), reinterpret_cast<HBITMAP>(add->nID));
      }
      return true;
    }
    case TB_ADDBUTTONSA: {
      const auto* add = reinterpret_cast<const TBBUTTON*>(lParam);
      if (!add) {
        *result = FALSE;
        return true;
      }
      for (WPARAM k = 0; k < wParam; ++k) {
        d->buttons.push_back(
            TbButton{add[k].iBitmap, add[k].idCommand, add[k].fsState, add[k].fsStyle, add[k].dwData, add[k].iString});
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      *result = TRUE;
      return true;
    }
    case TB_DELETEBUTTON:
      if (wParam >= d->buttons.size()) {
        *result = FALSE;
      } else {
        d->buttons.erase(d->buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        *result = TRUE;
      }
      return true;
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<TBBUTTON*>(lParam);
      *result = FALSE;
      if (out && wParam < d->buttons.size()) {
        const TbButton& k = d->buttons[wParam];
        *out = TBBUTTON{k.image, k.id, k.state, k.style, {}, k.data, k.string};
        *result = TRUE;
      }
      return true;
    }
    case TB_BUTTONCOUNT:
      *result = static_cast<LRESULT>(d->buttons.size());
      return true;
    case TB_COMMANDTOINDEX:
      *result = i;
      return true;
    case TB_GETROWS:
      *result = RowsOf(hwnd);
      return true;
    case TB_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      std::vector<RECT> rects = Layout(*d);
      *result = FALSE;
      if (out && wParam < rects.size()) {
        *out = rects[wParam];
        *result = TRUE;
      }
      return true;
    }
    default:
      return false;
  }
}

// A button's state: enabled, checked, pressed, hidden. Under the lock; false when not one
// of these messages.
bool ButtonStateMessage(HWND hwnd, ToolbarData* d, int i, UINT message, LPARAM lParam, LRESULT* result) {
  TbButton* b = i >= 0 ? &d->buttons[static_cast<size_t>(i)] : nullptr;
  auto setFlag = [&](BYTE flag, bool on) {
    if (!b) return LRESULT{FALSE};
    if (flag == TBSTATE_CHECKED) {
      Check(*d, i, on);
    } else if (on) {
      b->state |= flag;
    } else {
      b->state &= static_cast<BYTE>(~flag);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return LRESULT{TRUE};
  };
  switch (message) {
    case TB_ENABLEBUTTON:
      *result = setFlag(TBSTATE_ENABLED, LOWORD(lParam) != 0);
      return true;
    case TB_CHECKBUTTON:
      *result = setFlag(TBSTATE_CHECKED, LOWORD(lParam) != 0);
      return true;
    case TB_PRESSBUTTON:
      *result = setFlag(TBSTATE_PRESSED, LOWORD(lParam) != 0);
      return true;
    case TB_HIDEBUTTON:
      *result = setFlag(TBSTATE_HIDDEN, LOWORD(lParam) != 0);
      return true;
    case TB_ISBUTTONENABLED:
      *result = b ? (b->state & TBSTATE_ENABLED) : 0;
      return true;
    case TB_ISBUTTONCHECKED:
      *result = b ? (b->state & TBSTATE_CHECKED) : 0;
      return true;
    case TB_ISBUTTONPRESSED:
      *result = b ? (b->state & TBSTATE_PRESSED) : 0;
      return true;
    case TB_SETSTATE:
      if (b) {
        BYTE state = static_cast<BYTE>(LOWORD(lParam));
        // A check given through the state keeps a group to one checked button.
        if (state & TBSTATE_CHECKED) Check(*d, i, true);
        b->state = state;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      *result = b ? TRUE : FALSE;
      return true;
    case TB_GETSTATE:
      *result = b ? b->state : -1;
      return true;
    default:
      return false;
  }
}

// Messages that read or change the buttons, under the lock; false when not one of them.
bool ButtonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  Guard g(Lock());
  ToolbarData* d = DataOf(hwnd);
  if (!d) return false;
  int i = IndexOf(*d, wParam);
  return ButtonListMessage(hwnd, d, i, message, wParam, lParam, result) ||
         ButtonStateMessage(hwnd, d, i, message, lParam, result);
}

LRESULT ToolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (message >= WM_USER && ButtonMessage(hwnd, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_NCCREATE: {
      Guard g(Lock());
      if (Window* w = Find(hwnd)) w->control = std::make_unique<ToolbarData>();
      return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_CREATE:
      PlaceAtTop(hwnd);
      return 0;
    case WM_SIZE:
    case TB_AUTOSIZE:
      // The parent passes its own WM_SIZE on: the bar follows the parent's width.
      PlaceAtTop(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int i;
      {
        Guard g(Lock());
        ToolbarData* d = DataOf(hwnd);
        i = d ? HitTest(*d, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) : -1;
        if (i >= 0 && !(d->buttons[static_cast<size_t>(i)].state & TBSTATE_ENABLED)) i = -1;
        if (d) d->pressed = i;
      }
      if (i >= 0) {
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      Guard g(Lock());
      ToolbarData* d = DataOf(hwnd);
      int i = d ? HitTest(*d, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) : -1;
      if (d && i != d->hot) {
        d->hot = i;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      int i = -1, pressed = -1;
      {
        Guard g(Lock());
        ToolbarData* d = DataOf(hwnd);
        if (d) {
          i = HitTest(*d, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
          pressed = d->pressed;
          d->pressed = -1;
        }
      }
      if (GetCapture() == hwnd) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      if (pressed >= 0 && i == pressed) Click(hwnd, i);
      return 0;
    }
    case WM_CAPTURECHANGED: {
      Guard g(Lock());
      if (ToolbarData* d = DataOf(hwnd)) d->pressed = -1;
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterToolbarClass() { RegisterControlClass(TOOLBARCLASSNAMEA, &ToolbarProc); }

}  // namespace ui

// Places and sizes: windows' rectangles, frames and client areas, the screen, and the
// window under a point.

#include <algorithm>

#include "platform/host/host_windows.h"
#include "platform/ui/controls.h"
#include "platform/ui/windowparts.h"

namespace ui {

// The screen the layer places windows on: the size set for it, else the display a host
// shows the windows on (so that a place on the layer's screen is that place on the
// desktop), else 1920 x 1080.
SIZE Desktop() {
  // Reads the shared state without locking, so callers hold Lock(). Both sides must be above zero:
  // a set size of 1280 x 0 is passed over.
  if (S().desktopW > 0 && S().desktopH > 0) return SIZE{S().desktopW, S().desktopH};
  int w = 0, h = 0;
  if (HostGetDisplaySize(w, h)) return SIZE{w, h};
  return SIZE{1920, 1080};
}

// A child's rectangle counts from its parent's client corner, so this and ClientOriginOnScreen
// call each other up the chain of parents. A child at (10, 10) in a captioned, sizable window at
// (100, 50) without a menu lies at (114, 87): the frame adds 4 on the left and 23 + 4 on top.
POINT WindowOriginOnScreen(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  if (w.parent) {
    if (Window* parent = Find(w.parent)) {
      POINT o = ClientOriginOnScreen(*parent);
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

POINT ClientOriginOnScreen(const Window& w) {
  POINT p = WindowOriginOnScreen(w);
  RECT f = InsetsOf(w);
  p.x += f.left;
  p.y += f.top;
  return p;
}

// Gives the client area's corner, not the frame's: within the parent for a child, on the screen
// for others. Each coordinate is cut to 16 bits, so -5 travels as 0xFFFB and must be read back as
// signed.
LPARAM MoveParam(const Window& w) {
  RECT f = InsetsOf(w);
  POINT p =
      w.parent && (w.style & WS_CHILD) ? POINT{w.rect.left + f.left, w.rect.top + f.top} : ClientOriginOnScreen(w);
  return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu) {
  RECT f{0, 0, 0, 0};
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain border
  // alone gives no caption.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    f.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  int fx = 0, fy = 0;
  // Just one frame counts, the sizing frame before the dialog frame before the border. A caption
  // brings the WS_DLGFRAME bit along, so a captioned window that cannot be sized has 3 at each
  // side and 23 + 3 on top.
  if (style & WS_THICKFRAME) {
    fx = GetSystemMetrics(SM_CXFRAME);
    fy = GetSystemMetrics(SM_CYFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    fx = GetSystemMetrics(SM_CXDLGFRAME);
    fy = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    fx = GetSystemMetrics(SM_CXBORDER);
    fy = GetSystemMetrics(SM_CYBORDER);
  }
  // The edges come on top of the frame chosen above.
  if (exStyle & WS_EX_CLIENTEDGE) {
    fx += GetSystemMetrics(SM_CXEDGE);
    fy += GetSystemMetrics(SM_CYEDGE);
  }
  if (exStyle & WS_EX_STATICEDGE) {
    fx += 1;
    fy += 1;
  }
  f.left += fx;
  f.right += fx;
  f.top += fy;
  f.bottom += fy;
  if (style & WS_VSCROLL) f.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) f.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (hasMenu) f.top += GetSystemMetrics(SM_CYMENU);
  return f;
}

int MenuBandOf(const Window& w) {
  if (!w.menu || (w.style & WS_CHILD)) return 0;
  // The bar is as wide as the client area below it.
  RECT f = FrameInsets(w.style, w.exStyle, false);
  return BarHeight(w.menu, std::max<LONG>((w.rect.right - w.rect.left) - f.left - f.right, 0));
}

RECT InsetsOf(const Window& w) {
  // Asks for no menu here, because the bar's measured height is added next; otherwise the menu
  // would count twice.
  RECT f = FrameInsets(w.style, w.exStyle, false);
  f.top += MenuBandOf(w);
  return f;
}

SIZE ClientSize(const Window& w) {
  RECT f = InsetsOf(w);
  LONG cx = (w.rect.right - w.rect.left) - f.left - f.right;
  LONG cy = (w.rect.bottom - w.rect.top) - f.top - f.bottom;
  // A window smaller than its frame has an empty client area: 5 wide with 4 on each side would
  // give -3, and becomes 0.
  return SIZE{std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)};
}

LPARAM SizeParam(Window& w) {
  // Keeps the bar height that this size was worked out with, so the call changes the window's
  // record.
  w.sizedBand = MenuBandOf(w);
  SIZE c = ClientSize(w);
  return MAKELPARAM(static_cast<WORD>(c.cx), static_cast<WORD>(c.cy));
}

}  // namespace ui

using namespace ui;

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  Guard g(Lock());
  if (hwnd == kDesktop) {
    *rect = RECT{0, 0, Desktop().cx, Desktop().cy};
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  POINT o = WindowOriginOnScreen(*w);
  *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  Guard g(Lock());
  if (hwnd == kDesktop) {
    *rect = RECT{0, 0, Desktop().cx, Desktop().cy};
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  SIZE c = ClientSize(*w);
  *rect = RECT{0, 0, c.cx, c.cy};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  // The desktop's client coordinates are screen coordinates already, so its point stays as it is.
  if (!w || !point) return hwnd == kDesktop;
  POINT o = ClientOriginOnScreen(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w || !point) return hwnd == kDesktop;
  POINT o = ClientOriginOnScreen(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Guard g(Lock());
  // A handle that finds no window keeps (0, 0), which stands for screen coordinates.
  POINT a{0, 0}, b{0, 0};
  if (Window* w = Find(from)) a = ClientOriginOnScreen(*w);
  if (Window* w = Find(to)) b = ClientOriginOnScreen(*w);
  for (UINT i = 0; i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y)));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  bool moved = false, sized = false;
  LPARAM sizeParam = 0, moveParam = 0;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      moved = x != r.left || y != r.top;
      r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
      // A negative size counts as zero, so the rectangle never turns inside out here.
      cx = std::max(cx, 0);
      cy = std::max(cy, 0);
      sized = cx != r.right - r.left || cy != r.bottom - r.top;
      r.right = r.left + cx;
      r.bottom = r.top + cy;
    }
    w->rect = r;
    if (!(flags & SWP_NOZORDER) && (w->style & WS_CHILD)) {
      if (Window* p = Find(w->parent)) {
        auto& sib = p->children;
        // The front of the list is the top of the order, as ChildAt searches it. The window is
        // taken out first so that it stands in the list once.
        sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
          sib.insert(sib.begin(), hwnd);
        } else if (insertAfter == HWND_BOTTOM || insertAfter == HWND_NOTOPMOST) {
          sib.push_back(hwnd);
        } else {
          // With A, B, C, placing C after A gives A, C, B. A window that is not a sibling sends it
          // to the end.
          auto it = std::find(sib.begin(), sib.end(), insertAfter);
          sib.insert(it == sib.end() ? sib.end() : it + 1, hwnd);
        }
      }
    }
    if (insertAfter == HWND_TOPMOST && !(flags & SWP_NOZORDER)) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST && !(flags & SWP_NOZORDER)) w->exStyle &= ~WS_EX_TOPMOST;
    // Both parameters are fixed under the lock from the rectangle just stored. The messages go out
    // after it is released, and a handler that moves the window again does not alter them.
    if (sized) sizeParam = SizeParam(*w);
    moveParam = MoveParam(*w);
    if ((sized || moved || (flags & SWP_FRAMECHANGED)) && !(flags & SWP_NOREDRAW)) InvalidateTree(hwnd);
  }
  if (sized) SendMessageA(hwnd, WM_SIZE, 0, sizeParam);
  if (moved) SendMessageA(hwnd, WM_MOVE, 0, moveParam);
  if (sized || moved) ReportWindowChanged(hwnd);
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // HWND_TOP is null too, so without SWP_NOZORDER a move would bring a child to the front.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // There is no window to measure a bar on, so a menu counts as one row. For a captioned style
  // without a menu, {0, 0, 200, 100} becomes {-3, -26, 203, 103}.
  RECT f = FrameInsets(style, exStyle, menu != FALSE);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

namespace {
HWND ChildAt(HWND hwnd, POINT screen) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    // A disabled child takes no mouse: the point is what lies under it, as for a hidden one.
    if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
    // A group box is transparent to the mouse: the controls inside it take the clicks.
    if (SameName(cw->className, "Button") && (cw->style & 0x0F) == 0x07) continue;
    // So is a static control that does not notify: its window takes them (a drawing
    // surface made of one, a label).
    if (SameName(cw->className, "Static") && !(cw->style & SS_NOTIFY)) continue;
    RECT r;
    // Takes Lock() again while the caller holds it, so the lock must allow nesting on one thread.
    GetWindowRect(c, &r);
    // The right and bottom edges lie outside, so two children side by side never both claim a
    // point.
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) {
      return ChildAt(c, screen);
    }
  }
  // No child takes the point, so it belongs to this window, whose own bounds are not checked here.
  return hwnd;
}
}  // namespace

HWND WindowFromPoint(POINT point) {
  Guard g(Lock());
  // Top-level windows: the active ones first, then the newest.
  std::vector<HWND> tops;
  for (auto it = S().windows.rbegin(); it != S().windows.rend(); ++it) {
    Window* w = it->second.get();
    if (!(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !w->destroying) tops.push_back(w->hwnd);
  }
  if (S().foreground) {
    auto it = std::find(tops.begin(), tops.end(), S().foreground);
    // Brings the foreground window to the front and keeps the rest in order: A, B, C with C in the
    // foreground becomes C, A, B.
    if (it != tops.end()) std::rotate(tops.begin(), it, it + 1);
  }
  for (HWND h : tops) {
    RECT r;
    GetWindowRect(h, &r);
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return ChildAt(h, point);
  }
  return nullptr;
}

namespace ui {

HWND WindowFromPointIn(HWND top, POINT screen) {
  Guard g(Lock());
  // A point outside the top-level window still yields that window, unless a child lies there.
  return ChildAt(RootOf(top), screen);
}

}  // namespace ui

BOOL PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

int GetSystemMetrics(int index) {
  Guard g(Lock());
  switch (index) {
    case SM_CXSCREEN:
      return Desktop().cx;
    case SM_CYSCREEN:
      return Desktop().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CYSMCAPTION:
      return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      // Whole-number division: a scale of 125 gives 25.
      return 20 * UiGetScale() / 100;  // the bar's text grows with the theme
    case SM_CXFULLSCREEN:
      return Desktop().cx;
    case SM_CYFULLSCREEN:
      // Leaves off the 40 rows that SPI_GETWORKAREA also leaves out, and a caption of 23: 1080
      // gives 1017.
      return Desktop().cy - 40 - 23;
    case SM_CXMIN:
      return 136;
    case SM_CYMIN:
      return 39;
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT, void* pv, UINT) {
  // Other actions fail and leave the caller's buffer untouched.
  if (action != SPI_GETWORKAREA || !pv) return FALSE;
  Guard g(Lock());
  *static_cast<RECT*>(pv) = RECT{0, 0, Desktop().cx, Desktop().cy - 40};
  return TRUE;
}

void UiSetDesktopSize(int width, int height) {
  Guard g(Lock());
  // Windows are neither moved nor told; the next call of Desktop() uses the new size.
  S().desktopW = width;
  S().desktopH = height;
}

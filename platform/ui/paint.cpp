// Window surfaces, BeginPaint/EndPaint and the theme's drawing primitives.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/gfx/gditext.h"
#include "platform/host/host_ime.h"
#include "platform/host/host_windows.h"
#include "platform/ui/uiinternal.h"

namespace {

struct Surface {
  // Made anew at each new size; the host may hold the last one it was handed (a surface
  // shared with it) until it is handed the next.
  std::shared_ptr<HostPixels> pixels = std::make_shared<HostPixels>();
  int width = 0;
  int height = 0;
  bool dirty = false;       // painted since the host last had it
  RECT touched{};           // the places of the DCs handed out since the host last had it
  std::vector<HWND> users;  // windows whose DCs point into the pixels
  int band = 0;             // the rows of a menu bar above the client area
  HDC bandDc = nullptr;     // aimed at the bar's rows
};

std::map<HWND, Surface>& Surfaces() {
  // Never destroyed: a thread still pumping messages while the program ends (exit()
  // destroys the static objects) flushes the surfaces.
  static auto* s = new std::map<HWND, Surface>;
  return *s;
}

int g_scale = ui::ScaleFromSetting(std::getenv("QM_UI_SCALE"));

HWND RootOf(HWND hwnd) {
  HWND root = hwnd;
  for (HWND p = hwnd; p && (GetWindowLongA(p, GWL_STYLE) & WS_CHILD); p = GetParent(p)) root = GetParent(p);
  return root ? root : hwnd;
}

// The window's client rectangle in its root's client coordinates.
RECT ClientInRoot(HWND hwnd, HWND root) {
  RECT c{};
  GetClientRect(hwnd, &c);
  POINT o{0, 0};
  MapWindowPoints(hwnd, root, &o, 1);
  OffsetRect(&c, o.x, o.y);
  return c;
}

RECT Intersect(RECT a, RECT b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The place in the surface a DC's target draws into; empty when it draws nowhere there.
RECT PlaceOf(const Surface& s, const GdiPixelTarget& t) {
  if (!t.pBits || t.nWidth <= 0 || t.nHeight <= 0 || s.width <= 0 || s.pixels->empty()) return RECT{};
  const auto* first = reinterpret_cast<const BYTE*>(s.pixels->data());
  if (t.pBits < first || t.pBits >= first + s.pixels->size() * 4) return RECT{};
  const auto at = static_cast<size_t>(t.pBits - first) / 4;
  const auto top = static_cast<LONG>(at / static_cast<size_t>(s.width));
  const auto left = static_cast<LONG>(at % static_cast<size_t>(s.width));
  return RECT{left, top, left + t.nWidth, top + t.nHeight};
}

// The pixels of `clip` (root client coordinates) with the logical origin at `origin`.
GdiPixelTarget TargetOf(Surface& s, RECT clip, POINT origin) {
  GdiPixelTarget t;
  t.nBitCount = 32;
  t.dwMaskR = 0x00FF0000;
  t.dwMaskG = 0x0000FF00;
  t.dwMaskB = 0x000000FF;
  t.nPitch = s.width * 4;
  t.nWidth = clip.right - clip.left;
  t.nHeight = clip.bottom - clip.top;
  t.pBits = t.nWidth > 0 && t.nHeight > 0
                ? reinterpret_cast<BYTE*>(s.pixels->data() + static_cast<size_t>(clip.top) * s.width + clip.left)
                : nullptr;
  if (!t.pBits) t.nWidth = t.nHeight = 0;
  t.nOriginX = origin.x - clip.left;
  t.nOriginY = origin.y - clip.top;
  return t;
}

// One font per scale and kind (0: the dialog font, 1: typed text's, with wider spaces),
// kept for the program's life: device contexts keep it selected.
HFONT ThemeFontOf(bool typed) {
  static auto* fonts = new std::map<std::pair<int, bool>, HFONT>;  // never destroyed: DCs may outlive statics
  static std::mutex made;  // a box shown from another thread measures its text too
  const std::lock_guard<std::mutex> lock(made);
  HFONT& font = (*fonts)[{g_scale, typed}];
  if (!font) {
    const int em = 12 * g_scale / 100;
    font = CreateFontA(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, "ＭＳ Ｐゴシック");
    if (typed) GdiSetFontMinSpace(font, (2 * em + 4) / 5);
  }
  return font;
}

HFONT ThemeFont() { return ThemeFontOf(false); }

// A DC to measure text on, one for each thread: a box shown from another thread measures
// its text while the main thread paints, each with its own font selected.
class cMeasureDC {
 public:
  cMeasureDC() {
    GdiPixelTarget t;
    t.pBits = reinterpret_cast<BYTE*>(&pixel_);
    t.nWidth = t.nHeight = 1;
    t.nPitch = 4;
    t.nBitCount = 32;
    t.dwMaskR = 0xFF0000;
    t.dwMaskG = 0xFF00;
    t.dwMaskB = 0xFF;
    dc_ = GdiCreateTargetDC(t);
  }
  ~cMeasureDC() { GdiDeleteTargetDC(dc_); }
  cMeasureDC(const cMeasureDC&) = delete;
  cMeasureDC& operator=(const cMeasureDC&) = delete;
  HDC dc() const { return dc_; }

 private:
  std::uint32_t pixel_ = 0;
  HDC dc_ = nullptr;
};

HDC MeasureDC(bool typed = false) {
  static thread_local cMeasureDC measure;
  SelectObject(measure.dc(), ThemeFontOf(typed));
  return measure.dc();
}

}  // namespace

int ui::ScaleFromSetting(const char* text) {
  if (!text || !*text) return 100;
  char* end = nullptr;
  long percent = std::strtol(text, &end, 10);
  if (end == text || (*end && std::strcmp(end, "%") != 0)) return 100;
  return static_cast<int>(std::clamp<long>(percent, 50, 400));
}

void UiSetScale(int percent) {
  ui::Guard g(ui::Lock());
  g_scale = std::clamp(percent, 50, 400);
}
int UiGetScale() { return g_scale; }

bool UiGetWindowSurface(HWND hwnd, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  ui::Guard g(ui::Lock());
  auto it = Surfaces().find(hwnd);
  if (it == Surfaces().end()) return false;
  pixels.assign(it->second.pixels->begin(), it->second.pixels->end());
  width = it->second.width;
  height = it->second.height;
  return true;
}

void UiRedrawNow(HWND hwnd) {
  // Paints the window and, as each paint invalidates the children, the whole tree.
  for (int pass = 0; pass < 64; ++pass) {
    std::vector<HWND> todo;
    {
      ui::Guard g(ui::Lock());
      std::vector<HWND> stack{hwnd};
      while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        ui::Window* w = ui::Find(h);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        if (w->invalid) todo.push_back(h);
        for (HWND c : w->children) stack.push_back(c);
      }
    }
    if (todo.empty()) break;
    std::sort(todo.begin(), todo.end(),
              [](HWND a, HWND b) { return IsChild(b, a) == FALSE && IsChild(a, b) != FALSE; });
    for (HWND h : todo) SendMessageA(h, WM_PAINT, 0, 0);
  }
  ui::FlushSurfaces();
}

namespace ui {

HDC WindowDC(HWND hwnd) {
  HWND root = RootOf(hwnd);
  RECT rootClient{};
  GetClientRect(root, &rootClient);
  RECT clip = ClientInRoot(hwnd, root);
  const POINT origin{clip.left, clip.top};
  for (HWND p = hwnd; p && p != root; p = GetParent(p)) {
    HWND parent = GetParent(p);
    if (!parent) break;
    clip = Intersect(clip, ClientInRoot(parent, root));
  }
  clip = Intersect(clip, rootClient);
  // A menu bar takes the surface's top rows; the client area lies below it.
  const int band = MenuBarHeight(root);
  OffsetRect(&clip, 0, band);
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  Surface& s = Surfaces()[root];
  if (s.width != rootClient.right || s.height != rootClient.bottom + band || s.band != band) {
    s.width = std::max<int>(rootClient.right, 0);
    s.height = std::max<int>(rootClient.bottom, 0) + band;
    s.band = band;
    s.pixels = std::make_shared<HostPixels>(static_cast<size_t>(s.width) * s.height, 0xFF000000u | kFace);
    s.touched = RECT{0, 0, s.width, s.height};
    // DCs aimed at the old pixels draw nowhere until they are asked for again.
    for (HWND u : s.users) {
      Window* uw = Find(u);
      if (uw && uw->dc && uw->dc->nKind == DcKind::Surface) uw->dc->target = GdiPixelTarget{};
    }
    s.users.clear();
  }
  if (std::find(s.users.begin(), s.users.end(), hwnd) == s.users.end()) s.users.push_back(hwnd);
  if (w->dc && w->dc->nKind != DcKind::Surface) {
    DeleteDC(w->dc);
    w->dc = nullptr;
  }
  if (!w->dc) w->dc = GdiCreateTargetDC(GdiPixelTarget{});
  w->dc->target = TargetOf(s, clip, POINT{origin.x, origin.y + band});
  s.touched = Union(s.touched, PlaceOf(s, w->dc->target));
  SelectObject(w->dc, ThemeFont());
  return w->dc;
}

HDC MenuBarDC(HWND top) {
  WindowDC(top);  // the surface at the window's size
  Guard g(Lock());
  auto it = Surfaces().find(top);
  if (it == Surfaces().end() || it->second.band <= 0) return nullptr;
  Surface& s = it->second;
  if (!s.bandDc) s.bandDc = GdiCreateTargetDC(GdiPixelTarget{});
  s.bandDc->target = TargetOf(s, RECT{0, 0, s.width, s.band}, POINT{0, 0});
  s.touched = Union(s.touched, RECT{0, 0, s.width, s.band});
  SelectObject(s.bandDc, ThemeFont());
  return s.bandDc;
}

HDC BeginWindowPaint(HWND hwnd) {
  HDC dc = WindowDC(hwnd);
  // The frame's bar is drawn again with the window's own paint.
  if (MenuBarHeight(hwnd) > 0) {
    RECT c{};
    GetClientRect(hwnd, &c);
    if (HDC bar = MenuBarDC(hwnd)) PaintMenuBar(hwnd, bar, c.right);
    dc = WindowDC(hwnd);
  }
  return dc;
}

void MarkPainted(HWND hwnd) {
  Guard g(Lock());
  auto it = Surfaces().find(RootOf(hwnd));
  if (it == Surfaces().end()) return;
  it->second.dirty = true;
  // Its DC may have drawn since the last flush (a DC held across it, then released).
  if (const Window* w = Find(hwnd); w && w->dc)
    it->second.touched = Union(it->second.touched, PlaceOf(it->second, w->dc->target));
}

void EndWindowPaint(HWND hwnd, HDC dc) {
  if (!dc) return;
  MarkPainted(hwnd);
  std::vector<HWND> children;
  {
    Guard g(Lock());
    if (Window* w = Find(hwnd)) children = w->children;
  }
  // The parent drew over its children's places: they paint again on top.
  for (auto c = children.rbegin(); c != children.rend(); ++c) {
    if (IsWindowVisible(*c)) InvalidateRect(*c, nullptr, TRUE);
  }
}

void FlushSurfaces() {
  Guard g(Lock());
  for (auto& [hwnd, surface] : Surfaces()) {
    if (!surface.dirty) continue;
    surface.dirty = false;
    // Only where a DC could have drawn: those handed out since the last flush, and those
    // taken with GetDC and kept, which draw whenever their owner likes.
    RECT changed = surface.touched;
    for (HWND u : surface.users) {
      const Window* uw = Find(u);
      if (uw && uw->dcHolds > 0 && uw->dc) changed = Union(changed, PlaceOf(surface, uw->dc->target));
    }
    surface.touched = RECT{};
    changed = Intersect(changed, RECT{0, 0, surface.width, surface.height});
    const auto id = static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd));
    const HostRect rect{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
    // Where only the thread that shows the windows draws into the surface and reads it,
    // the host takes the surface itself rather than a copy of what changed.
    const bool oneThread = OnHostPumpThread() && std::all_of(surface.users.begin(), surface.users.end(), [](HWND u) {
                             const Window* uw = Find(u);
                             return !uw || uw->thread == GetCurrentThreadId();
                           });
    if (oneThread) {
      HostShareWindowSurfaceRect(id, surface.pixels, surface.width, surface.height, rect);
    } else {
      HostSetWindowSurfaceRect(id, surface.pixels->data(), surface.width, surface.height, rect);
    }
  }
}

void ForgetSurface(HWND hwnd) {
  Guard g(Lock());
  auto it = Surfaces().find(hwnd);
  if (it == Surfaces().end()) return;
  if (it->second.bandDc) GdiDeleteTargetDC(it->second.bandDc);
  Surfaces().erase(it);
}

void ThemeFill(HDC dc, RECT r, std::uint32_t rgb) {
  if (!dc) return;
  const GdiPixelTarget& t = dc->target;
  OffsetRect(&r, t.nOriginX, t.nOriginY);
  r = Intersect(r, RECT{0, 0, t.nWidth, t.nHeight});
  for (int y = r.top; y < r.bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(t.pBits + static_cast<size_t>(y) * t.nPitch);
    std::fill(row + r.left, row + r.right, 0xFF000000u | rgb);
  }
}

void ThemeFrame(HDC dc, RECT r, std::uint32_t rgb, int width) {
  ThemeFill(dc, RECT{r.left, r.top, r.right, r.top + width}, rgb);
  ThemeFill(dc, RECT{r.left, r.bottom - width, r.right, r.bottom}, rgb);
  ThemeFill(dc, RECT{r.left, r.top, r.left + width, r.bottom}, rgb);
  ThemeFill(dc, RECT{r.right - width, r.top, r.right, r.bottom}, rgb);
}

void ThemeDisc(HDC dc, RECT r, std::uint32_t rgb) {
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double radius = std::min(r.right - r.left, r.bottom - r.top) / 2.0;
  for (int y = r.top; y < r.bottom; ++y) {
    double dy = y + 0.5 - cy;
    if (std::abs(dy) >= radius) continue;
    double half = std::sqrt(radius * radius - dy * dy);
    ThemeFill(dc, RECT{static_cast<int>(std::lround(cx - half)), y, static_cast<int>(std::lround(cx + half)), y + 1},
              rgb);
  }
}

void ThemeFocus(HDC dc, RECT r) {
  if (!dc) return;
  for (int x = r.left; x < r.right; x += 2) {
    ThemeFill(dc, RECT{x, r.top, x + 1, r.top + 1}, kText);
    ThemeFill(dc, RECT{x, r.bottom - 1, x + 1, r.bottom}, kText);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    ThemeFill(dc, RECT{r.left, y, r.left + 1, y + 1}, kText);
    ThemeFill(dc, RECT{r.right - 1, y, r.right, y + 1}, kText);
  }
}

// What the text's pixels take, so that a control as wide as its text shows it whole.
static int TextWidthIn(const std::string& cp932, bool typed) {
  SIZE size{};
  GdiGetTextDrawnExtent(MeasureDC(typed), cp932.c_str(), static_cast<int>(cp932.size()), &size);
  return size.cx;
}

int ThemeTextWidth(const std::string& cp932) { return TextWidthIn(cp932, false); }

int ThemeTypedTextWidth(const std::string& cp932) { return TextWidthIn(cp932, true); }

int ThemeLineHeight() {
  SIZE size{};
  GetTextExtentPoint32A(MeasureDC(), "Ag", 2, &size);
  return size.cy > 0 ? size.cy : 12 * g_scale / 100;
}

static int TextIn(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb, int align, bool typed) {
  if (!dc || cp932.empty()) return 0;
  int w = TextWidthIn(cp932, typed);
  int h = ThemeLineHeight();
  int x = align == 1 ? (r.left + r.right - w) / 2 : (align == 2 ? r.right - w : r.left);
  int y = (r.top + r.bottom - h) / 2;
  SelectObject(dc, ThemeFontOf(typed));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb)));
  TextOutA(dc, x, y, cp932.c_str(), static_cast<int>(cp932.size()));
  return w;
}

int ThemeText(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb, int align) {
  return TextIn(dc, r, cp932, rgb, align, false);
}

int ThemeTypedText(HDC dc, RECT r, const std::string& cp932, std::uint32_t rgb) {
  return TextIn(dc, r, cp932, rgb, 0, true);
}

}  // namespace ui

void UiSetCaretRect(HWND hwnd, RECT r) {
  HWND root = RootOf(hwnd);
  POINT o{0, 0};
  MapWindowPoints(hwnd, root, &o, 1);
  HostTextInputRect t;
  t.window = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(root));
  t.x = r.left + o.x;
  t.y = r.top + o.y + ui::MenuBarHeight(root);
  t.width = r.right - r.left;
  t.height = r.bottom - r.top;
  HostSetTextInputRect(t);
}

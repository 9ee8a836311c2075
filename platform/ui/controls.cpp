// The standard controls registered as classes, and their plain theme: each control's
// procedure and painter live in a file of its own (see controlparts.h).
#include "platform/ui/controls.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/ui/commctrl.h"
#include "platform/ui/controlparts.h"

using namespace ui;

namespace stdctl {

namespace {

// Only A to Z are folded, and the bytes are compared unsigned; where char is signed, bytes from
// 0x80 up would otherwise sort before ASCII. 'B' folds to 98 and so follows 'a' (97).
bool Lower(char a, char b) {
  auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return static_cast<unsigned char>(low(a)) < static_cast<unsigned char>(low(b));
}

}  // namespace

// Texts that differ only in ASCII case are equal here, as neither is less than the other; a prefix
// sorts before the longer text.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), Lower);
}

DWORD StyleOf(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  return w ? w->style : 0;
}

SIZE ClientOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return SIZE{r.right, r.bottom};
}

// No buffer size is passed, so the caller must have room for the length plus one: "abc" writes 4
// bytes and returns 3.
LRESULT CopyText(const std::string& text, LPARAM buffer) {
  if (!buffer) return LB_ERR;
  std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

RECT Inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// The result can lie outside the list, so the caller must clamp it: from top 5 with 8 rows,
// SB_PAGEUP gives -3, and SB_BOTTOM gives count, one past the last row.
int ScrolledTop(int top, int code, int rows, int count, int pos) {
  switch (code) {
    case SB_LINEUP:
      return top - 1;
    case SB_LINEDOWN:
      return top + 1;
    case SB_PAGEUP:
      return top - rows;
    case SB_PAGEDOWN:
      return top + rows;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return pos;
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return count;
    default:
      return top;
  }
}

// Scales below 100 leave the bar at its system width, while 150 turns a metric of 16 into 24.
int ListBarWidth() { return GetSystemMetrics(SM_CXVSCROLL) * std::max(100, UiGetScale()) / 100; }

// At scale 150 the usual row grows to 12 * 150 / 100 = 18, which wins unless the theme's line is
// taller than 16.
int ListRowHeight() { return std::max(ThemeLineHeight() + 2, UI_LIST_ROW_HEIGHT * UiGetScale() / 100); }

void PaintRows(HDC dc, RECT c, const std::vector<ListItem>& items, int top, int cur, bool multi, bool enabled,
               bool focused, int caret) {
  int lh = ListRowHeight();
  int y = c.top + 1;
  // A negative top starts at row 0, and a last row that only partly fits is still drawn.
  for (int i = std::max(top, 0); i < static_cast<int>(items.size()) && y < c.bottom; ++i, y += lh) {
    // With multi set, each row's own flag decides and cur is ignored.
    bool sel = multi ? items[static_cast<size_t>(i)].selected : i == cur;
    RECT r{c.left + 1, y, c.right - 1, y + lh};
    if (sel) ThemeFill(dc, r, enabled ? kAccent : kGrayText);
    ThemeText(dc, RECT{r.left + 3, r.top, r.right, r.bottom}, items[static_cast<size_t>(i)].text,
              sel ? kHighlightText : (enabled ? kText : kGrayText), 0);
    // Drawn last, so that the selection's fill does not cover it.
    if (focused && i == caret) ThemeFocus(dc, r);
  }
}

void PaintArrow(HDC dc, RECT r, int dir, std::uint32_t rgb) {
  // dir: 0 up, 1 down, 2 left, 3 right; a small filled triangle.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // A 16 x 16 rectangle gives n = 4, so the triangle's strips are 1, 3, 5 and 7 pixels long.
  int n = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  for (int i = 0; i < n; ++i) {
    // Up and left begin at the tip and widen; down and right begin at the base and narrow.
    int k = dir == 0 || dir == 2 ? i : n - 1 - i;
    if (dir < 2) {
      ThemeFill(dc, RECT{cx - k, cy - n / 2 + i, cx + k + 1, cy - n / 2 + i + 1}, rgb);
    } else {
      ThemeFill(dc, RECT{cx - n / 2 + i, cy - k, cx - n / 2 + i + 1, cy + k + 1}, rgb);
    }
  }
}

}  // namespace stdctl

namespace {

struct StandardControl {
  LPCSTR className;
  WNDPROC proc;
  stdctl::ControlPainter paint;
};

// Both registration and painting walk this table, so a control added here gets its procedure and
// its painter together.
const StandardControl kStandardControls[] = {
    {WC_BUTTON, &stdctl::ButtonProc, &stdctl::PaintButton},
    {WC_STATIC, &stdctl::StaticProc, &stdctl::PaintStatic},
    {WC_EDIT, &stdctl::EditProc, &stdctl::PaintEdit},
    {WC_LISTBOX, &stdctl::ListProc, &stdctl::PaintListBox},
    {WC_COMBOBOX, &stdctl::ComboProc, &stdctl::PaintComboBox},
    {"ComboLBox", &stdctl::ComboListProc, &stdctl::PaintComboList},
    {WC_SCROLLBAR, &stdctl::ScrollProc, &stdctl::PaintScrollBar},
    {UPDOWN_CLASS, &stdctl::UpDownProc, &stdctl::PaintUpDown},
    {TRACKBAR_CLASS, &stdctl::TrackProc, &stdctl::PaintTrackbar},
};

}  // namespace

void UiRegisterStandardControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const StandardControl& control : kStandardControls) RegisterControlClass(control.className, control.proc);
  });
  UiRegisterCommonControls();
}

namespace ui {

bool PaintStandardControl(HWND hwnd, HDC dc) {
  if (!dc) return false;
  // Held until the painter returns, so that w stays valid; being recursive, the mutex lets the
  // painter lock again on this thread.
  std::unique_lock<std::recursive_mutex> g(Lock());
  Window* w = Find(hwnd);
  if (!w) return false;
  SIZE size = ClientSize(*w);
  RECT c{0, 0, size.cx, size.cy};
  bool enabled = !(w->style & WS_DISABLED);
  // Focus is looked up for the calling thread, so painting from another thread shows the control
  // unfocused.
  bool focused = InputOf(GetCurrentThreadId()).focus == hwnd;
  for (const StandardControl& control : kStandardControls) {
    if (!SameName(w->className, control.className)) continue;
    control.paint(hwnd, dc, *w, c, focused, enabled);
    // A window's own scroll bars are drawn by the frame; dialogs draw theirs as controls.
    return true;
  }
  return false;
}

}  // namespace ui

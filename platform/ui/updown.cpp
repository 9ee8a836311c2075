// The up-down control (msctls_updown32): two arrows that step a number, shown in a buddy.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

// Keeps a range, a position and a buddy window for a control, and turns clicks, arrow keys and
// UDM_ messages into changes of the position. UpDownProc attaches the data at WM_NCCREATE; later
// handlers look it up under Lock() and cope when it is absent. With UDS_SETBUDDYINT the buddy's
// text is read back before a step or a position query, and written after a set or a step that
// changed something. Text and notifications go to other windows with the lock released, so the
// data is fetched afresh afterwards.
struct UpDownData : ControlData {
  int min = 100;  // the system's default range runs from 100 down to 0
  int max = 0;
  int pos = 0;
  HWND buddy = nullptr;
};

// The range may run backwards, and std::clamp needs its bounds in order. With min 100 and max 0,
// the value 130 is held between 0 and 100 and gives 100.
int ClampUpDown(const UpDownData& d, int v) {
  int lo = std::min(d.min, d.max), hi = std::max(d.min, d.max);
  return std::clamp(v, lo, hi);
}

void WriteBuddy(HWND hwnd) {
  HWND buddy;
  int pos;
  {
    // The handle and number are copied out under the lock, so that the text is set without it:
    // setting text can run the buddy's own procedure.
    Guard g(Lock());
    auto* d = DataOf<UpDownData>(hwnd);
    if (!d || !d->buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
    buddy = d->buddy;
    pos = d->pos;
  }
  SetWindowTextA(buddy, std::to_string(pos).c_str());
}

// With UDS_SETBUDDYINT the buddy's text is the position.
void ReadBuddy(HWND hwnd) {
  HWND buddy;
  {
    Guard g(Lock());
    auto* d = DataOf<UpDownData>(hwnd);
    if (!d || !d->buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
    buddy = d->buddy;
  }
  char text[64];
  GetWindowTextA(buddy, text, sizeof(text));
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Text that is not wholly a number leaves the position as it was: "12" is taken, while "12a" and
  // an empty text are not.
  if (end == text || *end) return;
  Guard g(Lock());
  // The control may have gone while the text was fetched, hence the second lookup. Only the
  // position is clamped here; the buddy's text stays as typed.
  if (auto* d = DataOf<UpDownData>(hwnd)) d->pos = ClampUpDown(*d, static_cast<int>(v));
}

// Whether the arrows may be clicked: a buddy that is disabled takes no number from them
// (the arrows then show grey). Call under Lock().
bool BuddyTakesSteps(const UpDownData& d) {
  // No buddy, or a handle that Find no longer knows, does not hold the arrows back.
  const Window* buddy = d.buddy ? Find(d.buddy) : nullptr;
  return !buddy || !(buddy->style & WS_DISABLED);
}

// One step of the user: UDN_DELTAPOS first, which the parent may refuse or change.
void UpDownStep(HWND hwnd, bool up) {
  // Comes before iPos is filled in, so that the step and the notification start from the number
  // typed in the buddy.
  ReadBuddy(hwnd);
  NMUPDOWN nm{};
  DWORD style = StyleOf(hwnd);
  {
    Guard g(Lock());
    auto* d = DataOf<UpDownData>(hwnd);
    Window* w = Find(hwnd);
    if (!d || !w) return;
    nm.hdr = NMHDR{hwnd, w->id, UDN_DELTAPOS};
    nm.iPos = d->pos;
    bool increasing = d->max >= d->min;
    // Up moves towards max, whichever end is larger. In the default range of 100 down to 0, up
    // gives -1 and takes 50 to 49; in a range of 0 to 100 it gives 1.
    nm.iDelta = (up == increasing) ? 1 : -1;
  }
  HWND parent = GetParent(hwnd);
  // A nonzero answer ends the step with the position unchanged. The parent gets the address of nm,
  // so the iDelta added below is the one it left there.
  if (parent && SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  int pos;
  bool changed;
  {
    Guard g(Lock());
    // The parent's handler may have destroyed the control or set another range or position, so all
    // of them are read again here.
    auto* d = DataOf<UpDownData>(hwnd);
    if (!d) return;
    int lo = std::min(d->min, d->max), hi = std::max(d->min, d->max);
    int next = d->pos + nm.iDelta;
    // Passing one end lands on the other end, whatever the size of the delta: in 0 to 100, 100 + 1
    // gives 0, 98 + 5 also gives 0, and 0 - 1 gives 100.
    if (style & UDS_WRAP) {
      if (next > hi) next = lo;
      if (next < lo) next = hi;
    }
    next = std::clamp(next, lo, hi);
    changed = next != d->pos;
    d->pos = pos = next;
  }
  // A step against the end of the range without UDS_WRAP stops here, and the parent gets no scroll
  // message.
  if (!changed) return;
  WriteBuddy(hwnd);
  if (parent) {
    UINT scroll = (style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // Only the low 16 bits of the position fit in the message: 70000 arrives as 4464.
    SendMessageA(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
    SendMessageA(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
  }
}

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      Attach<UpDownData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE:
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) {
        // The buddy is the window just before this one in the order of its siblings, so it has to
        // exist before the control is created.
        HWND previous = GetWindow(hwnd, GW_HWNDPREV);
        Guard g(Lock());
        if (auto* d = DataOf<UpDownData>(hwnd)) d->buddy = previous;
      }
      return 0;
    case UDM_SETRANGE32:
    case UDM_SETRANGE: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      if (!d) return 0;
      if (message == UDM_SETRANGE32) {
        d->min = static_cast<int>(static_cast<LONG>(wParam));
        d->max = static_cast<int>(static_cast<LONG>(lParam));
      } else {
        // The 16-bit form packs max in the low word and min in the high word, both signed: a high
        // word of 0xFFF6 is a min of -10.
        d->max = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        d->min = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      }
      d->pos = ClampUpDown(*d, d->pos);
      return 0;
    }
    case UDM_GETRANGE32: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      if (!d) return 0;
      if (wParam) *reinterpret_cast<int*>(wParam) = d->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = d->max;
      return 0;
    }
    case UDM_GETRANGE: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      return d ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(d->max), static_cast<WORD>(d->min))) : 0;
    }
    case UDM_SETPOS32:
    case UDM_SETPOS: {
      int old;
      {
        Guard g(Lock());
        auto* d = DataOf<UpDownData>(hwnd);
        if (!d) return 0;
        old = d->pos;
        int v = message == UDM_SETPOS32 ? static_cast<int>(static_cast<LONG>(lParam))
                                        : static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        d->pos = ClampUpDown(*d, v);
      }
      // The inner block has ended by now, so the buddy's text is set without the lock.
      WriteBuddy(hwnd);
      return old;
    }
    case UDM_GETPOS32:
    case UDM_GETPOS: {
      ReadBuddy(hwnd);
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      if (message == UDM_GETPOS32) {
        // The optional flag reports failure: TRUE means the control has no data, which tells that
        // 0 from a real position of 0.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = d ? FALSE : TRUE;
        return d ? d->pos : 0;
      }
      return d ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(d->pos), 0)) : 0;
    }
    case UDM_SETBUDDY: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      if (!d) return 0;
      HWND old = d->buddy;
      d->buddy = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: {
      Guard g(Lock());
      auto* d = DataOf<UpDownData>(hwnd);
      return d ? reinterpret_cast<LRESULT>(d->buddy) : 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a quick second click steps once more
      {
        Guard g(Lock());
        auto* d = DataOf<UpDownData>(hwnd);
        if (!d || !BuddyTakesSteps(*d)) return 0;
      }
      SIZE c = ClientOf(hwnd);
      // The split matches the halves drawn by PaintUpDown. At a height of 21 the border is 10, so
      // y = 9 steps up and y = 10 steps down; with UDS_HORZ the right half is up.
      bool up = (StyleOf(hwnd) & UDS_HORZ) ? GET_X_LPARAM(lParam) >= c.cx / 2 : GET_Y_LPARAM(lParam) < c.cy / 2;
      UpDownStep(hwnd, up);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_UP) || wParam == static_cast<WPARAM>(VK_DOWN)) {
        UpDownStep(hwnd, wParam == static_cast<WPARAM>(VK_UP));
      }
      return 0;
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move the focus, so that they reach WM_KEYDOWN
      // here.
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Must run under Lock(), which BuddyTakesSteps needs and this function does not take. The arrows
// go grey by the same test that makes a click do nothing.
void PaintUpDown(HWND hwnd, HDC dc, const Window& w, RECT c, bool /*focused*/, bool enabled) {
  const auto* d = DataOf<UpDownData>(hwnd);
  enabled = enabled && (!d || BuddyTakesSteps(*d));
  bool horz = (w.style & UDS_HORZ) != 0;
  ThemeFill(dc, c, 0xF8F8F8);
  ThemeFrame(dc, c, kBorder, 1);
  RECT a = horz ? RECT{0, 0, c.right / 2, c.bottom} : RECT{0, 0, c.right, c.bottom / 2};
  RECT b = horz ? RECT{c.right / 2, 0, c.right, c.bottom} : RECT{0, c.bottom / 2, c.right, c.bottom};
  ThemeFrame(dc, b, kBorder, 1);
  PaintArrow(dc, a, horz ? 2 : 0, enabled ? kText : kGrayText);
  PaintArrow(dc, b, horz ? 3 : 1, enabled ? kText : kGrayText);
}

}  // namespace stdctl

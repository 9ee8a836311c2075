// The button control (class "Button"): push buttons, check boxes, radio buttons and group boxes.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/controlparts.h"
#include "platform/ui/controls.h"

using namespace ui;

namespace stdctl {

namespace {

// Per-window state, attached on WM_NCCREATE and found again through DataOf under Lock(). The
// button's kind is not kept here: ButtonKind reads it from the window style each time, so a
// BM_SETSTYLE takes effect from the next message on.
struct ButtonData : ControlData {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  HANDLE image = nullptr;
};

DWORD ButtonKind(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// The radio buttons of the group a button belongs to (siblings from the last
// WS_GROUP up to the next).
std::vector<HWND> RadioGroup(HWND hwnd) {
  // With siblings A (WS_GROUP), B, C, D (WS_GROUP), asking for C walks back to A and forward to D
  // and gives A, B, C. Other controls in that stretch are passed over.
  std::vector<HWND> group;
  Guard g(Lock());
  Window* w = Find(hwnd);
  Window* p = w ? Find(w->parent) : nullptr;
  // Without a parent the group is empty; ClickButton still checks the clicked button, as it sends
  // that message apart from the loop.
  if (!p) return group;
  auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  auto first = it;
  while (first != sib.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  auto last = it + 1;
  while (last != sib.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  for (auto i = first; i != last; ++i) {
    Window* c = Find(*i);
    if (c && SameName(c->className, WC_BUTTON) && IsRadio(c->style & BS_TYPEMASK)) group.push_back(*i);
  }
  return group;
}

// Mouse release, space bar and BM_CLICK all end here. The kinds without AUTO in their name keep
// their check as it is: the parent hears BN_CLICKED and decides itself.
void ClickButton(HWND hwnd) {
  DWORD kind = ButtonKind(hwnd);
  if (kind == BS_GROUPBOX) return;
  if (kind == BS_AUTOCHECKBOX || kind == BS_AUTO3STATE) {
    Guard g(Lock());
    if (auto* d = DataOf<ButtonData>(hwnd)) {
      // Two states flip, three go round: unchecked 0, checked 1, indeterminate 2, then (2 + 1) % 3
      // = 0 again.
      d->check = kind == BS_AUTOCHECKBOX ? (d->check ? BST_UNCHECKED : BST_CHECKED) : (d->check + 1) % 3;
    }
  } else if (kind == BS_AUTORADIOBUTTON) {
    // RadioGroup returns a copy and has let go of its lock, so the messages go out without it. The
    // others are cleared first, so two buttons of the group are not checked at once on the way.
    for (HWND other : RadioGroup(hwnd)) {
      if (other != hwnd) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  // Comes last, so a parent that asks for BM_GETCHECK while handling the click reads the new
  // check.
  Notify(hwnd, BN_CLICKED);
}

// The check, the pushed state, the style, a click and the image.
LRESULT ButtonStateMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK: {
      Guard g(Lock());
      auto* d = DataOf<ButtonData>(hwnd);
      DWORD kind = ButtonKind(hwnd);
      // Kinds without a check answer 0 whatever the field holds; it may still hold a value from
      // before a BM_SETSTYLE.
      return d && kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_GROUPBOX ? d->check : 0;
    }
    case BM_SETCHECK: {
      DWORD kind = ButtonKind(hwnd);
      if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_GROUPBOX) return 0;
      UINT check = static_cast<UINT>(wParam);
      // Values the kind cannot show become a plain check: 2 sent to a two-state box is stored as
      // 1, and so is 5 sent to a three-state one.
      if (check > BST_INDETERMINATE || (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)) {
        check = BST_CHECKED;
      }
      {
        Guard g(Lock());
        if (auto* d = DataOf<ButtonData>(hwnd)) d->check = check;
      }
      // A checked radio button can be reached with Tab (as the system marks it).
      if (IsRadio(kind)) {
        Guard g(Lock());
        if (Window* w = Find(hwnd)) {
          // Unchecking takes the style away, so once ClickButton has gone through a group, the
          // chosen radio button alone in it keeps its tab stop.
          if (check) {
            w->style |= WS_TABSTOP;
          } else {
            w->style &= ~WS_TABSTOP;
          }
        }
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_GETSTATE: {
      Guard g(Lock());
      auto* d = DataOf<ButtonData>(hwnd);
      if (!d) return 0;
      // The check sits in the low bits with the flags above it: checked (1), pushed (4) and
      // focused (8) together give 13.
      UINT state = d->check | (d->pushed ? BST_PUSHED : 0);
      // The focus is looked up in the input state of the thread that runs this code.
      if (InputOf(GetCurrentThreadId()).focus == hwnd) state |= BST_FOCUS;
      return state;
    }
    case BM_SETSTATE: {
      Guard g(Lock());
      if (auto* d = DataOf<ButtonData>(hwnd)) d->pushed = wParam != 0;
      return 0;
    }
    case BM_SETSTYLE: {
      {
        Guard g(Lock());
        // Only the low word, where the BS_ styles live, is replaced; WS_ bits such as WS_TABSTOP,
        // WS_GROUP and WS_VISIBLE stay.
        if (Window* w = Find(hwnd)) w->style = (w->style & ~0xFFFFu) | static_cast<DWORD>(wParam & 0xFFFF);
      }
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      ClickButton(hwnd);
      return 0;
    case BM_SETIMAGE: {
      Guard g(Lock());
      auto* d = DataOf<ButtonData>(hwnd);
      if (!d) return 0;
      // The previous handle goes back to the caller and is not freed here, so whoever set it still
      // has to dispose of it.
      HANDLE old = d->image;
      d->image = reinterpret_cast<HANDLE>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    default: {  // BM_GETIMAGE
      Guard g(Lock());
      auto* d = DataOf<ButtonData>(hwnd);
      return d ? reinterpret_cast<LRESULT>(d->image) : 0;
    }
  }
}

// WM_LBUTTONUP: a release over the button that the press pushed clicks it.
LRESULT ButtonRelease(HWND hwnd, LPARAM lParam) {
  bool pushed;
  {
    Guard g(Lock());
    auto* d = DataOf<ButtonData>(hwnd);
    // Read before BM_SETSTATE below clears it; afterwards there would be no telling whether a
    // press had started on this button.
    pushed = d && d->pushed;
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
  SIZE c = ClientOf(hwnd);
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  // With the mouse captured, the release may lie outside, even at negative coordinates. In a
  // client area 80 wide, x = 79 still clicks and x = 80 does not.
  if (pushed && x >= 0 && y >= 0 && x < c.cx && y < c.cy) ClickButton(hwnd);
  return 0;
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // Attached first, so the messages that follow creation find their data; the handlers still
      // allow for DataOf giving null.
      Attach<ButtonData>(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case BM_GETCHECK:
    case BM_SETCHECK:
    case BM_GETSTATE:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_CLICK:
    case BM_SETIMAGE:
    case BM_GETIMAGE:
      return ButtonStateMessage(hwnd, message, wParam, lParam);
    // Tells the dialog code how to treat the button: the DEF and UNDEF codes let it move the
    // default mark between push buttons. Check boxes get the plain DLGC_BUTTON.
    case WM_GETDLGCODE: {
      DWORD kind = ButtonKind(hwnd);
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    }
    case WM_LBUTTONDBLCLK:
      // A quick second click is one more click, as the desktop's buttons and boxes take it;
      // a radio button that does not check itself tells its parent of the double click.
      if (ButtonKind(hwnd) == BS_RADIOBUTTON) {
        Notify(hwnd, BN_DBLCLK);
        return 0;
      }
      // The second press pushes the button like the first, so its release clicks again: a double
      // click flips an automatic check box twice.
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (ButtonKind(hwnd) == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      // The capture brings the release here even when the mouse has left the button, so the pushed
      // state does not stick.
      SetCapture(hwnd);
      SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_LBUTTONUP:
      return ButtonRelease(hwnd, lParam);
    case WM_KEYDOWN:
      // The key only pushes; the click waits for WM_KEYUP, so auto-repeat while space is held does
      // not click again.
      if (wParam == VK_SPACE) SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        bool pushed;
        {
          Guard g(Lock());
          auto* d = DataOf<ButtonData>(hwnd);
          // False when the focus was lost in between, as WM_KILLFOCUS clears the state; letting go
          // of space then clicks nothing.
          pushed = d && d->pushed;
        }
        SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
        if (pushed) ClickButton(hwnd);
      }
      return 0;
    case WM_KILLFOCUS:
      SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
      return 0;
    case WM_SETTEXT:
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

namespace {

// A check box's tick in its 13-dot box: a short stroke down to the right, then a long one
// up to the right, two dots thick (a disabled box shows it grey, never as a filled box,
// which would read as the third state).
void PaintTick(HDC dc, RECT box, int s, std::uint32_t rgb) {
  // Top left corners in units of s, each dot 2 * s square. The tick covers 3 to 12 across and 3 to
  // 10 down, which keeps it off the box's frame.
  static constexpr POINT kDots[] = {{3, 6}, {4, 7}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {9, 4}, {10, 3}};
  for (const POINT& p : kDots) {
    const int x = box.left + static_cast<int>(p.x) * s, y = box.top + static_cast<int>(p.y) * s;
    ThemeFill(dc, RECT{x, y, x + 2 * s, y + 2 * s}, rgb);
  }
}

}  // namespace

void PaintButton(HWND hwnd, HDC dc, const Window& w, RECT c, bool focused, bool enabled) {
  auto* d = DataOf<ButtonData>(hwnd);
  DWORD type = w.style & BS_TYPEMASK;
  std::uint32_t text = enabled ? kText : kGrayText;
  // Whole steps only: a scale of 150 gives 1, 200 gives 2, and anything under 100 is raised to 1
  // so lines do not vanish.
  int s = std::max(1, UiGetScale() / 100);
  if (type == BS_GROUPBOX) {
    int h = ThemeLineHeight();
    // The frame starts half a line down, so its top edge runs through the middle of the title.
    ThemeFrame(dc, RECT{c.left, c.top + h / 2, c.right, c.bottom}, kBorder, s);
    int tw = ThemeTextWidth(LabelOf(w.text).shown);
    // Wipes the frame behind the title, from 2 * s before the text to 2 * s after it. Without a
    // title the edge stays unbroken.
    if (tw > 0) ThemeFill(dc, RECT{c.left + 6 * s, c.top, c.left + 10 * s + tw, c.top + h}, kFace);
    ThemeLabel(dc, RECT{c.left + 8 * s, c.top, c.right, c.top + h}, w.text, text, 0);
    return;
  }
  bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  bool pushLike = (w.style & BS_PUSHLIKE) && (check || radio), multi = (w.style & BS_MULTILINE) != 0;
  if ((check || radio) && !pushLike) {
    ThemeFill(dc, c, kFace);
    int box = 13 * s;
    // Centred vertically: in a row 20 high at s = 1 the top is (20 - 13) / 2 = 3 and the box ends
    // at 16.
    RECT b{c.left, (c.top + c.bottom - box) / 2, c.left + box, (c.top + c.bottom - box) / 2 + box};
    std::uint32_t ring = d && d->pushed ? kAccent : kBorder, mark = enabled ? kAccent : kGrayText;
    UINT state = d ? d->check : BST_UNCHECKED;
    if (radio) {
      // A round button, as desktops draw them.
      ThemeDisc(dc, b, ring);
      // Smaller discs painted over larger ones leave a ring s wide, and the mark takes the middle
      // 7 of the 13 dots.
      ThemeDisc(dc, Inset(b, s), enabled ? kWindowBg : kFace);
      if (state == BST_CHECKED) ThemeDisc(dc, Inset(b, 3 * s), mark);
    } else {
      ThemeFill(dc, b, enabled ? kWindowBg : kFace);
      ThemeFrame(dc, b, ring, s);
      if (state == BST_CHECKED) {
        PaintTick(dc, b, s, mark);
      } else if (state == BST_INDETERMINATE) {
        // The third state is a flat bar, 7 * s wide and 2 * s high, grey on an enabled box too.
        ThemeFill(dc, RECT{b.left + 3 * s, (b.top + b.bottom) / 2 - s, b.right - 3 * s, (b.top + b.bottom) / 2 + s},
                  kGrayText);
      }
    }
    RECT t{b.right + 5 * s, c.top, c.right, c.bottom};
    int tw = ThemeTextLines(dc, t, w.text, text, 0, multi, true);
    // The focus frame hugs the measured text and is cut at the control's right edge when the text
    // is wider.
    if (focused) ThemeFocus(dc, RECT{t.left - 2, c.top + 1, std::min<int>(t.left + tw + 2, c.right), c.bottom - 1});
    return;
  }
  // A push-like box or radio button shows its check as a held-down button.
  bool pushed = d && (d->pushed || (pushLike && d->check == BST_CHECKED));
  // Pressed wins over hover, and a disabled button does not light up under the mouse.
  ThemeFill(dc, c, pushed ? kPressed : (enabled && HotWindow() == hwnd ? kHover : 0xF8F8F8));
  bool isDefault = type == BS_DEFPUSHBUTTON;
  // Focus changes the colour alone; the double thickness is what marks the default button.
  ThemeFrame(dc, c, isDefault || focused ? kAccent : kBorder, isDefault ? 2 * s : s);
  ThemeTextLines(dc, c, w.text, text, 1, multi, true);
  if (focused) ThemeFocus(dc, Inset(c, 3 * s));
}

}  // namespace stdctl

// Enabled and disabled controls: a disabled control takes no mouse, no keys and no focus,
// whether it or a window it lies in is disabled; a change of state shows at once; and a
// quick second click on a control that is pressed counts as one more press.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/theme.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

constexpr WORD kBefore = 10, kAfter = 20, kPanel = 30, kLabel = 31, kControl = 40;

// A kind of control: how it is made, the keys a person aims at it, and what it holds.
struct ControlKind {
  const char* name;
  LPCSTR cls;
  DWORD style;
  const char* text;
  int height;
  std::vector<int> keys;
  std::function<std::string(HWND)> state;
};

std::string ShownText(HWND hwnd) {
  char text[64] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// A list or combo box gets three items, the first chosen.
void FillList(HWND control, LPCSTR cls) {
  const bool combo = std::string(cls) == WC_COMBOBOX;
  if (!combo && std::string(cls) != WC_LISTBOX) return;
  for (const char* item : {"one", "two", "three"}) {
    SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, 0, 0);
}

const std::vector<ControlKind>& Kinds() {
  static const std::vector<ControlKind> kinds = {
      {"edit", WC_EDIT, ES_AUTOHSCROLL, "100", 24, {'X', '7', VK_BACK}, [](HWND c) { return ShownText(c); }},
      {"check box",
       WC_BUTTON,
       BS_AUTOCHECKBOX,
       "&Keep",
       24,
       {VK_SPACE},
       [](HWND c) { return std::to_string(SendMessageA(c, BM_GETCHECK, 0, 0)); }},
      {"combo box",
       WC_COMBOBOX,
       CBS_DROPDOWNLIST,
       "",
       24,
       {VK_DOWN, VK_F4},
       [](HWND c) {
         return std::to_string(SendMessageA(c, CB_GETCURSEL, 0, 0)) + " dropped " +
                std::to_string(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
       }},
      {"push button", WC_BUTTON, BS_PUSHBUTTON, "&Push", 24, {VK_SPACE}, [](HWND) { return std::string(); }},
      {"list box",
       WC_LISTBOX,
       LBS_NOTIFY,
       "",
       60,
       {VK_DOWN, VK_END},
       [](HWND c) { return std::to_string(SendMessageA(c, LB_GETCURSEL, 0, 0)); }},
  };
  return kinds;
}

const UiDialogTemplate kEmptyDialog{600, WS_POPUP | WS_VISIBLE, 0, 0,       0, 240, 120,
                                    "",  "ＭＳ Ｐゴシック",     9, nullptr, 0};

class EnableTest : public UiTest {
 protected:
  // A dialog of an edit, a panel holding a labelled control of the kind, and a button, in
  // this tab order.
  HWND MakeDialog(const ControlKind& kind) {
    RegisterRecorder();
    dialog_ = Keep(CreateDialogIndirectParamA(nullptr, &kEmptyDialog, nullptr, nullptr, 0));
    before_ = Child(dialog_, 0, WC_EDIT, "", WS_TABSTOP, 10, 10, 100, 24, kBefore);
    panel_ = Child(dialog_, WS_EX_CONTROLPARENT, "Recorder", "", 0, 10, 40, 300, 70, kPanel);
    Child(panel_, 0, WC_STATIC, "&Label", 0, 0, 0, 40, 20, kLabel);
    control_ = Child(panel_, 0, kind.cls, kind.text, WS_TABSTOP | kind.style, 50, 0, 150, kind.height, kControl);
    FillList(control_, kind.cls);
    after_ = Child(dialog_, 0, WC_BUTTON, "After", WS_TABSTOP | BS_PUSHBUTTON, 10, 120, 100, 24, kAfter);
    SetActiveWindow(dialog_);
    SetFocus(before_);
    Pump(dialog_);
    return control_;
  }
  static HWND Child(HWND parent, DWORD ex, LPCSTR cls, const char* text, DWORD style, int x, int y, int w, int h,
                    WORD id) {
    return CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }
  void Click(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    UiInjectMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
    Pump(dialog_);
  }
  void Press(HWND target, int vk, bool shift = false, bool alt = false) {
    if (shift) UiInjectKey(nullptr, VK_SHIFT, true);
    if (alt) UiInjectKey(nullptr, VK_MENU, true);
    UiInjectKeyPress(target, vk);
    if (alt) UiInjectKey(nullptr, VK_MENU, false);
    if (shift) UiInjectKey(nullptr, VK_SHIFT, false);
    Pump(dialog_);
  }
  HWND dialog_ = nullptr, before_ = nullptr, panel_ = nullptr, control_ = nullptr, after_ = nullptr;
};

// A control of each kind, disabled itself or through the panel it lies in, is clicked, has
// keys aimed at it, and is offered the focus (SetFocus, Tab both ways, its label's and its
// own mnemonic): it holds what it held, tells its panel nothing and never has the focus.
TEST_F(EnableTest, ADisabledControlTakesNoClickNoKeyAndNoFocus) {
  for (const ControlKind& kind : Kinds()) {
    for (bool throughPanel : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (throughPanel ? ", its panel disabled" : ", disabled"));
      HWND control = MakeDialog(kind);
      ASSERT_TRUE(control);
      EnableWindow(throughPanel ? panel_ : control, FALSE);
      const std::string held = kind.state(control);
      Log().clear();
      auto expectUntouched = [&](const char* after) {
        EXPECT_EQ(kind.state(control), held) << after;
        EXPECT_EQ(Notes(panel_, kControl), std::vector<WORD>{}) << after;
        EXPECT_NE(GetFocus(), control) << after;
      };
      Click(control);
      expectUntouched("a click");
      for (int vk : kind.keys) Press(control, vk);
      expectUntouched("keys aimed at it");
      EXPECT_EQ(SetFocus(control), nullptr);
      EXPECT_EQ(GetFocus(), before_) << "SetFocus moved the focus";
      Press(nullptr, VK_TAB);
      EXPECT_EQ(GetFocus(), after_) << "Tab";
      Press(nullptr, VK_TAB, true);
      EXPECT_EQ(GetFocus(), before_) << "Shift+Tab";
      for (int letter : {'L', 'K', 'P'}) {
        Press(nullptr, letter, false, true);
        SetFocus(before_);
      }
      expectUntouched("the focus moves");
      ReleaseCapture();
      DestroyWindow(dialog_);
    }
  }
}

// A window disabled by its style (as a program disables its windows under a modal dialog)
// keeps its focus, but the keys reach no window in it; a key held as it was disabled is let
// go all the same, so that the thread does not see it held for ever.
TEST_F(EnableTest, KeysReachNoWindowInADisabledWindowAndAHeldKeyIsLetGo) {
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  HWND focus = Child(top, 0, "Recorder", "", 0, 10, 10, 100, 24, 1);
  SetActiveWindow(top);
  SetFocus(focus);
  UiInjectKey(nullptr, VK_SHIFT, true);
  Pump();
  ASSERT_LT(GetKeyState(VK_SHIFT), 0);
  SetWindowLongA(top, GWL_STYLE, GetWindowLongA(top, GWL_STYLE) | static_cast<LONG>(WS_DISABLED));
  Log().clear();
  UiInjectKey(nullptr, VK_SHIFT, false);
  UiInjectKeyPress(nullptr, 'A');
  UiInjectText(nullptr, "b");
  Pump();
  EXPECT_EQ(GetFocus(), focus);
  EXPECT_EQ(Messages(focus), std::vector<UINT>{});
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "the released key still reads held";
}

// A box whose click disables the other box.
LRESULT DisablesTheOther(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == 1 && HIWORD(wParam) == BN_CLICKED) {
    EnableWindow(GetDlgItem(hwnd, 2), FALSE);
  }
  return RecordProc(hwnd, message, wParam, lParam);
}

// Two quick clicks, the first on a box that disables the second box, both made before the
// program takes either: the second reaches no disabled box.
TEST_F(EnableTest, AClickMadeBeforeItsControlWasDisabledReachesItNot) {
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DisablesTheOther));
  HWND first = Child(top, 0, WC_BUTTON, "first", BS_AUTOCHECKBOX, 10, 10, 100, 20, 1);
  HWND second = Child(top, 0, WC_BUTTON, "second", BS_AUTOCHECKBOX, 10, 50, 100, 20, 2);
  SetActiveWindow(top);
  Pump();
  for (int y : {20, 60}) {
    UiInjectMouseMove(50, y);
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
  }
  Pump();
  EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(second));
  EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordProc));
}

// A window that holds the mouse while its button is down, as a canvas does through a drag.
LRESULT CapturesWhilePressed(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) SetCapture(hwnd);
  if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
  return RecordProc(hwnd, message, wParam, lParam);
}

HWND MakeCapturer(HWND parent, int x, int y, WORD id) {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CapturesWhilePressed;
    wc.lpszClassName = "CapturesWhilePressed";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExA(0, "CapturesWhilePressed", "", WS_CHILD | WS_VISIBLE, x, y, 100, 24, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// A control that holds the mouse, disabled while the button is down (by a rule, or its
// window under a modal dialog): it loses the capture and hears so, and the release and
// every later click go where the mouse is: once enabled again, a click on another button
// presses that one, not the control that held the mouse.
TEST_F(EnableTest, AControlDisabledWhileItHoldsTheMouseLetsItGo) {
  for (bool pushButton : {false, true}) {
    for (bool itsWindow : {false, true}) {
      SCOPED_TRACE(std::string(pushButton ? "a push button" : "a canvas") +
                   (itsWindow ? ", its window disabled" : ", disabled"));
      HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
      HWND held = pushButton ? Child(top, 0, WC_BUTTON, "held", BS_PUSHBUTTON, 10, 10, 100, 24, 1)
                             : MakeCapturer(top, 10, 10, 1);
      Child(top, 0, WC_BUTTON, "other", BS_PUSHBUTTON, 10, 100, 100, 24, 2);
      SetActiveWindow(top);
      UiInjectMouseMove(50, 20);
      UiInjectMouseButton(VK_LBUTTON, true);
      Pump();
      ASSERT_EQ(GetCapture(), held);
      Log().clear();
      EnableWindow(itsWindow ? top : held, FALSE);
      EXPECT_EQ(GetCapture(), nullptr);
      if (!pushButton) {
        const std::vector<UINT> heard = Messages(held);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), WM_CAPTURECHANGED), 1);
      }
      UiInjectMouseMove(50, 110);
      UiInjectMouseButton(VK_LBUTTON, false);
      Pump();
      EnableWindow(itsWindow ? top : held, TRUE);
      if (pushButton) {
        EXPECT_EQ(SendMessageA(held, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
      }
      UiInjectMouseButton(VK_LBUTTON, true);
      UiInjectMouseButton(VK_LBUTTON, false);
      Pump();
      EXPECT_EQ(Notes(top, 2), std::vector<WORD>{BN_CLICKED});
      EXPECT_EQ(Notes(top, 1), std::vector<WORD>{});
      EXPECT_EQ(GetCapture(), nullptr);
      ReleaseCapture();
      DestroyWindow(top);
    }
  }
}

// Disabling a window the holder does not lie in (a sibling of it, another top-level window,
// a window the holder's own window owns) leaves the mouse with the holder, which hears no
// loss of it and gets the release where the button is let go.
TEST_F(EnableTest, DisablingAWindowTheHolderIsNotInLeavesItTheMouse) {
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  HWND held = MakeCapturer(top, 10, 10, 1);
  const struct {
    const char* name;
    HWND window;
  } others[] = {
      {"a sibling", Child(top, 0, WC_BUTTON, "other", BS_PUSHBUTTON, 10, 100, 100, 24, 2)},
      {"another top-level window", Keep(MakeTop(WS_POPUP | WS_VISIBLE, 400, 300, 100, 100))},
      {"an owned window",
       Keep(CreateWindowExA(0, WC_STATIC, "", WS_POPUP | WS_VISIBLE, 400, 10, 80, 40, top, nullptr, nullptr, nullptr))},
  };
  SetActiveWindow(top);
  UiInjectMouseMove(50, 20);
  UiInjectMouseButton(VK_LBUTTON, true);
  Pump();
  ASSERT_EQ(GetCapture(), held);
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    Log().clear();
    EnableWindow(other.window, FALSE);
    EXPECT_EQ(GetCapture(), held);
    const std::vector<UINT> heard = Messages(held);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), WM_CAPTURECHANGED), 0);
    EnableWindow(other.window, TRUE);
  }
  // Let go outside it: the release is still the holder's, which lets the mouse go.
  Log().clear();
  UiInjectMouseMove(50, 110);
  UiInjectMouseButton(VK_LBUTTON, false);
  Pump();
  const std::vector<UINT> heard = Messages(held);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), WM_LBUTTONUP), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  ReleaseCapture();
  DestroyWindow(top);
}

// A window that holds the mouse though it takes no input (disabled by its style, which
// leaves the capture where it is): the release of the button is its all the same, made
// after it was disabled or before, so that it lets the mouse go; the press is not.
TEST_F(EnableTest, TheWindowThatHoldsTheMouseHearsTheReleaseEvenDisabled) {
  for (bool queuedBefore : {false, true}) {
    SCOPED_TRACE(queuedBefore ? "queued before it was disabled" : "made after it was disabled");
    HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
    HWND held = MakeCapturer(top, 10, 10, 1);
    SetActiveWindow(top);
    Pump();
    SetCapture(held);
    UiInjectMouseMove(50, 110);
    auto disable = [held] {
      SetWindowLongA(held, GWL_STYLE, GetWindowLongA(held, GWL_STYLE) | static_cast<LONG>(WS_DISABLED));
    };
    if (!queuedBefore) disable();
    Log().clear();
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
    if (queuedBefore) disable();
    Pump();
    const std::vector<UINT> seen = Messages(held);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_LBUTTONDOWN), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_LBUTTONUP), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    ReleaseCapture();
    DestroyWindow(top);
  }
}

// A saved focus on a control disabled while its dialog was inactive: the dialog, active
// again, gives the focus to its first control that takes it.
TEST_F(EnableTest, AnActivatedDialogPassesOverItsSavedControlOnceDisabled) {
  HWND edit = MakeDialog(Kinds()[0]);
  SetFocus(edit);
  HWND other = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 400, 300, 100, 100));
  SetActiveWindow(other);
  EnableWindow(edit, FALSE);
  SetActiveWindow(dialog_);
  EXPECT_EQ(GetFocus(), before_);
}

// An up-down control steps no buddy that is disabled, and shows it (tested with the
// redraws below).
TEST_F(EnableTest, AnUpDownStepsNoDisabledBuddy) {
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  HWND buddy = Child(top, 0, WC_EDIT, "5", 0, 10, 10, 60, 24, 1);
  HWND spin = Child(top, 0, UPDOWN_CLASS, "", UDS_AUTOBUDDY | UDS_SETBUDDYINT, 70, 10, 16, 24, 2);
  SendMessageA(spin, UDM_SETRANGE32, 0, 10);
  EnableWindow(buddy, FALSE);
  for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) SendMessageA(spin, press, MK_LBUTTON, MAKELPARAM(4, 4));
  EXPECT_EQ(ShownText(buddy), "5");
  EnableWindow(buddy, TRUE);
  SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  EXPECT_EQ(ShownText(buddy), "6");
}

// The dots of a window's place in its top-level window's surface.
std::vector<std::uint32_t> Dots(HWND top, HWND hwnd) {
  std::vector<std::uint32_t> all, dots;
  int w = 0, h = 0;
  if (!UiGetWindowSurface(top, all, w, h)) return dots;
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  for (int y = r.top - origin.y; y < r.bottom - origin.y; ++y)
    for (int x = r.left - origin.x; x < r.right - origin.x; ++x)
      if (x >= 0 && y >= 0 && x < w && y < h) dots.push_back(all[static_cast<size_t>(y) * w + x] & 0xFFFFFF);
  return dots;
}

// Enabling and disabling a control shows at once, with nothing but the paints that are due
// (no click, no pointer leaving): the control greys and comes back, and an up-down control
// greys with its buddy.
TEST_F(EnableTest, AChangeOfStateShowsAtOnce) {
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300));
  std::vector<std::pair<std::string, std::pair<HWND, HWND>>> cases;  // name, (switched, looked at)
  for (const ControlKind& kind : Kinds()) {
    HWND c = Child(top, 0, kind.cls, kind.text, kind.style, 10, 10 + 40 * static_cast<int>(cases.size()), 150,
                   kind.height, kControl);
    FillList(c, kind.cls);
    cases.push_back({kind.name, {c, c}});
  }
  HWND buddy = Child(top, 0, WC_EDIT, "5", 0, 200, 10, 60, 24, 1);
  HWND spin = Child(top, 0, UPDOWN_CLASS, "", UDS_AUTOBUDDY | UDS_SETBUDDYINT, 260, 10, 16, 24, 2);
  cases.push_back({"an up-down control's buddy", {buddy, spin}});
  UiRedrawNow(top);
  for (const auto& [name, windows] : cases) {
    SCOPED_TRACE(name);
    const auto [switched, looked] = windows;
    const std::vector<std::uint32_t> enabled = Dots(top, looked);
    EnableWindow(switched, FALSE);
    UiRedrawNow(top);
    EXPECT_NE(Dots(top, looked), enabled) << "still drawn enabled";
    EnableWindow(switched, TRUE);
    UiRedrawNow(top);
    EXPECT_EQ(Dots(top, looked), enabled) << "still drawn disabled";
  }
}

// Two clicks at one place 300 ms apart (a double click for the controls' classes) on each
// control a person presses: the second counts as a press again, as the desktop's controls
// take it; a radio button that does not check itself tells of the double click instead.
TEST_F(EnableTest, AQuickSecondClickIsAnotherPress) {
  SetManualClock(true, 1000);
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 400, 300));
  auto notes = [top](WORD id) {
    std::string out;
    for (WORD code : Notes(top, id))
      out += code == BN_CLICKED ? "clicked " : (code == BN_DBLCLK ? "double " : "other ");
    return out;
  };
  auto count = [](UINT message, WORD code) {
    int n = 0;
    for (const Seen& s : Log()) n += s.message == message && LOWORD(s.wParam) == code;
    return std::to_string(n);
  };
  struct Case {
    const char* name;
    LPCSTR cls;
    DWORD style;
    POINT at;
    std::function<void(HWND)> prepare;
    std::function<std::string(HWND)> result;
    const char* expected;
  };
  const auto check = [](HWND c) { return std::to_string(SendMessageA(c, BM_GETCHECK, 0, 0)); };
  const Case cases[] = {
      {"push button", WC_BUTTON, BS_PUSHBUTTON, {20, 10}, nullptr, [&](HWND) { return notes(3); }, "clicked clicked "},
      {"default push button",
       WC_BUTTON,
       BS_DEFPUSHBUTTON,
       {20, 10},
       nullptr,
       [&](HWND) { return notes(3); },
       "clicked clicked "},
      {"check box",
       WC_BUTTON,
       BS_AUTOCHECKBOX,
       {5, 10},
       nullptr,
       [&](HWND c) { return notes(3) + check(c); },
       "clicked clicked 0"},
      {"radio button",
       WC_BUTTON,
       BS_AUTORADIOBUTTON,
       {5, 10},
       nullptr,
       [&](HWND c) { return notes(3) + check(c); },
       "clicked clicked 1"},
      {"plain radio button",
       WC_BUTTON,
       BS_RADIOBUTTON,
       {5, 10},
       nullptr,
       [&](HWND) { return notes(3); },
       "clicked double "},
      {"up-down arrow",
       UPDOWN_CLASS,
       0,
       {4, 4},
       [](HWND c) { SendMessageA(c, UDM_SETRANGE32, 0, 10); },
       [](HWND c) { return std::to_string(SendMessageA(c, UDM_GETPOS32, 0, 0)); },
       "2"},
      {"trackbar's track",
       TRACKBAR_CLASS,
       TBS_HORZ,
       {100, 10},
       [](HWND c) {
         SendMessageA(c, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
         SendMessageA(c, TBM_SETPAGESIZE, 0, 10);
       },
       [](HWND c) { return std::to_string(SendMessageA(c, TBM_GETPOS, 0, 0)); },
       "20"},
      {"scroll bar's arrow",
       WC_SCROLLBAR,
       SBS_HORZ,
       {5, 10},
       [](HWND c) { SendMessageA(c, SBM_SETRANGE, 0, 10); },
       [&](HWND) { return count(WM_HSCROLL, SB_LINEUP); },
       "2"},
      {"tool bar button",
       TOOLBARCLASSNAMEA,
       0,
       {10, 10},
       [](HWND c) {
         TBBUTTON b{};
         b.idCommand = 77;
         b.fsState = TBSTATE_ENABLED;
         b.fsStyle = TBSTYLE_BUTTON;
         SendMessageA(c, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
       },
       [&](HWND) { return count(WM_COMMAND, 77); },
       "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND control = Child(top, 0, c.cls, "x", c.style, 10, 10, 200, 20, 3);
    if (c.prepare) c.prepare(control);
    RECT r{};
    GetWindowRect(control, &r);
    Pump();
    Log().clear();
    UiInjectMouseMove(r.left + c.at.x, r.top + c.at.y);
    for (int i = 0; i < 2; ++i) {
      UiInjectMouseButton(VK_LBUTTON, true);
      UiInjectMouseButton(VK_LBUTTON, false);
      Pump();
      AdvanceManualClock(300);
    }
    EXPECT_EQ(c.result(control), c.expected);
    DestroyWindow(control);
    AdvanceManualClock(1000);
  }
  SetManualClock(false);
}

}  // namespace

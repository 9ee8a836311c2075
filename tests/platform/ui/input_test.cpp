#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host/host_ime.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

class UiInputTest : public UiTest {};

std::vector<std::pair<int, WPARAM>> g_seen;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;

LRESULT Outer(int code, WPARAM wParam, LPARAM lParam) {
  g_seen.emplace_back(1, wParam);
  if (wParam == 'X' && code == HC_ACTION) return 1;  // swallowed
  return CallNextHookEx(g_second, code, wParam, lParam);
}

LRESULT Inner(int code, WPARAM wParam, LPARAM lParam) {
  g_seen.emplace_back(2, wParam);
  return CallNextHookEx(g_first, code, wParam, lParam);
}

TEST_F(UiInputTest, KeyboardHooksSeeKeysAsTheThreadTakesThem) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  Pump();
  g_first = SetWindowsHookExA(WH_KEYBOARD, &Inner, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExA(WH_KEYBOARD, &Outer, nullptr, GetCurrentThreadId());  // newest runs first
  g_seen.clear();
  Log().clear();
  UiInjectKey(nullptr, 'A', true);
  EXPECT_TRUE(g_seen.empty());  // not before the thread takes the key
  EXPECT_LT(GetAsyncKeyState('A'), 0);
  EXPECT_EQ(GetKeyState('A'), 0);
  UiInjectKey(nullptr, 'X', true);
  Pump();
  EXPECT_EQ(g_seen, (std::vector<std::pair<int, WPARAM>>{{1, 'A'}, {2, 'A'}, {1, 'X'}}));
  std::vector<WPARAM> keys;
  for (const Seen& s : Log()) {
    if (s.hwnd == top && s.message == WM_KEYDOWN) keys.push_back(s.wParam);
  }
  EXPECT_EQ(keys, std::vector<WPARAM>{'A'});
  EXPECT_LT(GetKeyState('A'), 0);
  // A release carries bit 31 in the key data.
  Log().clear();
  UiInjectKey(nullptr, 'A', false);
  Pump();
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log()[0].message, WM_KEYUP);
  EXPECT_NE(static_cast<DWORD>(Log()[0].lParam) & 0x80000000u, 0u);
  EXPECT_TRUE(UnhookWindowsHookEx(g_second));
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  EXPECT_FALSE(UnhookWindowsHookEx(g_first));
}

TEST_F(UiInputTest, CompositionQuery) {
  HWND top = Keep(MakeTop());
  HIMC context = ImmGetContext(top);
  ASSERT_TRUE(context);
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_COMPSTR, nullptr, 0), 0);
  UiSetComposition("かな");
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_COMPSTR, nullptr, 0), 4);
  char buffer[8] = {};
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_COMPSTR, buffer, 2), 2);
  EXPECT_TRUE(ImmReleaseContext(top, context));
  UiSetImeAvailable(false);
  EXPECT_EQ(ImmGetContext(top), nullptr);
}

// What a window received of some messages, in order.
std::vector<Seen> Only(HWND hwnd, std::initializer_list<UINT> kinds) {
  std::vector<Seen> out;
  for (const Seen& seen : Log()) {
    if (seen.hwnd == hwnd && std::find(kinds.begin(), kinds.end(), seen.message) != kinds.end()) out.push_back(seen);
  }
  return out;
}

const std::initializer_list<UINT> kPresses = {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONDBLCLK)};

// The message of the second of two presses, dx pixels and dt milliseconds after the first.
UINT SecondPress(HWND hwnd, int dx, DWORD dt) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  UiInjectMouseMove(r.left + 50, r.top + 50);
  UiInjectMouseButton(VK_LBUTTON, true);
  UiInjectMouseButton(VK_LBUTTON, false);
  AdvanceManualClock(dt);
  UiInjectMouseMove(r.left + 50 + dx, r.top + 50);
  Pump();
  Log().clear();
  UiInjectMouseButton(VK_LBUTTON, true);
  UiInjectMouseButton(VK_LBUTTON, false);
  Pump();
  AdvanceManualClock(1000);  // the next pair starts afresh
  std::vector<Seen> m = Only(hwnd, kPresses);
  return m.size() == 1 ? m[0].message : 0u;
}

// A second press is a double click only for a class that asks for them, soon and near
// enough; a third quick press starts a new pair.
void ExpectDoubleClicks(HWND dbl, HWND plain) {
  struct Case {
    bool classAsks;
    int dx;
    DWORD dt;
    UINT expected;
  } const cases[] = {
      {true, 0, 0, WM_LBUTTONDBLCLK}, {true, 2, GetDoubleClickTime(), WM_LBUTTONDBLCLK},
      {true, 3, 0, WM_LBUTTONDOWN},   {true, 0, GetDoubleClickTime() + 1, WM_LBUTTONDOWN},
      {false, 0, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecondPress(c.classAsks ? dbl : plain, c.dx, c.dt), c.expected)
        << "class asks " << c.classAsks << ", " << c.dx << " px, " << c.dt << " ms";
  }
  RECT r{};
  GetWindowRect(dbl, &r);
  UiInjectMouseMove(r.left + 50, r.top + 50);
  Pump();
  Log().clear();
  for (int i = 0; i < 3; ++i) {
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
  }
  Pump();
  std::vector<UINT> three;
  for (const Seen& seen : Only(dbl, kPresses)) three.push_back(seen.message);
  EXPECT_EQ(three, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

// The wheel goes to the window under the mouse, not to the focus, with the cursor's
// place; a child passes it on to its parent. Leaves the mouse at (600, 150) over plain.
void ExpectWheelGoesUnderTheMouse(HWND dbl, HWND plain) {
  SetFocus(dbl);
  UiInjectMouseMove(600, 150);
  Log().clear();
  UiInjectMouseWheel(-120);
  Pump();
  EXPECT_TRUE(Only(dbl, {WM_MOUSEWHEEL}).empty());
  std::vector<Seen> wheel = Only(plain, {WM_MOUSEWHEEL});
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(wheel[0].wParam)), -120);
  EXPECT_EQ(wheel[0].lParam, MAKELPARAM(600, 150));
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 600);
  EXPECT_EQ(cursor.y, 150);
  HWND child =
      CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, plain, nullptr, nullptr, nullptr);
  UiInjectMouseMove(520, 120);
  Log().clear();
  UiInjectMouseWheel(240);
  Pump();
  wheel = Only(plain, {WM_MOUSEWHEEL});
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(wheel[0].wParam)), 240);
  DestroyWindow(child);
  UiInjectMouseMove(600, 150);
  Pump();
}

// The capture takes the mouse over another window, in its own client coordinates,
// and hears when it loses it.
void ExpectCaptureTakesTheMouse(HWND dbl, HWND plain) {
  SetCapture(dbl);
  Log().clear();
  UiInjectMouseMove(610, 160);
  Pump();
  EXPECT_TRUE(Only(plain, {WM_MOUSEMOVE}).empty());
  std::vector<Seen> moves = Only(dbl, {WM_MOUSEMOVE});
  ASSERT_EQ(moves.size(), 1u);
  POINT inDbl{610, 160};
  ScreenToClient(dbl, &inDbl);
  EXPECT_EQ(moves[0].lParam, MAKELPARAM(inDbl.x, inDbl.y));
  Log().clear();
  ReleaseCapture();
  UiInjectMouseMove(620, 160);
  Pump();
  EXPECT_EQ(Only(dbl, {WM_CAPTURECHANGED, WM_MOUSEMOVE}).size(), 1u);
  EXPECT_EQ(Only(dbl, {WM_CAPTURECHANGED}).size(), 1u);
  EXPECT_EQ(Only(plain, {WM_MOUSEMOVE}).size(), 1u);
}

// A window with a menu bar that holds the capture takes the mouse over its own bar as it
// takes it anywhere else: a move and a release in its client coordinates (above its client
// area), not the bar's clicks (a drag let go over the window's bar ends there). Without the
// capture the bar's clicks are the frame's.
TEST_F(UiInputTest, TheCaptureTakesTheMouseOverItsOwnMenuBar) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 100, "Item");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  ASSERT_TRUE(SetMenu(top, bar));
  SetActiveWindow(top);
  Pump();
  POINT onBar{8, -GetSystemMetrics(SM_CYMENU) / 2};
  ClientToScreen(top, &onBar);
  for (const bool captured : {true, false}) {
    SCOPED_TRACE(captured ? "captured" : "not captured");
    POINT inside{40, 40};
    ClientToScreen(top, &inside);
    UiInjectMouseMove(inside.x, inside.y);
    UiInjectMouseButton(VK_RBUTTON, true);
    Pump();
    if (captured) SetCapture(top);
    Log().clear();
    UiInjectMouseMove(onBar.x, onBar.y);
    UiInjectMouseButton(VK_RBUTTON, false);
    Pump();
    POINT client = onBar;
    ScreenToClient(top, &client);
    const std::vector<Seen> inClient = Only(top, {WM_MOUSEMOVE, WM_RBUTTONUP});
    const std::vector<Seen> frame = Only(top, {WM_NCMOUSEMOVE, WM_NCRBUTTONUP});
    if (captured) {
      ASSERT_EQ(inClient.size(), 2u);
      EXPECT_EQ(inClient[1].message, static_cast<UINT>(WM_RBUTTONUP));
      EXPECT_EQ(inClient[1].lParam, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
      EXPECT_TRUE(frame.empty());
    } else {
      EXPECT_TRUE(inClient.empty());
      EXPECT_EQ(frame.size(), 2u);
    }
    ReleaseCapture();
    Pump();
  }
}

// The cursor shows while its display count is not negative.
void ExpectCursorDisplayCount() {
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(HostCursorShown());
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_FALSE(HostCursorShown());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(HostCursorShown());
}

// The mouse: double clicks, the wheel, the capture, and the cursor's place and its
// display count, on a window whose class asks for double clicks and one whose does not.
TEST_F(UiInputTest, DoubleClicksWheelCaptureAndTheCursor) {
  SetManualClock(true, 1000);
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &RecordProc;
  wc.lpszClassName = "RecorderDbl";
  RegisterClassA(&wc);
  HWND dbl = Keep(CreateWindowExA(0, "RecorderDbl", "dbl", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr));
  HWND plain = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 500, 100, 300, 200));
  SetActiveWindow(dbl);
  Pump();
  ExpectDoubleClicks(dbl, plain);
  ASSERT_NO_FATAL_FAILURE(ExpectWheelGoesUnderTheMouse(dbl, plain));
  ASSERT_NO_FATAL_FAILURE(ExpectCaptureTakesTheMouse(dbl, plain));
  ExpectCursorDisplayCount();
  SetManualClock(false);
}

TEST_F(UiInputTest, TypedKeysBecomeCharactersOfTheFocusWindow) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HWND edit = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, nullptr, nullptr, nullptr);
  SetFocus(edit);
  UiInjectKeyPress(nullptr, 'H');
  UiInjectKey(nullptr, VK_SHIFT, true);
  UiInjectKeyPress(nullptr, 'I');
  UiInjectKey(nullptr, VK_SHIFT, false);
  Log().clear();
  UiInjectText(nullptr, "全角a");
  Pump();
  char text[16];
  GetWindowTextA(edit, text, sizeof(text));
  EXPECT_EQ(std::string(text), std::string("hI") + "全角a");
  // The committed run came as the input method's result, readable while it is handled.
  HIMC context = ImmGetContext(edit);
  char result[8] = {};
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, result, sizeof(result)), 4);
  EXPECT_EQ(std::string(result, 4), "全角");
  ImmReleaseContext(edit, context);
}

// A click into another edit and the keys and text typed after it, all queued before the
// thread takes any of them (a busy program comes to its input late): they reach the edit
// the click focused, not the one that had the focus as they came. Keys for the focus that
// the thread takes before the click stay where they were typed.
TEST_F(UiInputTest, KeysTypedAfterAClickReachTheWindowItFocusedHoweverLateTheyAreTaken) {
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  HWND first = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 10, 60, 100, 20, top, nullptr, nullptr, nullptr);
  SetActiveWindow(top);
  SetFocus(first);
  Pump();
  UiInjectKeyPress(nullptr, 'A');
  UiInjectMouseMove(50, 70);
  UiInjectMouseButton(VK_LBUTTON, true);
  UiInjectMouseButton(VK_LBUTTON, false);
  UiInjectKeyPress(nullptr, 'B');
  UiInjectKeyPress(nullptr, VK_BACK);
  UiInjectText(nullptr, "c全");
  Pump();
  EXPECT_EQ(GetFocus(), second);
  char text[16] = {};
  GetWindowTextA(first, text, sizeof text);
  EXPECT_EQ(std::string(text), "a");
  GetWindowTextA(second, text, sizeof text);
  EXPECT_EQ(std::string(text), "c全");
}

LRESULT DigitsOnly(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A value edit's filter: takes the full-width digits of a committed text as ASCII.
  if (message == WM_IME_COMPOSITION && (static_cast<DWORD>(lParam) & GCS_RESULTSTR)) {
    HIMC context = ImmGetContext(hwnd);
    char result[16] = {};
    LONG n = ImmGetCompositionStringA(context, GCS_RESULTSTR, result, sizeof(result));
    ImmReleaseContext(hwnd, context);
    const std::string digits = "０１２３４５６７８９";
    for (LONG i = 0; i + 1 < n; i += 2) {
      size_t at = digits.find(std::string(result + i, 2));
      if (at != std::string::npos && at % 2 == 0) SendMessageA(hwnd, WM_CHAR, '0' + at / 2, 1);
    }
    return 0;
  }
  return RecordProc(hwnd, message, wParam, lParam);
}

TEST_F(UiInputTest, ACommittedTextCanBeTakenBeforeItBecomesCharacters) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  HWND target = CreateWindowExA(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DigitsOnly));
  SetFocus(target);
  Log().clear();
  UiInjectText(nullptr, "１あ２");
  Pump();
  std::vector<WPARAM> chars;
  for (const Seen& s : Log()) {
    if (s.hwnd == target && s.message == WM_CHAR) chars.push_back(s.wParam);
  }
  EXPECT_EQ(chars, (std::vector<WPARAM>{'1', '2'}));
}

}  // namespace

namespace {

// A parent that shows the waiting cursor over its children while it is busy.
bool g_busy = false;
LRESULT BusyParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR && g_busy) {
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return TRUE;
  }
  return RecordProc(hwnd, message, wParam, lParam);
}

// The cursor follows the window under the mouse: the text beam over an edit, the arrow
// elsewhere, unless a parent answers WM_SETCURSOR first; the host learns each shape.
TEST_F(UiInputTest, TheCursorIsTheClassCursorUnlessAParentSetsIt) {
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr) << "not a system cursor";
  EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), IDC_ARROW), nullptr) << "programs have no cursors";
  HWND top = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BusyParent));
  CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top, nullptr, nullptr, nullptr);
  CreateWindowExA(0, WC_BUTTON, "b", WS_CHILD | WS_VISIBLE, 10, 50, 100, 20, top, nullptr, nullptr, nullptr);
  SetActiveWindow(top);
  struct Case {
    POINT at;
    bool busy;
    LPCSTR cursor;
  } cases[] = {
      {{20, 15}, false, IDC_IBEAM}, {{20, 55}, false, IDC_ARROW}, {{200, 150}, false, IDC_ARROW},
      {{20, 15}, true, IDC_WAIT},   {{20, 15}, false, IDC_IBEAM},
  };
  for (const Case& c : cases) {
    g_busy = c.busy;
    UiInjectMouseMove(c.at.x, c.at.y);
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.cursor)) << c.at.x << "," << c.at.y << " busy " << c.busy;
    EXPECT_EQ(HostCursorShape(), static_cast<int>(reinterpret_cast<std::uintptr_t>(c.cursor)));
  }
  g_busy = false;
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordProc));
}

}  // namespace

namespace {

TEST_F(UiInputTest, AStaticThatDoesNotNotifyLetsClicksThroughToItsParent) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RecordProc;
  wc.lpszClassName = "RecorderUnderStatic";
  RegisterClassA(&wc);
  HWND top = Keep(CreateWindowExA(0, "RecorderUnderStatic", "top", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr));
  HWND picture = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 100, 100, top, nullptr,
                                 nullptr, nullptr);
  HWND notifying = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 150, 0, 100, 100, top,
                                   reinterpret_cast<HMENU>(7), nullptr, nullptr);
  SetActiveWindow(top);
  Pump();
  auto pressAt = [&](int x, int y) {
    Log().clear();
    UiInjectMouseMove(100 + x, 100 + y);
    UiInjectMouseButton(VK_RBUTTON, true);
    UiInjectMouseButton(VK_RBUTTON, false);
    Pump();
    int got = 0;
    for (const Seen& seen : Log()) got += seen.hwnd == top && seen.message == WM_RBUTTONDOWN;
    return got;
  };
  EXPECT_EQ(pressAt(50, 50), 1);   // through the picture
  EXPECT_EQ(pressAt(200, 50), 0);  // the notifying one takes it
  DestroyWindow(picture);
  DestroyWindow(notifying);
}

// What a window saw of the right button while it handled a message.
std::vector<std::pair<UINT, bool>> g_rightHeld;
LRESULT MouseActivateAnswer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_SETCURSOR) {
    g_rightHeld.emplace_back(message, GetKeyState(VK_RBUTTON) < 0);
  }
  if (message == WM_MOUSEACTIVATE) {
    Log().push_back(Seen{hwnd, message, wParam, lParam});
    return static_cast<LRESULT>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  return RecordProc(hwnd, message, wParam, lParam);
}

// A press on a window that is not active activates it as its WM_MOUSEACTIVATE answer
// says, and reaches it unless the answer eats it; a menu-like answer leaves the active
// window as it is.
TEST_F(UiInputTest, APressActivatesItsWindowAsItsMouseActivateAnswerSays) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &MouseActivateAnswer;
  wc.lpszClassName = "MouseActivateAnswer";
  RegisterClassA(&wc);
  HWND other = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 600, 100, 100, 100));
  HWND target = Keep(CreateWindowExA(0, "MouseActivateAnswer", "t", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                     nullptr, nullptr, nullptr));
  struct Case {
    LRESULT answer;
    bool activated, delivered;
  };
  for (const Case& c : {Case{MA_ACTIVATE, true, true}, Case{MA_ACTIVATEANDEAT, true, false},
                        Case{MA_NOACTIVATE, false, true}, Case{MA_NOACTIVATEANDEAT, false, false}}) {
    SetActiveWindow(other);
    SetWindowLongPtrA(target, GWLP_USERDATA, c.answer);
    Pump();
    Log().clear();
    UiInjectMouseMove(150, 150);
    UiInjectMouseButton(VK_LBUTTON, true);
    UiInjectMouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(GetActiveWindow() == target, c.activated) << c.answer;
    std::vector<UINT> seen = Messages(target);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_MOUSEACTIVATE), 1) << c.answer;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_LBUTTONDOWN), c.delivered ? 1 : 0) << c.answer;
  }
  // A press on the active window asks nothing.
  SetActiveWindow(target);
  Pump();
  Log().clear();
  UiInjectMouseButton(VK_LBUTTON, true);
  UiInjectMouseButton(VK_LBUTTON, false);
  Pump();
  std::vector<UINT> seen = Messages(target);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_MOUSEACTIVATE), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), WM_LBUTTONDOWN), 1);
}

// A quick click, over before the window handles it: while it handles the press (and the
// messages sent with it) the button reads as held, as the press had it; with the release
// it reads as up. The button as it is now stays up throughout.
TEST_F(UiInputTest, TheButtonsReadAsTheMouseMessageBeingHandledHadThem) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &MouseActivateAnswer;
  wc.lpszClassName = "QuickClickTarget";
  RegisterClassA(&wc);
  HWND target = Keep(CreateWindowExA(0, "QuickClickTarget", "t", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                     nullptr, nullptr, nullptr));
  SetActiveWindow(target);
  Pump();
  g_rightHeld.clear();
  UiInjectMouseMove(150, 150);
  UiInjectMouseButton(VK_RBUTTON, true);
  UiInjectMouseButton(VK_RBUTTON, false);
  EXPECT_GE(GetAsyncKeyState(VK_RBUTTON), 0);
  Pump();
  std::vector<std::pair<UINT, bool>> expected{{WM_SETCURSOR, false},
                                              {WM_SETCURSOR, true},
                                              {WM_RBUTTONDOWN, true},
                                              {WM_SETCURSOR, false},
                                              {WM_RBUTTONUP, false}};
  EXPECT_EQ(g_rightHeld, expected);
}

// A window that opens a modal dialog on a press, as a canvas or a palette does: a press of
// either button, or a move with the left one held (a drag places at every cell). The
// dialog waits until its timer, which comes after the input the thread has queued.
int g_opened = 0;
int g_reachedDisabled = 0;  // mouse messages a window took while its top window was disabled

INT_PTR EndsOnItsTimer(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetTimer(hwnd, 1, 0, nullptr);
      return TRUE;
    case WM_TIMER:
      KillTimer(hwnd, 1);
      EndDialog(hwnd, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT OpensADialogOnAPress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  static const UiDialogTemplate waiting{
      600, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 0, 0, 0, 80, 40, "wait", "ＭＳ Ｐゴシック", 9, nullptr,
      0};
  // (A WM_CHAR that TranslateMessage posted before the dialog came is no input of the
  // keyboard's: it is the window's own message, as on the desktop.)
  const bool input =
      (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_KEYDOWN || message == WM_KEYUP;
  if (input && !IsWindowEnabled(GetAncestor(hwnd, GA_ROOT))) ++g_reachedDisabled;
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON)) ||
      (message == WM_KEYDOWN && wParam == VK_RETURN)) {
    ++g_opened;
    DialogBoxIndirectParamA(nullptr, &waiting, hwnd, &EndsOnItsTimer, 0);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// What the mouse did after a press that opens a modal dialog, queued before the dialog
// disabled the window (a busy window takes its input late): none of it reaches the window
// while the dialog waits over it, so one press opens one dialog, on the window and on a
// child of it. The buttons read as that input left them.
TEST_F(UiInputTest, InputQueuedBeforeAModalDialogNeverReachesTheWindowItDisabled) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &OpensADialogOnAPress;
  wc.lpszClassName = "OpensADialogOnAPress";
  RegisterClassA(&wc);
  struct Case {
    bool child;
    int vk;
  };
  for (const Case& c : {Case{false, VK_LBUTTON}, Case{true, VK_RBUTTON}, Case{true, VK_LBUTTON}}) {
    HWND top = Keep(CreateWindowExA(0, "OpensADialogOnAPress", "t", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                    nullptr, nullptr, nullptr));
    if (c.child) {
      CreateWindowExA(0, "OpensADialogOnAPress", "", WS_CHILD | WS_VISIBLE, 20, 20, 200, 100, top, nullptr, nullptr,
                      nullptr);
    }
    SetActiveWindow(top);
    Pump();
    g_opened = g_reachedDisabled = 0;
    UiInjectMouseMove(150, 150);
    UiInjectMouseButton(c.vk, true);
    UiInjectMouseMove(152, 151);
    UiInjectMouseButton(c.vk, false);
    Pump();
    EXPECT_EQ(g_opened, 1) << "child " << c.child << ", button " << c.vk;
    EXPECT_EQ(g_reachedDisabled, 0) << "child " << c.child << ", button " << c.vk;
    EXPECT_TRUE(IsWindowEnabled(top));
    EXPECT_GE(GetKeyState(c.vk), 0) << "the release let go of the button, though the window never took it";
    DestroyWindow(top);
  }
}

// The same for the keys: Return pressed twice before the dialog the first one opens could
// take the keyboard opens one dialog, and the key reads as let go.
TEST_F(UiInputTest, KeysQueuedBeforeAModalDialogNeverReachTheWindowItDisabled) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &OpensADialogOnAPress;
  wc.lpszClassName = "OpensADialogOnAKey";
  RegisterClassA(&wc);
  HWND top = Keep(CreateWindowExA(0, "OpensADialogOnAKey", "t", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr));
  SetActiveWindow(top);
  SetFocus(top);
  Pump();
  g_opened = g_reachedDisabled = 0;
  for (int i = 0; i < 2; ++i) {
    UiInjectKey(top, VK_RETURN, true);
    UiInjectKey(top, VK_RETURN, false);
  }
  Pump();
  EXPECT_EQ(g_opened, 1);
  EXPECT_EQ(g_reachedDisabled, 0);
  EXPECT_GE(GetKeyState(VK_RETURN), 0);
  DestroyWindow(top);
}

}  // namespace

namespace {

// An edit box over its owner, opened modally by F2 pressed in the owner's edit: it closes
// on Return (its default button), or, when nothing is typed into it from within, on a
// timer (which comes after the input queued). The text of its edit as it closed, and the
// releases of F2 its edit took.
constexpr DWORD kTabStop = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
const UiDialogItem kEditItems[] = {
    {WC_EDIT, "", 100, kTabStop, 0, 5, 5, 60, 12},
    {WC_BUTTON, "OK", IDOK, kTabStop | BS_DEFPUSHBUTTON, 0, 5, 20, 30, 14},
};
const UiDialogTemplate kEditBox{
    601, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 0, 0, 0, 80, 40, "box", "ＭＳ Ｐゴシック", 9, kEditItems,
    2};
const UiDialogTemplate kEditOwner{
    602, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 80, 40, "owner", "ＭＳ Ｐゴシック", 9, kEditItems, 1};
std::string g_boxText;
int g_boxReleases = 0;
std::function<void()> g_typeInBox;  // keys typed into the box once it shows
WNDPROC g_editProc = nullptr;

LRESULT CountsF2Releases(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYUP && wParam == VK_F2) ++g_boxReleases;
  return CallWindowProcA(g_editProc, hwnd, message, wParam, lParam);
}

INT_PTR EditBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_editProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(GetDlgItem(hwnd, 100), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountsF2Releases)));
      SetTimer(hwnd, 1, 0, nullptr);
      return TRUE;
    case WM_TIMER: {
      KillTimer(hwnd, 1);
      if (g_typeInBox) {
        g_typeInBox();
        return TRUE;
      }
      [[fallthrough]];
    }
    case WM_COMMAND: {
      if (message == WM_COMMAND && LOWORD(wParam) != IDOK) return FALSE;
      char text[32] = {};
      GetDlgItemTextA(hwnd, 100, text, sizeof text);
      g_boxText = text;
      EndDialog(hwnd, IDOK);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

INT_PTR EditOwnerProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

WNDPROC g_ownerEditProc = nullptr;
LRESULT OpensTheBoxOnF2(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_F2) {
    DialogBoxIndirectParamA(nullptr, &kEditBox, hwnd, &EditBoxProc, 0);
    return 0;
  }
  return CallWindowProcA(g_ownerEditProc, hwnd, message, wParam, lParam);
}

// Letters typed ahead of a busy thread, all queued before it takes any of them: after a
// key that opens a box over its window, the letters pressed reach the box's edit (the key
// let go does not); after a Return that closes the box, they reach the owner's edit the
// focus goes back to. The owner is a dialog whose edit opens the box on F2.
TEST_F(UiInputTest, KeysTypedAfterAKeyOpenedOrClosedABoxReachTheFocusItLeft) {
  struct Case {
    const char* name;
    std::function<void()> typeInBox;
    std::vector<int> typed;  // pressed and let go in the owner after F2 is pressed (0x200: text typed)
    std::string box, owner;
  };
  const Case cases[] = {
      {"a box F2 opened", nullptr, {VK_F2 | 0x100, 'A', 'B'}, "ab", ""},
      // The text of the key that opened the box (as a host types a letter key's) is the
      // owner's, as its press was.
      {"a box F2 opened, its text queued after it", nullptr, {'q' | 0x200, VK_F2 | 0x100, 'A', 'B'}, "ab", ""},
      {"the box a Return closed",
       [] {
         for (int vk : {int{'X'}, VK_RETURN, int{'Y'}, int{'Z'}}) UiInjectKeyPress(nullptr, vk);
       },
       {VK_F2 | 0x100},
       "x",
       "yz"},
  };
  for (const Case& c : cases) {
    HWND owner = Keep(CreateDialogIndirectParamA(nullptr, &kEditOwner, nullptr, &EditOwnerProc, 0));
    HWND edit = GetDlgItem(owner, 100);
    g_ownerEditProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OpensTheBoxOnF2)));
    SetActiveWindow(owner);
    SetFocus(edit);
    Pump();
    g_boxText.clear();
    g_boxReleases = 0;
    g_typeInBox = c.typeInBox;
    UiInjectKey(nullptr, VK_F2, true);
    for (int vk : c.typed) {
      if (vk & 0x100) {
        UiInjectKey(nullptr, vk & 0xFF, false);  // the key that opened the box let go
      } else if (vk & 0x200) {
        UiInjectText(nullptr, std::string(1, static_cast<char>(vk & 0xFF)).c_str());  // text typed
      } else {
        UiInjectKeyPress(nullptr, vk);
      }
    }
    Pump(owner);
    g_typeInBox = nullptr;
    EXPECT_EQ(c.box, g_boxText) << c.name;
    EXPECT_EQ(c.owner, TextOf(edit)) << c.name;
    EXPECT_EQ(0, g_boxReleases) << c.name << ": the release of the key that opened the box reached it";
    EXPECT_GE(GetKeyState(VK_F2), 0) << c.name;
    DestroyWindow(owner);
  }
}

// A click into an edit of another window and the keys typed after it, queued before the
// thread takes any of them: the letters pressed after the click reach the window it
// chose; a key held from before (its repeat and its release) stays with its window.
TEST_F(UiInputTest, KeysTypedAfterAClickIntoAnotherWindowReachIt) {
  HWND first = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100));
  HWND second = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 300, 0, 200, 100));
  HWND firstEdit =
      CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, first, nullptr, nullptr, nullptr);
  HWND secondEdit =
      CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, second, nullptr, nullptr, nullptr);
  SetActiveWindow(first);
  SetFocus(firstEdit);
  Pump();
  UiInjectKeyPress(nullptr, 'A');
  UiInjectKey(nullptr, 'D', true);
  UiInjectMouseMove(350, 20);
  UiInjectMouseButton(VK_LBUTTON, true);
  UiInjectMouseButton(VK_LBUTTON, false);
  UiInjectKey(nullptr, 'D', true);  // repeated, held from before the click
  UiInjectKey(nullptr, 'D', false);
  UiInjectKeyPress(nullptr, 'B');
  UiInjectText(nullptr, "c");
  Pump();
  EXPECT_EQ(GetFocus(), secondEdit);
  EXPECT_EQ("add", TextOf(firstEdit));
  EXPECT_EQ("bc", TextOf(secondEdit));
}

}  // namespace

#include <cstdint>

#include "platform/core/msgbox.h"
#include "platform/host/host_windows.h"
#include "support/scoped_echo.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

class HostLinkTest : public UiTest {};

HostWindowId IdOf(HWND hwnd) { return static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); }

LRESULT Limited(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO) {
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = POINT{800, 600};
    return 0;
  }
  return RecordProc(hwnd, message, wParam, lParam);
}

bool Listed(HWND hwnd, HostWindowState& state) { return HostFindWindow(IdOf(hwnd), state); }

TEST_F(HostLinkTest, TopLevelWindowsAreReportedToTheHost) {
  HWND top = MakeTop(WS_OVERLAPPED | WS_CAPTION, 10, 20, 300, 200);
  HWND child = CreateWindowExA(0, "Recorder", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  HostWindowState state;
  ASSERT_TRUE(Listed(top, state));
  EXPECT_FALSE(Listed(child, state));
  EXPECT_FALSE(state.visible);
  SetWindowTextA(top, "ゲーム");
  ShowWindow(top, SW_SHOW);
  MoveWindow(top, 50, 60, 320, 240, TRUE);
  ASSERT_TRUE(Listed(top, state));
  EXPECT_EQ(state.titleUtf8, "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0");  // as UTF-8
  EXPECT_TRUE(state.visible);
  EXPECT_EQ(state.x, 50);
  EXPECT_EQ(state.width, 320);
  EXPECT_FALSE(state.resizable) << "an overlapped window without a thick frame";
  // The foreground window is marked, so that a host raises it.
  HWND other = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  SetActiveWindow(top);
  ASSERT_TRUE(Listed(top, state));
  EXPECT_TRUE(state.active);
  SetActiveWindow(other);
  ASSERT_TRUE(Listed(top, state));
  EXPECT_FALSE(state.active);
  ASSERT_TRUE(Listed(other, state));
  EXPECT_TRUE(state.active);
  EXPECT_TRUE(state.resizable);
  ShowWindow(other, SW_MINIMIZE);
  ASSERT_TRUE(Listed(other, state));
  EXPECT_TRUE(state.minimized) << "a change of state that keeps the window visible is reported too";
  DestroyWindow(other);
  DestroyWindow(top);
  EXPECT_FALSE(Listed(top, state));
}

TEST_F(HostLinkTest, HostEventsBecomeMessagesOfTheWindow) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200));
  HWND edit = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, nullptr, nullptr, nullptr);
  SetFocus(edit);
  Pump();
  Log().clear();
  HostEvent text;
  text.kind = HostEventKind::Text;
  text.window = IdOf(top);
  text.textUtf8 = "a\xE3\x81\x82";  // "aあ"
  ASSERT_TRUE(HostPostEvent(text));
  HostEvent key;
  key.kind = HostEventKind::Key;
  key.window = IdOf(top);
  key.vk = VK_F5;
  key.down = true;
  HostPostEvent(key);
  Pump();
  char buffer[16];
  GetWindowTextA(edit, buffer, sizeof(buffer));
  EXPECT_EQ(std::string(buffer), std::string("a") + "あ");

  HostEvent resize;
  resize.kind = HostEventKind::Resize;
  resize.window = IdOf(top);
  resize.x = 640;
  resize.y = 480;
  HostPostEvent(resize);
  RECT client;
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);

  // A user's size stays within the track sizes the window asks for.
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Limited));
  resize.x = 5000;
  resize.y = 1;
  HostPostEvent(resize);
  RECT outer;
  GetWindowRect(top, &outer);
  EXPECT_EQ(outer.right - outer.left, 800);
  EXPECT_EQ(outer.bottom - outer.top, GetSystemMetrics(SM_CYMIN));
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordProc));

  HostEvent close;
  close.kind = HostEventKind::Close;
  close.window = IdOf(top);
  HostPostEvent(close);
  Pump();
  EXPECT_FALSE(IsWindow(top));  // the default procedure closes on WM_CLOSE
  std::vector<UINT> m = Messages(top);
  EXPECT_NE(std::find(m.begin(), m.end(), WM_CLOSE), m.end());
  UiInjectKey(nullptr, VK_F5, false);
}

// Keys and text the host read from a window already gone (a box closed a moment before the
// host took its window down) are the program's still: they reach its focus.
TEST_F(HostLinkTest, KeysFromAWindowAlreadyGoneReachTheFocus) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200));
  HWND edit = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top, nullptr, nullptr, nullptr);
  HWND box = MakeTop(WS_POPUP | WS_VISIBLE, 50, 50, 100, 50);
  DestroyWindow(box);
  SetActiveWindow(top);
  SetFocus(edit);
  Pump();
  HostEvent text;
  text.kind = HostEventKind::Text;
  text.window = IdOf(box);
  text.textUtf8 = "Mex";
  HostPostEvent(text);
  HostEvent key;
  key.kind = HostEventKind::Key;
  key.window = IdOf(box);
  key.vk = VK_BACK;
  key.down = true;
  HostPostEvent(key);
  key.down = false;
  HostPostEvent(key);
  Pump();
  char buffer[16] = {};
  GetWindowTextA(edit, buffer, sizeof(buffer));
  EXPECT_EQ(std::string(buffer), "Me");
  EXPECT_GE(GetKeyState(VK_BACK), 0) << "the key was let go";
}

// A window the user may size tells the host the sizes it takes (its track sizes less its
// frame, as the host shows it), so that a desktop offers no other; the size it has is one
// of them however the program sized it. A window of one size tells none: the host gives
// it its one size.
TEST_F(HostLinkTest, TheSizesAWindowTakesAreReportedToTheHost) {
  constexpr DWORD kSizing = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE;
  HWND top = Keep(MakeTop(kSizing, 0, 0, 600, 400));
  SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Limited));
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 100, "&File");
  ASSERT_TRUE(SetMenu(top, bar));
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kSizing, FALSE, 0);
  const int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
  struct Case {
    const char* what;
    int width, height;  // the window's outer size, as the program sets it
    int maxWidth, maxHeight;
  };
  const Case cases[] = {
      {"within its track sizes", 620, 400, 800 - frameW, 600 - frameH},
      {"sized by the program beyond them", 900, 650, 900 - frameW, 650 - frameH},
  };
  for (const Case& c : cases) {
    SetWindowPos(top, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
    HostWindowState state;
    ASSERT_TRUE(Listed(top, state));
    RECT client{};
    GetClientRect(top, &client);
    EXPECT_EQ(state.clientWidth, client.right) << c.what;
    EXPECT_EQ(state.clientHeight, client.bottom + GetSystemMetrics(SM_CYMENU)) << c.what << ": with the menu bar";
    EXPECT_EQ(state.minWidth, GetSystemMetrics(SM_CXMIN) - frameW) << c.what;
    EXPECT_EQ(state.minHeight, GetSystemMetrics(SM_CYMIN) - frameH) << c.what;
    EXPECT_EQ(state.maxWidth, c.maxWidth) << c.what;
    EXPECT_EQ(state.maxHeight, c.maxHeight) << c.what;
  }
  HWND fixed = Keep(MakeTop(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200));
  HostWindowState state;
  ASSERT_TRUE(Listed(fixed, state));
  EXPECT_EQ(state.maxWidth, 0);
  EXPECT_EQ(state.maxHeight, 0);
}

// The host shows a window's menu bar and client area as one: a size the user gives it
// is the size of both, however many rows the bar takes at that width.
TEST_F(HostLinkTest, AUsersSizeHoldsTheMenuBarAndTheClientArea) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400));
  HMENU bar = CreateMenu();
  for (int i = 0; i < 6; ++i) AppendMenuA(bar, MF_STRING, 100 + static_cast<UINT>(i), "&Item of the bar");
  ASSERT_TRUE(SetMenu(top, bar));
  RECT first{};
  ASSERT_TRUE(GetMenuItemRect(top, bar, 0, &first));
  const int itemWidth = first.right - first.left, band = GetSystemMetrics(SM_CYMENU);
  // Wide enough for one row; as wide as two items (three rows).
  for (auto [width, rows] : {std::pair{600, 1}, std::pair{2 * itemWidth + 4, 3}}) {
    HostEvent resize;
    resize.kind = HostEventKind::Resize;
    resize.window = IdOf(top);
    resize.x = width;
    resize.y = 300;
    HostPostEvent(resize);
    RECT client;
    GetClientRect(top, &client);
    EXPECT_EQ(client.right, width) << rows;
    EXPECT_EQ(client.bottom, 300 - rows * band) << rows;
    UiRedrawNow(top);
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(UiGetWindowSurface(top, px, w, h));
    EXPECT_EQ(w, width) << rows;
    EXPECT_EQ(h, 300) << rows;
  }
}

// A window that loses the focus lets go of the keys held in it: the person let them go
// somewhere the program does not see, and the game would walk on forever.
TEST_F(HostLinkTest, LosingTheFocusLetsGoOfHeldKeys) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200));
  Pump();
  for (int vk : {VK_RIGHT, static_cast<int>('Z')}) {
    HostEvent key;
    key.kind = HostEventKind::Key;
    key.window = IdOf(top);
    key.vk = vk;
    key.down = true;
    HostPostEvent(key);
  }
  UiInjectMouseButton(VK_LBUTTON, true);
  Pump();
  ASSERT_LT(GetAsyncKeyState(VK_RIGHT), 0);
  ASSERT_LT(GetAsyncKeyState('Z'), 0);
  Log().clear();
  HostEvent lost;
  lost.kind = HostEventKind::FocusLost;
  lost.window = IdOf(top);
  HostPostEvent(lost);
  Pump();
  EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), 0);
  EXPECT_EQ(GetAsyncKeyState('Z'), 0);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);  // the mouse keeps its own state
  std::vector<UINT> m = Messages(top);
  EXPECT_EQ(std::count(m.begin(), m.end(), static_cast<UINT>(WM_KEYUP)), 2);
  UiInjectMouseButton(VK_LBUTTON, false);
}

// The desktop's keyboard focus makes a window the active one, but never a tooltip or a
// menu (a desktop without a window manager gives the keyboard to every window shown).
TEST_F(HostLinkTest, TheKeyboardFocusActivatesAWindowButNeverATooltipOrAMenu) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200));
  HWND other = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 300, 200));
  HWND tip = Keep(CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, top, nullptr, nullptr, nullptr));
  HWND menu = Keep(CreateWindowExA(WS_EX_TOOLWINDOW, "Recorder", "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, top,
                                   nullptr, nullptr, nullptr));
  HostWindowState state;
  ASSERT_TRUE(Listed(tip, state));
  EXPECT_TRUE(state.tooltip);
  ASSERT_TRUE(Listed(menu, state));
  EXPECT_FALSE(state.tooltip);
  SetActiveWindow(top);
  for (HWND gains : {tip, menu, other}) {
    HostEvent gained;
    gained.kind = HostEventKind::FocusGained;
    gained.window = IdOf(gains);
    HostPostEvent(gained);
    Pump();
    EXPECT_EQ(GetActiveWindow(), gains == other ? other : top);
  }
}

// A palette-like window: no minimising and no closing by the user.
LRESULT Stubborn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND && ((wParam & 0xFFF0) == SC_MINIMIZE || (wParam & 0xFFF0) == SC_CLOSE)) return 0;
  return RecordProc(hwnd, message, wParam, lParam);
}

TEST_F(HostLinkTest, ToolWindowsHaveASmallCaptionAndMayRefuseMinimiseAndClose) {
  RECT r{0, 0, 160, 64};
  AdjustWindowRectEx(&r, WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(-r.top, GetSystemMetrics(SM_CYSMCAPTION) + GetSystemMetrics(SM_CYFRAME));
  EXPECT_LT(GetSystemMetrics(SM_CYSMCAPTION), GetSystemMetrics(SM_CYCAPTION));

  RegisterRecorder();
  HWND palette = Keep(CreateWindowExA(WS_EX_TOOLWINDOW, "Recorder", "パレット", WS_CAPTION | WS_THICKFRAME | WS_VISIBLE,
                                      0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
  HWND plain = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100));
  ASSERT_TRUE(palette);
  HostWindowState state;
  ASSERT_TRUE(Listed(palette, state));
  EXPECT_TRUE(state.toolWindow);
  EXPECT_FALSE(state.borderless);
  SetWindowLongPtrA(palette, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Stubborn));
  for (HWND hwnd : {palette, plain}) {
    HostEvent minimize;
    minimize.kind = HostEventKind::Minimize;
    minimize.window = IdOf(hwnd);
    minimize.down = true;
    HostPostEvent(minimize);
    HostEvent close;
    close.kind = HostEventKind::Close;
    close.window = IdOf(hwnd);
    HostPostEvent(close);
    Pump();
  }
  ASSERT_TRUE(IsWindow(palette));
  EXPECT_FALSE(IsIconic(palette));
  ASSERT_TRUE(Listed(palette, state));
  EXPECT_FALSE(state.minimized) << "the host shows a refused window again";
  EXPECT_FALSE(IsWindow(plain)) << "minimised, then closed by the default procedure";
}

}  // namespace

namespace {

std::vector<Seen> ActivateAppSeen() {
  std::vector<Seen> seen;
  for (const Seen& s : Log()) {
    if (s.message == WM_ACTIVATEAPP) seen.push_back(s);
  }
  return seen;
}

// WM_ACTIVATEAPP comes when the activation moves between the program and another one
// (whose thread is named as not known), never while it moves among the program's windows.
TEST_F(HostLinkTest, ActivateAppComesOnlyBetweenThisProgramAndAnother) {
  HWND a = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100));
  HWND b = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100));
  SetActiveWindow(nullptr);
  Log().clear();
  SetActiveWindow(a);
  std::vector<Seen> seen = ActivateAppSeen();
  ASSERT_EQ(seen.size(), 2u);  // to each top-level window of the program
  for (const Seen& s : seen) {
    EXPECT_EQ(s.wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(s.lParam, UI_OTHER_PROGRAM_THREAD);
  }
  Log().clear();
  SetActiveWindow(b);
  EXPECT_TRUE(ActivateAppSeen().empty());
  SetActiveWindow(nullptr);
  seen = ActivateAppSeen();
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.wParam, static_cast<WPARAM>(FALSE));
    EXPECT_NE(s.lParam, 0);
  }
}

// A window kept off the host is never reported shown, and the windows it owns stand alone.
// A refusal's beep is asked of the host, which without a back end (headless) sounds
// nothing and goes on: a letter kept out of a number-only edit, and a beep of the program's.
TEST_F(HostLinkTest, ABeepIsAskedOfTheHostAndHeadlessSoundsNothing) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  HWND edit =
      CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_NUMBER, 0, 0, 100, 20, top, nullptr, nullptr, nullptr);
  const std::uint64_t before = HostBellCount();
  SendMessageA(edit, WM_CHAR, '7', 1);
  EXPECT_EQ(HostBellCount(), before) << "a digit is taken without a beep";
  SendMessageA(edit, WM_CHAR, 'a', 1);
  EXPECT_EQ(HostBellCount(), before + 1);
  EXPECT_EQ(GetWindowTextLengthA(edit), 1);
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_EQ(HostBellCount(), before + 2);
}

TEST_F(HostLinkTest, AWindowKeptOffTheHostIsNeverShownThere) {
  HWND frame = Keep(MakeTop(WS_OVERLAPPED, 9999, 9999, 1, 1));
  UiKeepOffHost(frame);
  ShowWindow(frame, SW_SHOWNORMAL);
  HWND owned = CreateWindowExA(0, "Recorder", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100, frame, nullptr,
                               nullptr, nullptr);
  HostWindowState state;
  ASSERT_TRUE(Listed(frame, state));
  EXPECT_FALSE(state.visible);
  EXPECT_TRUE(IsWindowVisible(frame)) << "the layer keeps the window's own state";
  ASSERT_TRUE(Listed(owned, state));
  EXPECT_TRUE(state.visible);
  EXPECT_EQ(state.owner, 0u);
  DestroyWindow(owned);
}

// While a button is held the host may go on reporting the pointer in the window that had
// the keyboard at the press (the desktop grabs the pointer for it), at a place outside
// it. Over another window the input is that one's, as the pointer is there; outside every
// window it stays the reported one's (a drag begun there ends there); a window holding
// the capture takes it wherever it is.
TEST_F(HostLinkTest, APointerReportedOutsideItsWindowIsTheInputOfTheWindowUnderIt) {
  HWND reported = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200));
  HWND under = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 400, 0, 200, 100));
  Pump();
  struct Case {
    const char* where;
    int x, y;
    bool capture;
    HWND takes;
    POINT client;
  };
  for (const Case& c : {Case{"inside", 100, 50, false, reported, {100, 50}},
                        Case{"over the other window", 450, 60, false, under, {50, 60}},
                        Case{"over no window", 350, 60, false, reported, {350, 60}},
                        Case{"over the other window, captured", 450, 60, true, reported, {450, 60}}}) {
    if (c.capture) SetCapture(reported);
    Log().clear();
    HostEvent e;
    e.window = IdOf(reported);
    e.x = c.x;
    e.y = c.y;
    e.kind = HostEventKind::MouseMove;
    HostPostEvent(e);
    e.kind = HostEventKind::MouseButton;
    for (bool down : {true, false}) {
      e.down = down;
      HostPostEvent(e);
    }
    Pump();
    ReleaseCapture();
    const HWND other = c.takes == reported ? under : reported;
    std::vector<Seen> taken;
    for (const Seen& seen : Log()) {
      const bool mouse = seen.message == WM_MOUSEMOVE || seen.message == WM_LBUTTONDOWN || seen.message == WM_LBUTTONUP;
      if (!mouse) continue;
      EXPECT_NE(seen.hwnd, other) << c.where;
      if (seen.hwnd == c.takes) taken.push_back(seen);
    }
    ASSERT_EQ(taken.size(), 5u) << c.where;  // each button with the move to its place
    for (const Seen& seen : taken) EXPECT_EQ(seen.lParam, MAKELPARAM(c.client.x, c.client.y)) << c.where;
    EXPECT_EQ(taken[2].message, static_cast<UINT>(WM_LBUTTONDOWN)) << c.where;
    EXPECT_EQ(taken[4].message, static_cast<UINT>(WM_LBUTTONUP)) << c.where;
  }
}

namespace {

// The window manager's close of a window, as the host reports it, and what it became.
bool CloseReaches(HWND hwnd) {
  Log().clear();
  HostEvent close;
  close.kind = HostEventKind::Close;
  close.window = IdOf(hwnd);
  HostPostEvent(close);
  // The window's own messages alone: a box's answer waits in its loop.
  MSG msg;
  while (IsWindow(hwnd) && PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  const std::vector<UINT> seen = Messages(hwnd);
  return std::find(seen.begin(), seen.end(), WM_CLOSE) != seen.end();
}

// A window of the recorder's on the host, owned by owner.
HWND Shown(HWND owner = nullptr) {
  RegisterRecorder();
  return CreateWindowExA(0, "Recorder", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, owner, nullptr, nullptr,
                         nullptr);
}

}  // namespace

// The window manager's close of a window that waits for a box (disabled under it, the
// owner of the window under it, or any other window of the program, which waits disabled
// under the box too) or that its program disabled does not reach it: the window stays,
// and the box takes the activation, as a click on a disabled owner gives it. A box whose
// owner no person sees (the editor's frame) stands over the window acted in, which waits
// under it. Once the box is answered, the window that waited closes.
TEST_F(HostLinkTest, AWindowManagersCloseWaitsForTheBoxTheWindowWaitsFor) {
  ScopedMessageBoxEcho quiet(false);
  SetMessageBoxesOnScreen(true);  // a person answers the boxes: the modal script here
  struct sCase {
    const char* name;
    int boxOwner;  // 0: the window closed, 1: a window it owns, 2: a frame no person sees
    bool aboutIt;  // whether the box is about the window closed
  };
  for (const sCase& c : {sCase{"the box's owner", 0, true}, sCase{"the owner of the box's owner", 1, true},
                         sCase{"the window acted in, the box's owner unseen", 2, true},
                         sCase{"another window of the program, which the box is not about", 0, false}}) {
    SCOPED_TRACE(c.name);
    HWND window = Shown();
    HWND owned = Shown(window);
    HWND other = Keep(Shown());
    HWND frame = Keep(MakeTop(WS_POPUP | WS_VISIBLE, 9999, 9999, 1, 1));
    UiKeepOffHost(frame);
    SetActiveWindow(c.boxOwner == 1 ? owned : window);
    const HWND boxOwner = c.boxOwner == 0 ? window : (c.boxOwner == 1 ? owned : frame);
    HWND closed = c.aboutIt ? window : other;
    bool reached = false;
    HWND box = nullptr, activeAfter = nullptr;
    std::uint64_t raises = 0;
    UiSetModalScript([&](UiModalLoop& loop) {
      box = loop.window;
      SetActiveWindow(c.aboutIt ? other : window);  // the person's keys went elsewhere
      const std::uint64_t before = HostRaiseCount();
      reached = CloseReaches(closed);
      raises = HostRaiseCount() - before;
      activeAfter = GetActiveWindow();
      UiModalPress(loop.window, IDOK);
      return loop.kind == UiModalKind::MessageBox;
    });
    MessageBoxA(boxOwner, "ステージファイルの保存に失敗しました！", "エラー", MB_OK);
    UiSetModalScript(nullptr);
    EXPECT_FALSE(reached);
    EXPECT_TRUE(IsWindow(closed));
    EXPECT_EQ(activeAfter, box) << "the box did not take the activation";
    EXPECT_EQ(raises, 1u) << "the host was not asked to raise the box";
    EXPECT_TRUE(IsWindowEnabled(closed));
    EXPECT_TRUE(CloseReaches(closed)) << "after the box";
    EXPECT_FALSE(IsWindow(closed));
    if (IsWindow(window)) DestroyWindow(window);
  }
  SetMessageBoxesOnScreen(false);
  ClearRecordedMessageBoxes();

  // Disabled by its program while another of its windows is used: the close waits.
  HWND window = Keep(Shown());
  HWND used = Keep(Shown());
  EnableWindow(window, FALSE);
  SetActiveWindow(used);
  const std::uint64_t raises = HostRaiseCount();
  EXPECT_FALSE(CloseReaches(window));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetActiveWindow(), used);
  EXPECT_EQ(HostRaiseCount(), raises + 1);
  EnableWindow(window, TRUE);
  EXPECT_TRUE(CloseReaches(window));
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace

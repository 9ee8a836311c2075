/*
 * Drives the window layer through the Win32-style calls and compares return values and recorded
 * messages with what is expected. Windows of the class "Recorder" append each message to one
 * shared log before the default procedure handles it, so a test clears the log just before the
 * call it looks at. Windows handed to Keep are destroyed in the fixture's teardown. The timer test
 * runs on a manual clock that it turns off at its end, and the cross-thread test has a second
 * thread own the window, which must be told to quit and then joined.
 */
#include <atomic>
#include <thread>

#include "platform/core/threads.h"
#include "platform/gfx/dib.h"
#include "support/wait_until.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

class WindowTest : public UiTest {};

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW);
  HWND child =
      CreateWindowExA(0, "Recorder", "c", WS_CHILD, 0, 0, 10, 10, top, reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_TRUE(top && child);
  std::vector<UINT> created = Messages(top);
  ASSERT_GE(created.size(), 4u);
  EXPECT_EQ(created[0], WM_NCCREATE);
  EXPECT_EQ(created[1], WM_CREATE);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetParent(child), top);

  Log().clear();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<Seen> order;
  for (const Seen& s : Log()) {
    if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) order.push_back(s);
  }
  // WM_DESTROY goes down from parent to child, WM_NCDESTROY comes back up from child to parent, so
  // the parent is the last to go.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_TRUE(order[0].hwnd == top && order[0].message == WM_DESTROY);
  EXPECT_TRUE(order[1].hwnd == child && order[1].message == WM_DESTROY);
  EXPECT_TRUE(order[2].hwnd == child && order[2].message == WM_NCDESTROY);
  EXPECT_TRUE(order[3].hwnd == top && order[3].message == WM_NCDESTROY);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(SendMessageA(top, WM_USER, 0, 0), 0);
}

// Holds the procedure that Subclass replaced. It is a global because a window procedure gets no
// context of its own, and it must stay set as long as the subclassed window lives, as every
// message but WM_USER + 5 is passed on through it.
WNDPROC g_previous = nullptr;
LRESULT Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 5) return 42;
  return CallWindowProcA(g_previous, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassingPropertiesAndText) {
  HWND top = Keep(MakeTop());
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  EXPECT_EQ(g_previous, &RecordProc);
  EXPECT_EQ(SendMessageA(top, WM_USER + 5, 0, 0), 42);
  Log().clear();
  SendMessageA(top, WM_USER + 6, 0, 0);
  // Passed on to RecordProc, so it is logged; WM_USER + 5 was answered by Subclass and would never
  // reach the log.
  EXPECT_EQ(Messages(top), std::vector<UINT>{WM_USER + 6});

  int object = 0;
  EXPECT_TRUE(SetPropA(top, "DLG_CLASS", &object));
  EXPECT_EQ(GetPropA(top, "DLG_CLASS"), &object);
  EXPECT_EQ(RemovePropA(top, "DLG_CLASS"), &object);
  EXPECT_EQ(GetPropA(top, "DLG_CLASS"), nullptr);

  EXPECT_TRUE(SetWindowTextA(top, "タイトル"));
  char text[32];
  // A buffer of 3 holds two bytes and the terminator: the first double-byte character. The full
  // text of four characters counts 8.
  EXPECT_EQ(GetWindowTextA(top, text, 3), 2);  // cut to the buffer
  EXPECT_EQ(GetWindowTextLengthA(top), 8);
}

TEST_F(WindowTest, GeometryFollowsTheMetricsTable) {
  DWORD style = WS_CAPTION | WS_THICKFRAME | WS_VSCROLL;
  HWND top = Keep(MakeTop(style, 100, 50, 300, 200));
  RECT client;
  GetClientRect(top, &client);
  int frame = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(client.right, 300 - 2 * frame - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 200 - 2 * frame - GetSystemMetrics(SM_CYCAPTION));
  // The way back from client to outer size: the same style must give 300 x 200 again, with the
  // scroll bar's width counted too.
  RECT adjusted{0, 0, client.right, client.bottom};
  AdjustWindowRectEx(&adjusted, style, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 300);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);

  HWND child =
      CreateWindowExA(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, top, nullptr, nullptr, nullptr);
  RECT r;
  GetWindowRect(child, &r);
  // Child positions count from the parent's client corner, so the screen position adds the
  // parent's origin, its frame and, downwards, its caption. The scroll bar takes room from the
  // width but does not shift the origin.
  EXPECT_EQ(r.left, 100 + frame + 10);
  EXPECT_EQ(r.top, 50 + frame + GetSystemMetrics(SM_CYCAPTION) + 20);
  POINT p{r.left, r.top};
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);

  Log().clear();
  MoveWindow(child, 0, 0, 50, 60, TRUE);
  EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
  // Relies on WM_SIZE being logged first: its lParam carries the new width 50 in the low word and
  // the height 60 in the high word.
  EXPECT_EQ(Log()[0].lParam, MAKELPARAM(50, 60));

  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LT(work.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(WindowTest, ShowEnableFocusAndActivation) {
  HWND a = Keep(MakeTop(WS_OVERLAPPEDWINDOW));
  HWND edit = CreateWindowExA(0, "Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  Log().clear();
  // ShowWindow answers whether the window was visible before: no here, yes when it is hidden
  // below.
  EXPECT_FALSE(ShowWindow(a, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  std::vector<UINT> m = Messages(a);
  EXPECT_NE(std::find(m.begin(), m.end(), WM_ACTIVATE), m.end());

  SetFocus(edit);
  EXPECT_EQ(GetFocus(), edit);
  Log().clear();
  // EnableWindow answers whether the window was disabled before, hence false now and true on the
  // call that enables it again.
  EXPECT_FALSE(EnableWindow(a, FALSE));
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_EQ(Messages(edit), std::vector<UINT>{WM_KILLFOCUS});  // a disabled window keeps no focus
  EXPECT_TRUE(EnableWindow(a, TRUE));
  EXPECT_TRUE(ShowWindow(a, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(edit));
}

TEST_F(WindowTest, PaintComesAfterPostedMessagesAndStopsOnceValidated) {
  HWND top = Keep(MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  Pump();
  Log().clear();
  // Invalidated before the post, yet WM_PAINT is expected second: it is delivered only when no
  // posted message waits.
  InvalidateRect(top, nullptr, TRUE);
  PostMessageA(top, WM_USER + 1, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessageA(&msg);  // the default procedure validates
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // The window's device context: the one painting uses, of a 32-bit screen.
  HDC dc = GetDC(top);
  ASSERT_TRUE(dc);
  PAINTSTRUCT ps;
  EXPECT_EQ(BeginPaint(top, &ps), dc);
  EndPaint(top, &ps);
  EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), BITSPIXEL), 32);
  EXPECT_EQ(ReleaseDC(top, dc), 1);
}

TEST_F(WindowTest, TimersRunOnTheManualClock) {
  SetManualClock(true, 1000);
  HWND top = Keep(MakeTop());
  Pump();
  ASSERT_EQ(SetTimer(top, 9, 100, nullptr), 9u);
  MSG msg;
  // Set at 1000 with a period of 100, the timer is due at 1100: nothing at 1099, one message at
  // 1100, the next at 1200.
  AdvanceManualClock(99);
  EXPECT_FALSE(PeekMessageA(&msg, top, WM_TIMER, WM_TIMER, PM_REMOVE));
  AdvanceManualClock(1);
  ASSERT_TRUE(PeekMessageA(&msg, top, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_FALSE(PeekMessageA(&msg, top, WM_TIMER, WM_TIMER, PM_REMOVE));  // rescheduled
  AdvanceManualClock(100);
  EXPECT_TRUE(PeekMessageA(&msg, top, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(top, 9));
  AdvanceManualClock(500);
  EXPECT_FALSE(PeekMessageA(&msg, top, WM_TIMER, WM_TIMER, PM_REMOVE));
  // A thread timer with a procedure: DispatchMessageA calls it.
  static int s_calls = 0;
  // Without a window the id passed in is not used, so the returned one is kept for KillTimer. The
  // procedure is a plain function pointer, so the lambda can capture nothing and its counter has
  // to be static.
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++s_calls; });
  ASSERT_NE(id, 0u);
  AdvanceManualClock(10);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  DispatchMessageA(&msg);
  EXPECT_EQ(s_calls, 1);
  EXPECT_TRUE(KillTimer(nullptr, id));
  SetManualClock(false);
}

// The owner thread of a window: creates it, then serves its queue until WM_QUIT.
struct OwnerThread {
  // Written by the owner thread and read by the test's, hence atomic. The id is stored before
  // hwnd, so whoever sees a window also sees a valid id.
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<DWORD> id{0};
  std::thread thread;
  void Start(WNDPROC proc) {
    // The class and window are made inside the new thread because a window belongs to the thread
    // that creates it, and its messages are served there.
    thread = std::thread([this, proc] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.lpszClassName = "OwnerThreadClass";
      RegisterClassA(&wc);
      id = GetCurrentThreadId();
      hwnd = CreateWindowExA(0, "OwnerThreadClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
      // hwnd keeps its value after the window destroyed itself while serving a message, so it is
      // checked first.
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    });
    ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [this] { return hwnd.load() != nullptr; }))
        << "the owner thread made no window";
  }
  void Stop() {
    // WM_QUIT makes GetMessageA return 0, which ends the loop. The join must come before this
    // object goes, as the thread uses its members.
    PostThreadMessageA(id, WM_QUIT, 0, 0);
    thread.join();
  }
};

LRESULT Doubler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return static_cast<LRESULT>(wParam * 2);
  if (message == WM_USER + 1) {
    DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SendMessageAcrossThreadsWaitsForTheOwner) {
  OwnerThread owner;
  owner.Start(&Doubler);
  // Doubler runs on the owner thread while the sender waits for its result: 21 * 2 = 42.
  EXPECT_EQ(SendMessageA(owner.hwnd, WM_USER, 21, 0), 42);
  EXPECT_EQ(GetWindowThreadId(owner.hwnd), owner.id.load());
  // A window destroyed by the message it serves answers 0; then it is gone.
  EXPECT_EQ(SendMessageA(owner.hwnd, WM_USER + 1, 0, 0), 0);
  EXPECT_FALSE(IsWindow(owner.hwnd));
  // The same message as at first, now answered 0 instead of 42, as no window is left to serve it.
  EXPECT_EQ(SendMessageA(owner.hwnd, WM_USER, 21, 0), 0);
  owner.Stop();
}

}  // namespace

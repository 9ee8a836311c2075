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

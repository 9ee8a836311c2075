// The SDL host as the window layer's back end, on SDL's dummy video driver (no display).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <tuple>
#include <utility>
#include <vector>

#include "platform/host/host_sdl.h"
#include "platform/ui/controls.h"
#include "support/scoped_env.h"

namespace {

std::vector<std::pair<UINT, WPARAM>> g_seen;
bool g_keysToo = false;  // releases and Alt's keys recorded as well

LRESULT Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_CLOSE || message == WM_MOUSEWHEEL ||
      (g_keysToo &&
       (message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR)))
    g_seen.emplace_back(message, wParam);
  if (message == WM_CLOSE) return 0;  // kept open
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void PumpEvents() {
  HostPumpEvents();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A pop-up window bound to the SDL host's window (SDL's dummy display), its messages
// recorded; nullptr when SDL has no video driver here.
HWND BoundWindow(const char* title) {
  // SDL takes its driver when the host's window starts the video.
  ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  if (!HostCreateWindow("test", 64, 48, false, false)) return nullptr;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Record;
  wc.lpszClassName = "SdlBound";
  RegisterClassA(&wc);
  HWND hwnd =
      CreateWindowExA(0, "SdlBound", title, WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)));
  return hwnd;
}

TEST(SdlHost, InputOfTheBoundWindowBecomesMessages) {
  HWND hwnd = BoundWindow("ゲーム");
  if (!hwnd) GTEST_SKIP() << "no SDL video driver";
  PumpEvents();
  g_seen.clear();

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "z", sizeof(text.text.text));
  SDL_PushEvent(&text);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  PumpEvents();
  // The close box is a posted message: it comes before the input, as posted messages do.
  std::vector<std::pair<UINT, WPARAM>> expected{{WM_CLOSE, 0}, {WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}, {WM_CHAR, 'z'}};
  EXPECT_EQ(g_seen, expected);

  HostSdlBindWindow(0);
  DestroyWindow(hwnd);
  HostDestroyWindow();
  UiResetInput();
}

// SDL's keys as Windows virtual-key codes (one table), and the wheel in steps of 120.
TEST(SdlHost, KeysBecomeVirtualKeyCodesAndTheWheelTurnsBySteps) {
  HWND hwnd = BoundWindow("keys");
  if (!hwnd) GTEST_SKIP() << "no SDL video driver";
  SetFocus(hwnd);
  PumpEvents();
  const std::pair<SDL_Keycode, WPARAM> keys[] = {
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_9, '9'},
      {SDLK_F1, VK_F1},
      {SDLK_F12, VK_F12},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_DOWN, VK_DOWN},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_LSHIFT, VK_SHIFT},
      {SDLK_RCTRL, VK_CONTROL},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_KP_1, VK_NUMPAD0 + 1},
      {SDLK_KP_0, VK_NUMPAD0},
      {SDLK_DELETE, VK_DELETE},
  };
  for (const auto& [sym, vk] : keys) {
    g_seen.clear();
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = sym;
      SDL_PushEvent(&e);
    }
    PumpEvents();
    ASSERT_FALSE(g_seen.empty()) << SDL_GetKeyName(sym);
    EXPECT_EQ(g_seen[0], std::make_pair(static_cast<UINT>(WM_KEYDOWN), vk)) << SDL_GetKeyName(sym);
  }
  for (auto [y, flipped, delta] : {std::tuple{1, false, 120}, std::tuple{-2, false, -240}, std::tuple{1, true, -120}}) {
    g_seen.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    PumpEvents();
    ASSERT_EQ(g_seen.size(), 1u) << y;
    EXPECT_EQ(g_seen[0].first, static_cast<UINT>(WM_MOUSEWHEEL));
    EXPECT_EQ(static_cast<SHORT>(HIWORD(g_seen[0].second)), delta) << y << (flipped ? " flipped" : "");
  }
  HostSdlBindWindow(0);
  DestroyWindow(hwnd);
  HostDestroyWindow();
  UiResetInput();
}

void PushKey(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// A person holds Alt and taps F; the menu F opens takes the keyboard, for which SDL lets
// go of Alt and F in the window that had it and presses Alt again in the one that takes it.
// The window layer sees Alt held throughout (one press, one release) and no "f" typed.
TEST(SdlHost, KeysHeldWhileTheKeyboardMovesBetweenOurWindowsStayHeld) {
  HWND hwnd = BoundWindow("menu");
  if (!hwnd) GTEST_SKIP() << "no SDL video driver";
  SetFocus(hwnd);
  PumpEvents();
  g_keysToo = true;
  g_seen.clear();
  PushKey(SDL_KEYDOWN, SDLK_LALT);
  PushKey(SDL_KEYDOWN, SDLK_f, KMOD_LALT);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "f", sizeof(text.text.text));
  SDL_PushEvent(&text);
  PumpEvents();
  // The handover, as SDL reports it.
  PushKey(SDL_KEYUP, SDLK_LALT);
  PushKey(SDL_KEYUP, SDLK_f);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushKey(SDL_KEYDOWN, SDLK_LALT);
  PumpEvents();
  // The person lets go of Alt.
  PushKey(SDL_KEYUP, SDLK_LALT);
  PumpEvents();
  const std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, 'f'}, {WM_SYSKEYUP, 'F'}, {WM_KEYUP, VK_MENU}};
  EXPECT_EQ(g_seen, expected);
  g_keysToo = false;
  HostSdlBindWindow(0);
  DestroyWindow(hwnd);
  HostDestroyWindow();
  UiResetInput();
}

}  // namespace

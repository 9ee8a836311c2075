// The SDL host as the window layer's back end, on SDL's dummy video driver (no display).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/host/host_sdl.h"
#include "platform/ui/controls.h"

namespace {

std::vector<std::pair<UINT, WPARAM>> g_seen;

LRESULT Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_CLOSE) g_seen.emplace_back(message, wParam);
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

TEST(SdlHost, InputOfTheBoundWindowBecomesMessages) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (!HostCreateWindow("test", 64, 48, false, false)) GTEST_SKIP() << "no SDL video driver";
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Record;
  wc.lpszClassName = "SdlBound";
  RegisterClassA(&wc);
  HWND hwnd =
      CreateWindowExA(0, "SdlBound", "ゲーム", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
  HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)));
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

}  // namespace

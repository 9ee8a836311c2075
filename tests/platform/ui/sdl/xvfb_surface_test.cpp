// What a window of the layer draws is what a real X display (a private Xvfb) shows of it:
// where the display has shared memory it reads the surface's own memory, which the host's
// start makes the surfaces of; without it the pixels go through SDL's surface of the
// window. Either way after a first paint, after new pixels alone, and after the window
// took another size (its surface made anew).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/dib.h"
#include "platform/host/host_pixels.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_windows.h"
#include "platform/ui/controls.h"
#include "support/scoped_env.h"
#include "support/wait_until.h"
#include "support/xvfb_server.h"
#include "x11_frame.h"

namespace {

void Pump() {
  HostPumpEvents();  // also where the layer pumps the host itself: a second pump finds nothing
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

SDL_Window* SdlWindowTitled(const char* title) {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w && std::string(SDL_GetWindowTitle(w)) == title) return w;
  }
  return nullptr;
}

// What each test window shows: rectangles of colour, drawn in turn by its paint.
std::map<HWND, std::vector<std::pair<RECT, std::uint32_t>>> g_pictures;

void Draw(HDC dc, const RECT& r, std::uint32_t rgb) {
  const GdiPixelTarget& t = dc->target;
  for (LONG y = std::max<LONG>(r.top, -t.nOriginY); y < std::min<LONG>(r.bottom, t.nHeight - t.nOriginY); ++y) {
    for (LONG x = std::max<LONG>(r.left, -t.nOriginX); x < std::min<LONG>(r.right, t.nWidth - t.nOriginX); ++x) {
      const std::uint32_t pixel = 0xFF000000u | rgb;
      std::memcpy(t.pBits + static_cast<std::ptrdiff_t>(t.nPitch) * (y + t.nOriginY) + (x + t.nOriginX) * 4, &pixel, 4);
    }
  }
}

// A rectangle of the picture drawn at once through a DC of the layer's, as a canvas draws
// between paints: new pixels alone.
void Fill(HWND hwnd, RECT r, std::uint32_t rgb) {
  g_pictures[hwnd].emplace_back(r, rgb);
  HDC dc = GetDC(hwnd);
  ASSERT_TRUE(dc);
  ASSERT_EQ(dc->target.nBitCount, 32);
  Draw(dc, r, rgb);
  ReleaseDC(hwnd, dc);
}

// The colour the display shows at a point of the window (all bits set where it shows none).
std::uint32_t At(SDL_Window* window, POINT p) {
  std::vector<std::uint32_t> px;
  return XWindowPixels(window, p.x, p.y, 1, 1, px) ? px[0] : 0xFFFFFFFFu;
}

// Pumps until the display shows rgb at each point of the window.
bool Shows(SDL_Window* window, std::initializer_list<POINT> points, std::uint32_t rgb) {
  return WaitUntil(kWaitDeadlineMs, [&] {
    Pump();
    for (POINT p : points) {
      if (At(window, p) != rgb) return false;
    }
    return true;
  });
}

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc && dc->target.nBitCount == 32) {
      for (const auto& [r, rgb] : g_pictures[hwnd]) Draw(dc, r, rgb);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct sCase {
  const char* name;
  std::vector<std::string> serverOptions;
  bool shared;
  bool pumpSet;  // the layer knows the host's pump (the programs' way): it hands the surface itself over
};

TEST(XvfbSurfaces, WhatTheLayerDrawsIsWhatTheDisplayShows) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Proc;
  wc.lpszClassName = "XvfbSurfacesTop";
  RegisterClassA(&wc);
  const sCase cases[] = {{"shared memory", {}, true, true},
                         {"shared memory, a copy handed over", {}, true, false},
                         {"no shared memory", {"-extension", "MIT-SHM"}, false, true}};
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    xvfb::Server server("1024x768x24", c.serverOptions);
    if (server.display().empty()) DISPLAY_TOOL_MISSING(server.failure());
    ScopedEnv display{"DISPLAY", server.display().c_str()};
    ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    UiResetInput();
    if (c.pumpSet) UiSetHostPump([] { HostPumpEvents(); });
    HWND main = CreateWindowExA(0, "XvfbSurfacesTop", "main", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(main);
    if (!HostCreateWindow("main", 320, 240, false, false)) DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb");
    HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(main)));
    EXPECT_EQ(HostGetPixelMemory() != nullptr, c.shared) << "the host's start chooses where surfaces are made";

    HWND canvas = CreateWindowExA(0, "XvfbSurfacesTop", "canvas", WS_POPUP | WS_VISIBLE, 40, 30, 400, 300, main,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(canvas);
    SDL_Window* shown = nullptr;
    ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
      Pump();
      return (shown = SdlWindowTitled("canvas")) != nullptr;
    })) << "no host window";
    HDC dc = GetDC(canvas);
    EXPECT_EQ(HostPixelMemoryIsShared(dc->target.pBits), c.shared);
    ReleaseDC(canvas, dc);

    g_pictures.clear();
    // A pane inside it, as the editor's canvas lies in its window.
    HWND pane = CreateWindowExA(0, "XvfbSurfacesTop", "", WS_CHILD | WS_VISIBLE, 100, 80, 120, 60, canvas, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(pane);
    Fill(canvas, RECT{0, 0, 400, 300}, 0x204060);
    Fill(pane, RECT{0, 0, 120, 60}, 0x204060);
    EXPECT_TRUE(Shows(shown, {{0, 0}, {399, 299}, {200, 150}, {100, 80}}, 0x204060)) << "the first paint";
    // Mapped, and the display's request to show it whole (sent before the answer that it
    // is viewable) taken: what is drawn next reaches the display as new pixels alone.
    ASSERT_TRUE(WaitUntil(kWaitDeadlineMs, [&] {
      Pump();
      return XWindowViewable(shown);
    }));
    Pump();
    // New pixels alone: a few of the pane's, in the middle of the window.
    Fill(pane, RECT{0, 0, 40, 10}, 0xC0FF10);
    EXPECT_TRUE(Shows(shown, {{100, 80}, {139, 89}}, 0xC0FF10)) << "new pixels";
    EXPECT_EQ(At(shown, POINT{140, 89}), 0x204060u);
    EXPECT_EQ(At(shown, POINT{99, 80}), 0x204060u);
    // Another size: a surface made anew, drawn where the old one did not reach.
    SetWindowPos(canvas, nullptr, 0, 0, 480, 360, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(canvas);
    Fill(canvas, RECT{0, 0, 480, 360}, 0x102030);
    Fill(canvas, RECT{420, 320, 480, 360}, 0xFF8000);
    EXPECT_TRUE(Shows(shown, {{420, 320}, {479, 359}}, 0xFF8000)) << "after the new size";
    EXPECT_EQ(At(shown, POINT{419, 320}), 0x102030u);
    dc = GetDC(canvas);
    EXPECT_EQ(HostPixelMemoryIsShared(dc->target.pBits), c.shared) << "the new surface";
    ReleaseDC(canvas, dc);

    DestroyWindow(canvas);
    Pump();
    HostSdlBindWindow(0);
    DestroyWindow(main);
    HostDestroyWindow();
    UiSetHostPump(nullptr);
    UiResetInput();
  }
}

}  // namespace

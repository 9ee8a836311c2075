// A frame the drawing layer presents is what a real X display (a private Xvfb) shows of
// the game's window, pixel for pixel: in a window one for one, and full screen scaled with
// its aspect kept between black bars; at 16 and at 32 bits a pixel. Where the display has
// shared memory the frame reaches it from the memory it was converted into (the host's
// start installs that way); without the extension, and on a server that has it but
// cannot reach the program's memory (one living in another set of shared memory, as one
// on another machine does), it goes through SDL's renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/host/host.h"
#include "platform/host/host_pixels.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_sdl_x11.h"
#include "platform/ui/controls.h"
#include "support/scoped_env.h"
#include "support/wait_until.h"
#include "support/xvfb_server.h"
#include "x11_frame.h"

namespace {

constexpr int kW = 640, kH = 480;
// A screen whose shape is not the frame's: full screen has bars at the sides.
constexpr int kScreenW = 1280, kScreenH = 800;

void Pump() {
  HostPumpEvents();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

SDL_Window* SdlWindowTitled(const char* title) {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w && std::string(SDL_GetWindowTitle(w)) == title) return w;
  }
  return nullptr;
}

// The colour of the frame's pixel (x, y) in round n, as 0x00RRGGBB: every pixel differs
// from its neighbours, and from itself in the round before.
std::uint32_t Colour(int x, int y, int n) {
  return ((static_cast<std::uint32_t>(x * 5 + n * 40) & 0xFF) << 16) |
         ((static_cast<std::uint32_t>(y * 3 + x) & 0xFF) << 8) | (static_cast<std::uint32_t>(x ^ y) & 0xFF);
}

// The colour a 16-bit pixel of that colour shows as (5 and 6 bits widened by their top bits).
std::uint32_t Through565(std::uint32_t rgb) {
  const std::uint32_t r = (rgb >> 19) & 31, g = (rgb >> 10) & 63, b = (rgb >> 3) & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Draws round n into the back buffer and presents it.
void DrawAndPresent(IDirect3DDevice9* device, bool bits16, int n) {
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < kH; ++y) {
    auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t c = Colour(x, y, n);
      if (bits16) {
        const auto v = static_cast<std::uint16_t>(((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31));
        std::memcpy(row + x * 2, &v, 2);
      } else {
        std::memcpy(row + x * 4, &c, 4);
      }
    }
  }
  back->UnlockRect();
  back->Release();
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Where the window of ow x oh shows the frame: one for one or whole-number scaled in a
// window, as large as it fits full screen.
SDL_Rect Place(int ow, int oh, bool fullscreen) {
  int dw = kW, dh = kH;
  const int k = fullscreen ? 0 : std::min(ow / kW, oh / kH);
  if (k >= 1) {
    dw = kW * k;
    dh = kH * k;
  } else {
    const double s = std::min(double(ow) / kW, double(oh) / kH);
    dw = static_cast<int>(kW * s);
    dh = static_cast<int>(kH * s);
  }
  return SDL_Rect{(ow - dw) / 2, (oh - dh) / 2, dw, dh};
}

// Where the window's pixels (ow x oh) differ from round n of the frame first, or "" where
// they do not: the frame where it goes, black around it. Scaled, each pixel shows the
// frame's pixel the nearest rule names; with `near`, one beside it will do (SDL's renderer
// rounds its own way).
std::string FirstDifference(const std::vector<std::uint32_t>& shown, int ow, int oh, bool fullscreen, bool bits16,
                            int n, bool near) {
  if (shown.size() != static_cast<size_t>(ow) * oh) return "sizes differ";
  const SDL_Rect dst = Place(ow, oh, fullscreen);
  const int reach = near && (dst.w != kW || dst.h != kH) ? 1 : 0;
  for (int y = 0; y < oh; ++y) {
    for (int x = 0; x < ow; ++x) {
      const std::uint32_t got = shown[static_cast<size_t>(y) * ow + x];
      std::uint32_t want = 0;
      bool ok = false;
      if (x < dst.x || y < dst.y || x >= dst.x + dst.w || y >= dst.y + dst.h) {
        ok = got == 0;
      } else {
        const int fx = (x - dst.x) * kW / dst.w, fy = (y - dst.y) * kH / dst.h;
        for (int dy = -reach; dy <= reach && !ok; ++dy) {
          for (int dx = -reach; dx <= reach && !ok; ++dx) {
            const std::uint32_t c = Colour(std::clamp(fx + dx, 0, kW - 1), std::clamp(fy + dy, 0, kH - 1), n);
            ok = got == (bits16 ? Through565(c) : c);
          }
        }
        want = Colour(fx, fy, n);
        if (bits16) want = Through565(want);
      }
      if (!ok) {
        char text[96];
        std::snprintf(text, sizeof text, "at %d,%d: 0x%06x, not 0x%06x", x, y, got, want);
        return text;
      }
    }
  }
  return "";
}

struct sServer {
  const char* name;
  std::vector<std::string> options, launcher;
  bool extension;  // the server has the extension
  bool direct;     // frames reach it from the memory they were converted into
};

TEST(XvfbFrames, ThePresentedFrameIsWhatTheDisplayShows) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = "XvfbFramesTop";
  RegisterClassA(&wc);
  const sServer servers[] = {{"shared memory", {}, {}, true, true},
                             {"no shared memory", {"-extension", "MIT-SHM"}, {}, false, false},
                             {"a server that cannot reach the program's memory",
                              {},
                              {"unshare", "--user", "--map-root-user", "--ipc"},
                              true,
                              false}};
  const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
  for (const sServer& c : servers) {
    SCOPED_TRACE(c.name);
    xvfb::Server server(screen, c.options, c.launcher);
    if (server.display().empty()) {
      if (!c.launcher.empty()) continue;  // no user namespaces on this machine
      DISPLAY_TOOL_MISSING(server.failure());
    }
    ScopedEnv display{"DISPLAY", server.display().c_str()};
    ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    const int errors = HostDisplayErrors();
    for (bool fullscreen : {false, true}) {
      for (bool bits16 : {true, false}) {
        // The renderer's way takes both depths alike (the depth is the drawing's alone): a
        // window at 32 bits and a full screen at 16 show it there.
        if (!c.direct && bits16 != fullscreen) continue;
        SCOPED_TRACE(std::string(fullscreen ? "full screen" : "a window") + (bits16 ? ", 16 bits" : ", 32 bits"));
        UiResetInput();
        UiSetHostPump([] { HostPumpEvents(); });
        HWND main = CreateWindowExA(0, "XvfbFramesTop", "game", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                                    nullptr, nullptr);
        ASSERT_TRUE(main);
        if (!HostCreateWindow("game", kW, kH, fullscreen, false))
          DISPLAY_TOOL_MISSING("SDL cannot open a window on Xvfb");
        HostSdlBindWindow(static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(main)));
        EXPECT_EQ(HostGetPixelMemory() != nullptr, c.extension) << "the host's start chooses where frames are made";
        SDL_Window* shown = SdlWindowTitled("game");
        ASSERT_TRUE(shown);

        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_TRUE(d3d);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kW;
        pp.BackBufferHeight = kH;
        pp.BackBufferFormat = bits16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = fullscreen ? FALSE : TRUE;
        pp.FullScreen_RefreshRateInHz = fullscreen ? 60 : 0;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, main, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        // Rounds, each shown whole in place of the one before. The first one is drawn before
        // the window's size is known to the drawing: a full screen shows it through the
        // renderer, as a display without shared memory shows every one.
        for (int n = 0; n < 4; ++n) {
          DrawAndPresent(device, bits16, n);
          std::vector<std::uint32_t> px;
          std::string difference;
          int ow = 0, oh = 0;
          const bool same = WaitUntil(kWaitDeadlineMs, [&] {
            Pump();
            SDL_GetWindowSize(shown, &ow, &oh);
            if (fullscreen && (ow != kScreenW || oh != kScreenH)) return false;
            if (!XWindowPixels(shown, 0, 0, ow, oh, px)) return false;
            difference = FirstDifference(px, ow, oh, fullscreen, bits16, n, !c.direct || n == 0);
            return difference.empty();
          });
          EXPECT_TRUE(same) << "round " << n << ", window " << ow << "x" << oh << ": " << difference;
        }
        // The picture the display was given: at the size it shows the frame at where it
        // reads the program's memory (the conversion was the scaling), else the frame's.
        const HostPictureSize picture = HostFramePictureSize(kW, kH);
        if (c.direct && fullscreen) {
          EXPECT_EQ(picture.height, kScreenH);
          EXPECT_EQ(picture.width, kW * kScreenH / kH);
        } else {
          EXPECT_EQ(picture.width, kW);
          EXPECT_EQ(picture.height, kH);
        }
        device->Release();
        d3d->Release();
        HostSdlBindWindow(0);
        DestroyWindow(main);
        HostDestroyWindow();
        EXPECT_EQ(HostGetPixelMemory(), nullptr) << "the display's memory goes with the display";
        UiSetHostPump(nullptr);
        UiResetInput();
      }
    }
    EXPECT_EQ(HostDisplayErrors(), errors) << "a refusal of the display's memory is no error of the display's";
  }
}

}  // namespace

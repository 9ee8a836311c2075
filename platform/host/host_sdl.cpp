// SDL2 window back end (the only code that includes SDL).
#include "platform/host/host_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/host.h"

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  bool fullscreen = false;
  bool vsync = false;
  int refresh = 60;
  // Hand-over from the drawing thread to the main thread.
  std::mutex mutex;
  std::condition_variable shown;
  std::vector<std::uint32_t> pending;
  int pendingW = 0, pendingH = 0;
  bool hasPending = false;
  std::uint64_t vblankCount = 0;
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
};

// The window; drawing threads reach it only under g_life, so it cannot go away
// while a frame is being handed over.
Window* g_win = nullptr;
std::mutex g_life;

void PresentHook(const std::uint32_t* pixels, int w, int h) {
  std::lock_guard<std::mutex> life(g_life);
  Window* win = g_win;
  if (!win) return;
  std::lock_guard<std::mutex> lock(win->mutex);
  win->pending.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
  win->pendingW = w;
  win->pendingH = h;
  win->hasPending = true;
}

// Waits for the next blank: the next tick of the display's refresh clock. A main
// thread that is busy does not hold the drawing thread back beyond that tick.
void WaitVBlankHook() {
  using namespace std::chrono;
  int refresh;
  steady_clock::time_point epoch;
  {
    std::lock_guard<std::mutex> life(g_life);
    if (!g_win) return;
    refresh = g_win->refresh > 0 ? g_win->refresh : 60;
    epoch = g_win->epoch;
  }
  const auto period = duration<double>(1.0 / refresh);
  const double ticks = duration<double>(steady_clock::now() - epoch) / period;
  std::this_thread::sleep_until(epoch +
                                duration_cast<steady_clock::duration>(period * (static_cast<std::int64_t>(ticks) + 1)));
}

int RefreshHook() {
  std::lock_guard<std::mutex> life(g_life);
  return g_win ? g_win->refresh : 60;
}

const HostPresenter kPresenter{PresentHook, WaitVBlankHook, RefreshHook};

// Shows the newest frame; with `again`, shows the last one again when no new one came
// (the window was uncovered or resized).
void ShowFrame(Window& win, bool again) {
  std::vector<std::uint32_t> frame;
  int w = 0, h = 0;
  bool fresh = false;
  {
    std::lock_guard<std::mutex> lock(win.mutex);
    if (win.hasPending) {
      frame.swap(win.pending);
      w = win.pendingW;
      h = win.pendingH;
      win.hasPending = false;
      fresh = true;
    }
  }
  if (!fresh && !(again && win.texture)) return;
  if (fresh) {
    if (!win.texture || win.texW != w || win.texH != h) {
      if (win.texture) SDL_DestroyTexture(win.texture);
      win.texture = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      win.texW = w;
      win.texH = h;
      if (!win.texture) return;
    }
    SDL_UpdateTexture(win.texture, nullptr, frame.data(), w * 4);
  }
  w = win.texW;
  h = win.texH;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(win.renderer, &ow, &oh);
  SDL_Rect dst{0, 0, ow, oh};
  if (ow > 0 && oh > 0) {
    // Whole-number scaling, centred, when the frame fits at least once; else fit.
    int k = std::min(ow / w, oh / h);
    if (k >= 1) {
      dst.w = w * k;
      dst.h = h * k;
    } else {
      double s = std::min(double(ow) / w, double(oh) / h);
      dst.w = static_cast<int>(w * s);
      dst.h = static_cast<int>(h * s);
    }
    dst.x = (ow - dst.w) / 2;
    dst.y = (oh - dst.h) / 2;
  }
  SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  SDL_RenderClear(win.renderer);
  SDL_RenderCopy(win.renderer, win.texture, nullptr, &dst);
  SDL_RenderPresent(win.renderer);
}

}  // namespace

bool HostCreateWindow(const char* titleUtf8, int width, int height, bool fullscreen, bool vsync) {
  if (g_win) return true;
  if (width <= 0 || height <= 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  auto* win = new Window();
  win->fullscreen = fullscreen;
  win->vsync = vsync;
  Uint32 flags = SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = width, h = height;
  SDL_Rect bounds;
  if (fullscreen && SDL_GetDisplayBounds(0, &bounds) == 0) {
    // Made at the display's size, so the window covers it even where no window
    // manager carries out the full-screen request.
    x = bounds.x;
    y = bounds.y;
    w = bounds.w;
    h = bounds.h;
  }
  win->window = SDL_CreateWindow(titleUtf8 ? titleUtf8 : "", x, y, w, h, flags);
  if (!win->window) {
    delete win;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  Uint32 rflags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  win->renderer = SDL_CreateRenderer(win->window, -1, rflags | SDL_RENDERER_ACCELERATED);
  if (!win->renderer) win->renderer = SDL_CreateRenderer(win->window, -1, rflags | SDL_RENDERER_SOFTWARE);
  if (!win->renderer) {
    SDL_DestroyWindow(win->window);
    delete win;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(win->window), &mode) == 0 && mode.refresh_rate > 0)
    win->refresh = mode.refresh_rate;
  {
    std::lock_guard<std::mutex> life(g_life);
    g_win = win;
  }
  HostSetPresenter(&kPresenter);
  return true;
}

bool HostPumpEvents() {
  Window* win = g_win;
  if (!win) return false;
  bool open = true;
  bool again = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      again = true;
  }
  ShowFrame(*win, again);
  return open;
}

void HostDestroyWindow() {
  Window* win = g_win;
  if (!win) return;
  HostSetPresenter(nullptr);
  {
    std::lock_guard<std::mutex> life(g_life);
    g_win = nullptr;
  }
  if (win->texture) SDL_DestroyTexture(win->texture);
  SDL_DestroyRenderer(win->renderer);
  SDL_DestroyWindow(win->window);
  delete win;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool HostWindowOpen() { return g_win != nullptr; }

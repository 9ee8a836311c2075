// SDL2 window back end (the only code that includes SDL).
#include "platform/host/host_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_clipboard.h"
#include "platform/host/host_ime.h"
#include "platform/host/host_windows.h"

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
  // The bound window's surface as last shown, and the input method's caret as last placed.
  std::vector<std::uint32_t> shownSurface;
  int shownW = 0, shownH = 0;
  std::uint64_t imeSerial = 0;
  bool presented = false;
  int cursorShown =
      -1;  // as last applied (-1: not yet)  // a drawing layer presents frames: they are the base under dialogs
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
};

// The window; drawing threads reach it only under g_life, so it cannot go away
// while a frame is being handed over.
Window* g_win = nullptr;
std::mutex g_life;
// The window layer's window shown here: its input travels as host events, and its
// title and visibility follow what the window layer reports (applied by the thread that
// pumps SDL, the only one that may touch the window).
std::atomic<HostWindowId> g_bound{0};
std::mutex g_stateLock;
bool g_stateDirty = false;
HostWindowState g_state;

void Changed(const HostWindowState& state) {
  if (state.id != g_bound.load()) return;
  std::lock_guard<std::mutex> guard(g_stateLock);
  g_state = state;
  g_stateDirty = true;
}

void Destroyed(HostWindowId id) {
  HostWindowId bound = id;
  g_bound.compare_exchange_strong(bound, 0);
}

const HostWindowBackend kBackend{&Changed, &Changed, &Destroyed};

void ApplyState(Window& win) {
  HostWindowState state;
  {
    std::lock_guard<std::mutex> guard(g_stateLock);
    if (!g_stateDirty) return;
    state = g_state;
    g_stateDirty = false;
  }
  SDL_SetWindowTitle(win.window, state.titleUtf8.c_str());
  if (state.visible) {
    SDL_ShowWindow(win.window);
  } else {
    SDL_HideWindow(win.window);
  }
}

// Virtual-key codes of SDL's keys (0: none).
int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 0x61 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0:
      return 0x60;
    case SDLK_BACKSPACE:
      return 0x08;
    case SDLK_TAB:
      return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
      return 0x12;
    case SDLK_PAUSE:
      return 0x13;
    case SDLK_ESCAPE:
      return 0x1B;
    case SDLK_SPACE:
      return 0x20;
    case SDLK_PAGEUP:
      return 0x21;
    case SDLK_PAGEDOWN:
      return 0x22;
    case SDLK_END:
      return 0x23;
    case SDLK_HOME:
      return 0x24;
    case SDLK_LEFT:
      return 0x25;
    case SDLK_UP:
      return 0x26;
    case SDLK_RIGHT:
      return 0x27;
    case SDLK_DOWN:
      return 0x28;
    case SDLK_INSERT:
      return 0x2D;
    case SDLK_DELETE:
      return 0x2E;
    case SDLK_KP_MULTIPLY:
      return 0x6A;
    case SDLK_KP_PLUS:
      return 0x6B;
    case SDLK_KP_MINUS:
      return 0x6D;
    case SDLK_KP_PERIOD:
      return 0x6E;
    case SDLK_KP_DIVIDE:
      return 0x6F;
    case SDLK_CAPSLOCK:
      return 0x14;
    case SDLK_PRINTSCREEN:
      return 0x2C;
    case SDLK_APPLICATION:
      return 0x5D;
    case SDLK_NUMLOCKCLEAR:
      return 0x90;
    case SDLK_SCROLLLOCK:
      return 0x91;
    // The punctuation keys of a Japanese keyboard, by their Windows codes.
    case SDLK_SEMICOLON:
      return 0xBB;
    case SDLK_COLON:
      return 0xBA;
    case SDLK_COMMA:
      return 0xBC;
    case SDLK_MINUS:
      return 0xBD;
    case SDLK_PERIOD:
      return 0xBE;
    case SDLK_SLASH:
      return 0xBF;
    case SDLK_AT:
      return 0xC0;
    case SDLK_LEFTBRACKET:
      return 0xDB;
    case SDLK_BACKSLASH:
      return 0xDC;
    case SDLK_RIGHTBRACKET:
      return 0xDD;
    case SDLK_CARET:
      return 0xDE;
    default:
      return 0;
  }
}

// Turns an SDL event of the window into a host event of the bound window.
void Forward(const SDL_Event& e) {
  HostWindowId id = g_bound.load();
  if (!id) return;
  HostEvent out;
  out.window = id;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = HostEventKind::Key;
      out.vk = VirtualKey(e.key.keysym.sym);
      out.down = e.type == SDL_KEYDOWN;
      if (!out.vk) return;
      break;
    case SDL_TEXTINPUT:
      out.kind = HostEventKind::Text;
      out.textUtf8 = e.text.text;
      break;
    case SDL_TEXTEDITING:
      out.kind = HostEventKind::Composition;
      out.textUtf8 = e.edit.text;
      break;
    case SDL_MOUSEMOTION:
      out.kind = HostEventKind::MouseMove;
      out.x = e.motion.x;
      out.y = e.motion.y;
      break;
    case SDL_MOUSEWHEEL:
      out.kind = HostEventKind::Wheel;
      out.y = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
      if (!out.y) return;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = HostEventKind::MouseButton;
      out.down = e.type == SDL_MOUSEBUTTONDOWN;
      out.button = e.button.button == SDL_BUTTON_RIGHT ? 2 : (e.button.button == SDL_BUTTON_MIDDLE ? 3 : 1);
      out.x = e.button.x;
      out.y = e.button.y;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.kind = HostEventKind::FocusGained;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.kind = HostEventKind::FocusLost;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          out.kind = HostEventKind::Expose;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          out.kind = HostEventKind::Close;
          break;
        default:
          return;
      }
      break;
    default:
      return;
  }
  HostPostEvent(out);
}

// Dialogs and message boxes the program shows over the bound window are drawn into
// its frame where the window layer placed them (the same place its mouse input finds
// them), framed in the theme's accent colour: they stay above the game, also in full
// screen.
bool ComposeOverlays(HostWindowId bound, std::vector<std::uint32_t>& pixels, int w, int h) {
  HostWindowState base;
  if (!HostFindWindow(bound, base)) return false;
  bool any = false;
  std::vector<std::uint32_t> over;
  for (const HostWindowState& st : HostListWindows()) {
    int ow = 0, oh = 0;
    if (st.id == bound || !st.visible || !HostGetWindowSurface(st.id, over, ow, oh)) continue;
    any = true;
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t c) {
      for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) pixels[static_cast<size_t>(y) * w + x] = c;
      }
    };
    int fx = st.x - base.clientX, fy = st.y - base.clientY;
    fill(fx, fy, fx + st.width, fy + st.height, 0xFF3D7BD9u);
    int cx = st.clientX - base.clientX, cy = st.clientY - base.clientY;
    for (int y = 0; y < oh; ++y) {
      int ty = cy + y;
      if (ty < 0 || ty >= h) continue;
      for (int x = 0; x < ow; ++x) {
        int tx = cx + x;
        if (tx >= 0 && tx < w) pixels[static_cast<size_t>(ty) * w + tx] = over[static_cast<size_t>(y) * ow + x];
      }
    }
  }
  return any;
}

// The bound window's painted surface becomes the shown frame when it changed; the
// SDL window takes the surface's size (the layer's client area, one pixel for one).
void ShowBoundSurface(Window& win) {
  HostWindowId id = g_bound.load();
  if (!id) return;
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  // A game's presented frame is the base; else the window's own painting.
  bool game = win.presented;
  if (game ? !HostGetLastFrame(pixels, w, h) : !HostGetWindowSurface(id, pixels, w, h)) return;
  if (w <= 0 || h <= 0) return;
  if (!ComposeOverlays(id, pixels, w, h) && game) return;
  if (w == win.shownW && h == win.shownH && pixels == win.shownSurface) return;
  if (!game && !win.fullscreen && (w != win.shownW || h != win.shownH)) SDL_SetWindowSize(win.window, w, h);
  win.shownSurface = pixels;
  win.shownW = w;
  win.shownH = h;
  std::lock_guard<std::mutex> lock(win.mutex);
  win.pending.swap(pixels);
  win.pendingW = w;
  win.pendingH = h;
  win.hasPending = true;
}

// The input method's candidate window goes under the focused edit's caret.
void PlaceCandidates(Window& win) {
  std::uint64_t serial = 0;
  HostTextInputRect r = HostGetTextInputRect(&serial);
  if (serial == win.imeSerial) return;
  win.imeSerial = serial;
  if (r.window != g_bound.load()) return;
  SDL_Rect rect{r.x, r.y, std::max(r.width, 1), std::max(r.height, 1)};
  SDL_SetTextInputRect(&rect);
}

bool SetClipboardText(const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

bool GetClipboardText(std::string& utf8) {
  if (!SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  utf8 = text;
  SDL_free(text);
  return true;
}

const HostClipboard kClipboard{&SetClipboardText, &GetClipboardText};

void PresentHook(const std::uint32_t* pixels, int w, int h) {
  std::lock_guard<std::mutex> life(g_life);
  Window* win = g_win;
  if (!win) return;
  std::lock_guard<std::mutex> lock(win->mutex);
  win->pending.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h));
  win->pendingW = w;
  win->pendingH = h;
  win->hasPending = true;
  win->presented = true;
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
  HostSetClipboard(&kClipboard);
  SDL_StartTextInput();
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
    Forward(e);
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      again = true;
  }
  ApplyState(*win);
  ShowBoundSurface(*win);
  PlaceCandidates(*win);
  int shown = HostCursorShown() ? 1 : 0;
  if (shown != win->cursorShown) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    win->cursorShown = shown;
  }
  ShowFrame(*win, again);
  return open;
}

void HostDestroyWindow() {
  Window* win = g_win;
  if (!win) return;
  HostSetPresenter(nullptr);
  HostSetClipboard(nullptr);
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

void HostSdlBindWindow(HostWindowId id) {
  g_bound.store(id);
  HostSetDeliversText(id != 0);
  HostSetWindowBackend(id ? &kBackend : nullptr);
  HostWindowState state;
  if (id && HostFindWindow(id, state)) Changed(state);
}

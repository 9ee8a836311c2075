// SDL2 window back end (the only code that includes SDL).
#include "platform/host/host_sdl.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ending.h"
#include "platform/host/host.h"
#include "platform/host/host_clipboard.h"
#include "platform/host/host_icon.h"
#include "platform/host/host_ime.h"
#include "platform/host/host_sdl_x11.h"
#include "platform/host/host_windows.h"

namespace {

// A window drawn into a full-screen window's frame, with its surface as last taken.
struct Overlay {
  HostWindowState state;
  std::uint64_t serial = 0;
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
};

// What a host window showed of its layer window last, so that only changes reach SDL.
struct Applied {
  bool known = false;
  std::string title;
  bool visible = false;
  int clientX = 0, clientY = 0;  // on the layer's screen
  bool resizable = false;
  bool minimized = false;
};

// Every other top-level window of the layer shows in an SDL window of its own, its
// client area one pixel for one. Its pixels go from the layer's store straight into the
// SDL window's own surface (no renderer, so no OpenGL stack on a machine without a
// graphics card), and only the rectangle the layer changed is copied and sent to the
// display.
struct Secondary {
  SDL_Window* window = nullptr;
  std::vector<std::uint32_t> pixels;  // the bound window's painted surface as last shown
  int texW = 0, texH = 0;             // the layer's surface size
  int surfaceW = 0, surfaceH = 0;     // the SDL surface it was last drawn whole into
  std::uint64_t serial = 0;           // the surface as last shown
  Applied applied;
};

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  bool fullscreen = false;
  bool madeFullscreen = false;  // opened full screen (else full screen while the program asks)
  bool vsync = false;
  int refresh = 60;
  // Hand-over from the drawing thread to the main thread.
  std::mutex mutex;
  std::condition_variable shown;
  std::vector<std::uint32_t> pending;  // a picture
  int pendingW = 0, pendingH = 0;
  int pendingFrameW = 0, pendingFrameH = 0;  // the size of the frame it shows
  bool hasPending = false;
  // The window's size as last seen, and whether the display takes frames from the store's
  // own memory: the drawing thread converts its next frame to the size it shows at then
  // (PictureSizeHook). Under mutex.
  int outW = 0, outH = 0;
  bool outFullscreen = false;
  bool direct = false;
  std::uint64_t vblankCount = 0;
  // The bound window's surface as last shown, and the input method's caret as last placed.
  std::uint64_t surfaceSerial = 0;
  int shownW = 0, shownH = 0;
  std::uint64_t imeSerial = 0;
  std::atomic<bool> presented{false};  // a drawing layer presents frames: they are the base under dialogs
  bool newFrame = false;               // a presented frame waits in the store (under mutex)
  std::uint64_t frameSeen = 0;         // the store's frame count as last shown
  int cursorShown = -1;                // as last applied (-1: not yet)
  SDL_Rect dst{0, 0, 0, 0};            // where the frame was last drawn in the window (mouse mapping)
  int frameW = 0, frameH = 0;          // the size of the frame last drawn there
  bool shownDirect = false;            // it went to the display from the store's own memory
  // The pump's last look at the display, and the host's reports and binding it last showed.
  std::chrono::steady_clock::time_point looked{};
  std::uint64_t shownReports = 0;
  std::uint64_t arrangedReports = 0;  // of them, those that were not new pixels of a surface
  HostWindowId shownBound = 0;
  bool shownBoxesOnly = false;
  bool shownAny = false;
  Applied applied;
  std::vector<Overlay> overlays;  // full screen: the other windows, drawn into the frame
  int cursorShape = 0;            // the layer's cursor as last applied
  SDL_Cursor* cursors[SDL_NUM_SYSTEM_CURSORS] = {};
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
  bool lost = false;             // the display's connection broke
  std::uint64_t iconSerial = 0;  // the bound window's icon as last applied
  // A window that never had presented frames shows the layer's painted surface as the
  // other windows do, without a renderer (made at the first presented frame).
  Secondary painted;
};

// The window; drawing threads reach it only under g_life, so it cannot go away
// while a frame is being handed over.
Window* g_win = nullptr;
std::mutex g_life;
// The window layer's window shown here: its input travels as host events, and its
// title, place and visibility follow what the window layer reports (applied by the
// thread that pumps SDL, the only one that may touch the windows).
std::atomic<HostWindowId> g_bound{0};
// The other windows, touched only by the pumping thread.
std::map<HostWindowId, Secondary> g_others;
// Open for boxes alone (a box before the program's first window): nothing is bound, and
// every visible top-level window of the layer shows in a window of its own.
bool g_boxesOnly = false;
HostWindowId g_raised = 0;  // the layer's foreground window as last raised
// One of our windows went with the keyboard while the layer had no foreground window to
// take it (the program activates the next one a moment later): the keyboard goes to the
// next foreground window.
bool g_keyboardOwed = false;

void Destroyed(HostWindowId id) {
  HostWindowId bound = id;
  g_bound.compare_exchange_strong(bound, 0);
}

const HostWindowBackend kBackend{nullptr, nullptr, &Destroyed};

constexpr DWORD kIdlePumpMs = 10;     // how long a wait without SDL lasts at most
constexpr DWORD kLostCheckMs = 1000;  // how long a wait in SDL lasts at most
constexpr int kLookAnywayMs = 10;     // the pump looks at the display at least this often

// The event that ended the pumping thread's wait, for its next pump (that thread only).
SDL_Event g_held{};
bool g_hasHeld = false;
// The wait ended on news from the display: the next pump looks at it.
bool g_news = false;

// The events SDL holds, after one read of the display per pump (SDL_PollEvent would read
// it again for every event taken).
bool NextEvent(SDL_Event& e) {
  if (g_hasHeld) {
    g_hasHeld = false;
    e = g_held;
    return true;
  }
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

// Whether an accelerated renderer draws through OpenGL on a software rasteriser (a
// machine without a graphics card).
bool IsSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned name);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string lower(reinterpret_cast<const char*>(name));
  for (char& c : lower) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
  for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software"})
    if (lower.find(rasteriser) != std::string::npos) return true;
  return false;
}

// Whether the machine has a graphics device a driver could accelerate OpenGL with: a
// kernel graphics node (or the proprietary driver's own). Without one OpenGL can only be a
// software rasteriser, whose set-up alone (loading and starting the compiler behind it)
// takes most of a second.
bool HasGraphicsDevice() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
}

bool MakeRenderer(SDL_Window* window, bool vsync, SDL_Renderer*& renderer) {
  Uint32 rflags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  // The accelerated renderer only with a graphics card: OpenGL on a software rasteriser
  // costs twice what SDL's own software renderer does for the same frames (a renderer
  // named in SDL_RENDER_DRIVER is kept as asked).
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  renderer = chosen || HasGraphicsDevice() ? SDL_CreateRenderer(window, -1, rflags | SDL_RENDERER_ACCELERATED)
                                           : SDL_CreateRenderer(window, -1, rflags | SDL_RENDERER_SOFTWARE);
  if (renderer && !chosen && IsSoftwareGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = SDL_CreateRenderer(window, -1, rflags | SDL_RENDERER_SOFTWARE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, rflags | SDL_RENDERER_ACCELERATED);
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, rflags | SDL_RENDERER_SOFTWARE);
  return renderer != nullptr;
}

// Uploads pixels into a streaming texture, made again when the size changed.
bool Upload(SDL_Renderer* renderer, SDL_Texture*& texture, int& texW, int& texH, const std::uint32_t* px, int w,
            int h) {
  if (!texture || texW != w || texH != h) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    texW = w;
    texH = h;
    if (!texture) return false;
  }
  SDL_UpdateTexture(texture, nullptr, px, w * 4);
  return true;
}

bool HasFocus(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// Title, visibility, size policy and place of a host window as its layer window has them.
void ApplyCommon(SDL_Window* window, Applied& applied, const HostWindowState& state, bool place) {
  if (!applied.known || applied.title != state.titleUtf8) {
    SDL_SetWindowTitle(window, state.titleUtf8.c_str());
    HostSetLegacyTitle(window, state.titleUtf8);
  }
  if (!applied.known || applied.visible != state.visible) {
    if (state.visible) {
      // A menu or a tooltip never takes the keyboard (shown once: it goes when hidden).
      if (!((state.popup || state.tooltip) && !applied.known && HostXShowWithoutKeyboard(window)))
        SDL_ShowWindow(window);
    } else {
      SDL_HideWindow(window);
    }
  }
  if (!applied.known || applied.resizable != state.resizable)
    SDL_SetWindowResizable(window, state.resizable ? SDL_TRUE : SDL_FALSE);
  if (applied.known ? applied.minimized != state.minimized : state.minimized) {
    if (state.minimized) {
      SDL_MinimizeWindow(window);
    } else {
      SDL_RestoreWindow(window);
      // Restored from the desktop's icon, SDL takes the map event itself and keeps the
      // window marked hidden and minimised: shown again, the marks go, and a later
      // minimise by the user is reported.
      if (state.visible) SDL_ShowWindow(window);
    }
  }
  applied.minimized = state.minimized;
  int x = state.clientX, y = state.clientY;
  if (place && (!applied.known || applied.clientX != x || applied.clientY != y)) {
    // A place off the display (a program may place its window before the display is
    // known) is brought onto it, and the layer learns the place.
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (HostGetDisplaySize(dw, dh)) {
      x = std::clamp(x, 0, std::max(0, dw - ww));
      y = std::clamp(y, 0, std::max(0, dh - wh));
    }
    SDL_SetWindowPosition(window, x, y);
    if (x != state.clientX || y != state.clientY) {
      HostEvent moved;
      moved.kind = HostEventKind::Move;
      moved.window = state.id;
      moved.x = x;
      moved.y = y;
      HostPostEvent(moved);
    }
  }
  applied.known = true;
  applied.title = state.titleUtf8;
  applied.visible = state.visible;
  applied.resizable = state.resizable;
  applied.clientX = x;
  applied.clientY = y;
}

// Moves and sizes a window over its whole display before it asks to be full screen: where
// no window manager carries out that request, the window still covers the display, and its
// real size is the size the frame is scaled to.
void CoverDisplay(SDL_Window* window) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
}

void ApplyState(Window& win) {
  HostWindowState state;
  if (!HostFindWindow(g_bound.load(), state)) return;
  // A window the program made full screen covers the display (scaled, the display's
  // mode left as it is), and a window again when the program makes it one.
  bool full = win.madeFullscreen || state.fullscreen;
  if (full != win.fullscreen) {
    if (full) CoverDisplay(win.window);
    SDL_SetWindowFullscreen(win.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win.fullscreen = full;
    if (!full) SDL_SetWindowBordered(win.window, SDL_TRUE);
    if (!full && win.frameW > 0 && win.frameH > 0) SDL_SetWindowSize(win.window, win.frameW, win.frameH);
    win.applied = Applied{};
  }
  // A game's frames scale to the window and a full-screen window stays where it is.
  state.resizable = state.resizable && !win.presented && !win.fullscreen;
  ApplyCommon(win.window, win.applied, state, !win.fullscreen);
}

void DestroySecondary(Secondary& s) {
  if (s.window) HostXForgetWindow(s.window);
  if (s.window) SDL_DestroyWindow(s.window);
  s = Secondary{};
}

// Copies the rectangle r of the layer's pixels (w dots a row) into an SDL surface.
void CopyToSurface(SDL_Surface* surface, const std::uint32_t* px, int w, const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  if (SDL_MUSTLOCK(surface) && !locked) return;
  auto* dst = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(r.y) * surface->pitch +
              static_cast<std::ptrdiff_t>(r.x) * surface->format->BytesPerPixel;
  const std::uint32_t* src = px + static_cast<std::ptrdiff_t>(r.y) * w + r.x;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    // The layer's own pixel layout: the top byte means nothing to the display.
    for (int y = 0; y < r.h; ++y) {
      std::memcpy(dst + static_cast<std::ptrdiff_t>(y) * surface->pitch, src + static_cast<std::ptrdiff_t>(y) * w,
                  static_cast<size_t>(r.w) * 4);
    }
  } else {
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, w * 4, format, dst, surface->pitch);
  }
  if (locked) SDL_UnlockSurface(surface);
}

// Brings a window's copy of the layer's pixels up to px (w x h dots): only what differs is
// copied. r receives the rectangle that changed (all of it for another size); false when
// nothing did.
bool TakePixels(Secondary& s, const std::uint32_t* px, int w, int h, SDL_Rect& r) {
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (w != s.texW || h != s.texH || s.pixels.size() != n) {
    s.pixels.assign(px, px + n);
    s.texW = w;
    s.texH = h;
    r = SDL_Rect{0, 0, w, h};
    return n > 0;
  }
  int top = h, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* a = px + static_cast<std::ptrdiff_t>(y) * w;
    std::uint32_t* b = s.pixels.data() + static_cast<std::ptrdiff_t>(y) * w;
    if (std::memcmp(a, b, static_cast<size_t>(w) * 4) == 0) continue;
    int x0 = 0, x1 = w - 1;
    while (a[x0] == b[x0]) ++x0;
    while (a[x1] == b[x1]) --x1;
    std::memcpy(b + x0, a + x0, static_cast<size_t>(x1 - x0 + 1) * 4);
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (bottom < 0) return false;
  r = SDL_Rect{left, top, right - left + 1, bottom - top + 1};
  return true;
}

// Shows the rectangle r of a window's pixels on the display (all of them where its SDL
// surface is new or of another size).
void ShowPixels(Secondary& s, SDL_Rect r) {
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (!surface || s.pixels.empty()) return;
  const bool all = surface->w != s.surfaceW || surface->h != s.surfaceH;
  if (all) r = SDL_Rect{0, 0, s.texW, s.texH};
  r.w = std::min(r.x + r.w, surface->w) - r.x;
  r.h = std::min(r.y + r.h, surface->h) - r.y;
  if (r.w <= 0 || r.h <= 0) return;
  CopyToSurface(surface, s.pixels.data(), s.texW, r);
  SDL_UpdateWindowSurfaceRects(s.window, &r, 1);
  if (all) {
    s.surfaceW = surface->w;
    s.surfaceH = surface->h;
  }
}

// Brings another window of the layer up to the layer's surface of it: the rectangle that
// changed since it was last shown, or all of it with `all`. Where the display reads the
// surface's own memory, the rectangle goes to it from there; else it is copied into the
// window's SDL surface under the store's lock (all of it where that surface is new, of
// another size or was not used for the last pixels) and the display is told after.
void ShowLayerSurface(Secondary& s, HostWindowId id, bool all) {
  if (all) s.serial = 0;
  if (s.surfaceW > 0) {
    // The last pixels went through the SDL surface: one made anew (another size) takes all.
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (surface && (surface->w != s.surfaceW || surface->h != s.surfaceH)) s.serial = 0;
  }
  SDL_Rect shown{0, 0, 0, 0};
  bool copied = false;
  HostReadWindowSurfaceChanged(id, s.serial, [&](const std::uint32_t* px, int w, int h, HostRect r) {
    s.texW = w;
    s.texH = h;
    if (HostXPutPixels(s.window, px, w, h, SDL_Rect{r.x, r.y, r.width, r.height})) {
      s.surfaceW = s.surfaceH = 0;  // the SDL surface, if any, no longer holds what shows
      return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (!surface) return;
    if (surface->w != s.surfaceW || surface->h != s.surfaceH) r = HostRect{0, 0, w, h};
    shown = SDL_Rect{r.x, r.y, std::min(r.x + r.width, surface->w) - r.x, std::min(r.y + r.height, surface->h) - r.y};
    if (shown.w > 0 && shown.h > 0) CopyToSurface(surface, px, w, shown);
    s.surfaceW = surface->w;
    s.surfaceH = surface->h;
    copied = true;
  });
  if (copied && shown.w > 0 && shown.h > 0) SDL_UpdateWindowSurfaceRects(s.window, &shown, 1);
}

// The layer's pixels of a window in full (the bound window's painted surface).
void ShowOnSurface(Secondary& s, const std::vector<std::uint32_t>& px, int w, int h) {
  SDL_Rect r{};
  if (TakePixels(s, px.data(), w, h, r)) ShowPixels(s, r);
}

// The SDL window showing a layer window, null when none does.
SDL_Window* SdlWindowOf(HostWindowId id) {
  if (!id) return nullptr;
  if (id == g_bound.load()) return g_win ? g_win->window : nullptr;
  auto it = g_others.find(id);
  return it == g_others.end() ? nullptr : it->second.window;
}

// Shows what changed of a window's surface; where the layer's surface took another size,
// the window follows (its SDL surface, made anew at the new size, then takes all of it).
void ShowSecondarySurface(Secondary& s, HostWindowId id) {
  const int texW = s.texW, texH = s.texH;
  ShowLayerSurface(s, id, false);
  if (s.texW != texW || s.texH != texH) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    if (ww != s.texW || wh != s.texH) SDL_SetWindowSize(s.window, s.texW, s.texH);
  }
}

// A visible window of the layer waits for its first painted surface to get a host window
// (SyncSecondaries makes it then): its first pixels are more than new pixels.
bool g_awaitingSurface = false;

// Makes, updates and removes the host windows of the layer's other top-level windows.
// Over a full-screen window they are drawn into its frame instead (ComposeOverlays).
// True when it made or removed one.
bool SyncSecondaries(const Window& win) {
  bool madeOrGone = false;
  g_awaitingSurface = false;
  HostWindowId bound = g_bound.load();
  std::vector<HostWindowState> states;
  if ((bound || g_boxesOnly) && !win.fullscreen) states = HostListWindows();
  bool keyboardGone = false;
  for (auto it = g_others.begin(); it != g_others.end();) {
    bool keep = std::any_of(states.begin(), states.end(),
                            [&](const HostWindowState& st) { return st.id == it->first && st.visible; });
    if (keep) {
      ++it;
    } else {
      // The display is asked too: SDL reads that a window just shown (a list's drop-down)
      // took the keyboard a while after it did.
      SDL_Window* gone = it->second.window;
      keyboardGone = keyboardGone || (gone && (HasFocus(gone) || HostXHasKeyboard(gone)));
      DestroySecondary(it->second);
      it = g_others.erase(it);
      madeOrGone = true;
    }
  }
  // A desktop without a window manager that follows the conventions gives the keyboard to
  // every window shown, menus and tooltips too; when such a window goes, the keyboard
  // would go nowhere: it goes back to the program's foreground window, at once or, when
  // there is none yet or it has no host window yet, once there is (RaiseForeground).
  if (keyboardGone) {
    g_keyboardOwed = true;
    for (const HostWindowState& st : states) {
      if (!st.active || !st.visible) continue;
      SDL_Window* window = st.id == bound ? win.window : SdlWindowOf(st.id);
      if (window && SDL_SetWindowInputFocus(window) == 0) g_keyboardOwed = false;
    }
  }
  for (const HostWindowState& st : states) {
    if (st.id == bound || !st.visible) continue;
    auto found = g_others.find(st.id);
    if (found == g_others.end()) {
      // Made once the layer painted it, at the size of its surface.
      Secondary made;
      std::uint64_t peek = 0;
      if (!HostReadWindowSurfaceSince(st.id, peek, [&](const std::uint32_t*, int w, int h) {
            made.texW = w;
            made.texH = h;
          })) {
        g_awaitingSurface = true;
        continue;
      }
      Uint32 flags = SDL_WINDOW_HIDDEN | (st.resizable ? SDL_WINDOW_RESIZABLE : 0);
      if (st.tooltip) {
        // A tooltip shows over the pointer's surroundings and lets clicks and the
        // keyboard go on to the window below.
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
      } else if (st.popup) {
        // A menu has no frame and no task-bar entry, and the window manager leaves it
        // where it is put.
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
      } else if (st.borderless) {
        // Any other pop-up without caption or frame floats without one (a borderless
        // tool window is a menu, above).
        flags |= SDL_WINDOW_BORDERLESS;
      } else if (st.toolWindow) {
        // Tool windows get the desktop's utility frame.
        flags |= SDL_WINDOW_UTILITY;
      }
      made.window = SDL_CreateWindow(st.titleUtf8.c_str(), st.clientX, st.clientY, made.texW, made.texH, flags);
      if (!made.window) {
        g_awaitingSurface = true;  // tried again at its next pixels
        continue;
      }
      HostKeepClientPlace(made.window);
      // The desktop keeps it above its owner (a dialog above the game).
      SDL_Window* owner = SdlWindowOf(st.owner);
      if (owner && !st.popup) SDL_SetWindowModalFor(made.window, owner);
      found = g_others.emplace(st.id, std::move(made)).first;
      madeOrGone = true;
    }
    Secondary& s = found->second;
    HostWindowState shown = st;
    ApplyCommon(s.window, s.applied, shown, true);
    ShowSecondarySurface(s, st.id);
  }
  return madeOrGone;
}

// New pixels alone since the windows last followed the layer: the windows are as they
// were, and each shows what changed of its surface.
void ShowSecondarySurfaces() {
  for (auto& [id, s] : g_others) ShowSecondarySurface(s, id);
}

// The shown surface again (the window was uncovered).
void RepaintSecondary(Secondary& s) {
  if (s.pixels.empty()) return;
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (!surface) return;
  const SDL_Rect r{0, 0, std::min(s.texW, surface->w), std::min(s.texH, surface->h)};
  CopyToSurface(surface, s.pixels.data(), s.texW, r);
  SDL_UpdateWindowSurface(s.window);
  s.surfaceW = surface->w;
  s.surfaceH = surface->h;
}

bool IsOurs(SDL_Window* window);

// The host window of the layer's foreground window comes to the top and takes the
// keyboard, once each time the foreground changes; and takes a keyboard owed to it.
void RaiseForeground(Window& win) {
  HostWindowId bound = g_bound.load();
  HostWindowId active = 0;
  SDL_Window* window = nullptr;
  HostWindowState st;
  if (bound && HostFindWindow(bound, st) && st.active) {
    active = bound;
    window = win.window;
  }
  for (auto& [id, s] : g_others) {
    if (HostFindWindow(id, st) && st.active) {
      active = id;
      window = s.window;
    }
  }
  if (!window) {
    // A foreground window without a host window yet is raised once it has one.
    if (!active) g_raised = 0;
    return;
  }
  const bool changed = active != g_raised;
  if (!changed && !g_keyboardOwed) return;
  g_raised = active;
  if (HasFocus(window)) {
    g_keyboardOwed = false;
    return;
  }
  // Window managers that refuse a program's activation request (focus-stealing
  // prevention) still let it pass the keyboard between its own windows while it has it.
  const bool give = g_keyboardOwed || IsOurs(SDL_GetKeyboardFocus());
  if (changed) SDL_RaiseWindow(window);
  if (give && SDL_SetWindowInputFocus(window) == 0) g_keyboardOwed = false;
}

// Shown windows stay above the windows that own them (a box above the game it is about),
// owners put right first.
void KeepOwnedAbove() {
  std::vector<HostWindowState> states = HostListWindows();
  std::vector<std::pair<SDL_Window*, SDL_Window*>> pairs;
  std::vector<HostWindowId> done;
  for (bool more = true; more;) {
    more = false;
    for (const HostWindowState& st : states) {
      if (!st.visible || !st.owner || std::find(done.begin(), done.end(), st.id) != done.end()) continue;
      // Its owner first, where the owner is owned too.
      HostWindowState owner;
      if (HostFindWindow(st.owner, owner) && owner.visible && owner.owner &&
          std::find(done.begin(), done.end(), owner.id) == done.end())
        continue;
      done.push_back(st.id);
      more = true;
      SDL_Window* window = SdlWindowOf(st.id);
      SDL_Window* above = SdlWindowOf(st.owner);
      if (window && above) pairs.emplace_back(window, above);
    }
  }
  HostXKeepAbove(pairs);
}

// A click into one of our windows while the keyboard is in none of them (it went with
// another program's window, or nowhere) gives it the keyboard, as a click activates a
// window on the desktops the program was made for; a window manager that focuses on click
// does the same, one that follows the pointer does not when the pointer is already there.
void TakeKeyboardOnClick(Uint32 sdlId) {
  SDL_Window* clicked = SDL_GetWindowFromID(sdlId);
  if (IsOurs(clicked) && !IsOurs(SDL_GetKeyboardFocus())) SDL_SetWindowInputFocus(clicked);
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

// The layer's window of an SDL window: the bound one for its own events and for events
// of no window (such as those a test pushes), none for a window already gone.
HostWindowId LayerWindowOf(Uint32 sdlId) {
  if (sdlId == 0 || (g_win && sdlId == SDL_GetWindowID(g_win->window))) return g_bound.load();
  for (const auto& [id, s] : g_others) {
    if (SDL_GetWindowID(s.window) == sdlId) return id;
  }
  return 0;
}

Secondary* SecondaryOf(HostWindowId id) {
  auto it = g_others.find(id);
  return it == g_others.end() ? nullptr : &it->second;
}

Uint32 EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      return e.drop.windowID;
    default:
      return 0;
  }
}

// The bound window's mouse position in its frame's pixels: the frame may be scaled and
// centred in the window.
void ToFrame(const Window& win, int& x, int& y) {
  if (win.dst.w <= 0 || win.dst.h <= 0 || win.frameW <= 0 || win.frameH <= 0) return;
  x = static_cast<int>((static_cast<std::int64_t>(x) - win.dst.x) * win.frameW / win.dst.w);
  y = static_cast<int>((static_cast<std::int64_t>(y) - win.dst.y) * win.frameH / win.dst.h);
}

// Over a full-screen window the other windows are drawn into its frame: the mouse over
// one of them is its mouse, in its client coordinates.
void ToOverlay(HostEvent& out) {
  HostWindowState base;
  if (!HostFindWindow(out.window, base)) return;
  std::vector<HostWindowState> states = HostListWindows();
  for (auto it = states.rbegin(); it != states.rend(); ++it) {
    if (it->id == out.window || !it->visible) continue;
    int fx = it->x - base.clientX, fy = it->y - base.clientY;
    if (out.x < fx || out.y < fy || out.x >= fx + it->width || out.y >= fy + it->height) continue;
    out.x -= it->clientX - base.clientX;
    out.y -= it->clientY - base.clientY;
    out.window = it->id;
    return;
  }
}

// The files of a drop in progress, per SDL window: SDL reports each file on its own
// between a begin and a complete, which make one drop for the layer.
std::map<Uint32, std::vector<std::string>> g_dropping;

// A drop's events: the files gathered until the drop is complete, then one host event at
// the pointer's place in the window (SDL tells no place: the pointer is where the files
// were let go). False until then.
bool TranslateDrop(Window& win, const SDL_Event& e, HostWindowId id, HostEvent& out) {
  const Uint32 sdlId = e.drop.windowID;
  switch (e.type) {
    case SDL_DROPBEGIN:
      g_dropping[sdlId].clear();
      return false;
    case SDL_DROPFILE:
      if (e.drop.file) g_dropping[sdlId].emplace_back(e.drop.file);
      SDL_free(e.drop.file);
      return false;
    case SDL_DROPTEXT:
      SDL_free(e.drop.file);
      return false;
    default:
      break;
  }
  std::vector<std::string> files = std::move(g_dropping[sdlId]);
  g_dropping.erase(sdlId);
  if (!id || files.empty()) return false;
  SDL_Window* window = sdlId ? SDL_GetWindowFromID(sdlId) : win.window;
  if (!window) return false;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window, &wx, &wy);
  out.window = id;
  out.kind = HostEventKind::Drop;
  out.x = gx - wx;
  out.y = gy - wy;
  out.paths = std::move(files);
  if (id == g_bound.load()) {
    ToFrame(win, out.x, out.y);
    if (win.fullscreen) ToOverlay(out);
  }
  return true;
}

// Turns an SDL event into a host event of the layer's window it belongs to; false when
// it means nothing to the layer.
// The SDL window the mouse was last reported in.
Uint32 g_mouseWindow = 0;

// The modifiers held at the key press just read (0 after any other event): text that
// comes with a press of Alt or Ctrl is a shortcut's letter, not typing.
Uint16 g_pressMods = 0;

bool Translate(Window& win, const SDL_Event& e, HostEvent& out) {
  const Uint16 pressMods = g_pressMods;
  g_pressMods = e.type == SDL_KEYDOWN ? e.key.keysym.mod : 0;
  Uint32 sdlId = EventWindowId(e);
  // A button let go (or a wheel turned) with the pointer outside every window comes
  // without a window, at the place last reported in the window the mouse was in: it is
  // that window's (a drag begun there ends there), not the bound window's.
  if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
      e.type == SDL_MOUSEWHEEL) {
    if (sdlId) {
      g_mouseWindow = sdlId;
    } else {
      sdlId = g_mouseWindow;
    }
  }
  HostWindowId id = LayerWindowOf(sdlId);
  if (e.type >= SDL_DROPFILE && e.type <= SDL_DROPCOMPLETE) return TranslateDrop(win, e, id, out);
  if (!id) return false;
  const bool bound = id == g_bound.load();
  out.window = id;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = HostEventKind::Key;
      out.vk = VirtualKey(e.key.keysym.sym);
      out.down = e.type == SDL_KEYDOWN;
      return out.vk != 0;
    case SDL_TEXTINPUT:
      // SDL types Alt+N's "n" as well: it would be typed into the window below once the
      // box that took N closes. The right Alt alone is AltGr on the layouts that type
      // with it.
      if (pressMods & (KMOD_LALT | KMOD_CTRL)) return false;
      out.kind = HostEventKind::Text;
      out.textUtf8 = e.text.text;
      return true;
    case SDL_TEXTEDITING:
      out.kind = HostEventKind::Composition;
      out.textUtf8 = e.edit.text;
      return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.type == SDL_MOUSEMOTION) {
        out.kind = HostEventKind::MouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
      } else {
        out.kind = HostEventKind::MouseButton;
        out.down = e.type == SDL_MOUSEBUTTONDOWN;
        out.button = e.button.button == SDL_BUTTON_RIGHT ? 2 : (e.button.button == SDL_BUTTON_MIDDLE ? 3 : 1);
        out.x = e.button.x;
        out.y = e.button.y;
      }
      if (bound) ToFrame(win, out.x, out.y);
      if (bound && win.fullscreen) ToOverlay(out);
      return true;
    case SDL_MOUSEWHEEL:
      out.kind = HostEventKind::Wheel;
      out.y = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
      return out.y != 0;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.kind = HostEventKind::FocusGained;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.kind = HostEventKind::FocusLost;
          return true;
        case SDL_WINDOWEVENT_LEAVE:
          out.kind = HostEventKind::Leave;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
          out.kind = HostEventKind::Expose;
          if (Secondary* s = SecondaryOf(id)) ShowLayerSurface(*s, id, true);
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          out.kind = HostEventKind::Close;
          return true;
        case SDL_WINDOWEVENT_MOVED: {
          // Only a place the user chose: the layer already has the one it asked for.
          Applied* applied = bound ? &win.applied : &SecondaryOf(id)->applied;
          if ((bound && win.fullscreen) || !applied->known) return false;
          out.kind = HostEventKind::Move;
          out.x = e.window.data1;
          out.y = e.window.data2;
          if (out.x == applied->clientX && out.y == applied->clientY) return false;
          applied->clientX = out.x;
          applied->clientY = out.y;
          return true;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
          // Only what the user did: the layer already has what it asked for.
          Applied* applied = bound ? &win.applied : &SecondaryOf(id)->applied;
          out.kind = HostEventKind::Minimize;
          out.down = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
          if (applied->minimized == out.down) return false;
          applied->minimized = out.down;
          return true;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          out.kind = HostEventKind::Resize;
          out.x = e.window.data1;
          out.y = e.window.data2;
          if (bound) return !win.presented && win.applied.resizable && (out.x != win.shownW || out.y != win.shownH);
          Secondary* s = SecondaryOf(id);
          return s->applied.resizable && (out.x != s->texW || out.y != s->texH);
        }
        default:
          return false;
      }
    default:
      return false;
  }
}

// Key releases SDL sent as one of our windows lost the keyboard, held back until the
// keyboard lands (across pumps).
std::vector<HostEvent> g_withheldUps;

// When the keyboard moves from one of our windows to another (a display without a window
// manager gives it to every window shown), SDL lets go of every key held and presses the
// modifiers still held again in the window that takes it: a person holding Alt and
// tapping F would have Alt let go and pressed again, which closes the menu F opened. The
// releases SDL sends just before a window's focus loss are held back; a press of one of
// them right after one of our windows gains the keyboard is dropped with it (the key never
// went up); the other releases go on then, or once the keyboard is in none of our windows.
void DropHandoverKeys(std::vector<HostEvent>& events, bool keyboardOurs) {
  std::vector<HostEvent> out;
  out.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const HostEvent& ev = events[i];
    if (ev.kind == HostEventKind::FocusLost) {
      std::size_t first = out.size();
      while (first > 0 && out[first - 1].kind == HostEventKind::Key && !out[first - 1].down &&
             out[first - 1].window == ev.window)
        --first;
      g_withheldUps.insert(g_withheldUps.end(), out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
      out.resize(first);
      out.push_back(ev);
      continue;
    }
    out.push_back(ev);
    if (ev.kind != HostEventKind::FocusGained) continue;
    for (; i + 1 < events.size() && events[i + 1].kind == HostEventKind::Key && events[i + 1].down; ++i) {
      const int vk = events[i + 1].vk;
      auto held =
          std::find_if(g_withheldUps.begin(), g_withheldUps.end(), [&](const HostEvent& up) { return up.vk == vk; });
      if (held != g_withheldUps.end()) {
        g_withheldUps.erase(held);
      } else {
        out.push_back(events[i + 1]);
      }
    }
    // To the window that has the keyboard now: the one that had it may be gone.
    for (HostEvent& up : g_withheldUps) up.window = ev.window;
    out.insert(out.end(), g_withheldUps.begin(), g_withheldUps.end());
    g_withheldUps.clear();
  }
  if (!keyboardOurs) {
    out.insert(out.end(), g_withheldUps.begin(), g_withheldUps.end());
    g_withheldUps.clear();
  }
  events = std::move(out);
}

bool IsOurs(SDL_Window* window) {
  if (!window) return false;
  if (g_win && window == g_win->window) return true;
  return std::any_of(g_others.begin(), g_others.end(), [&](const auto& o) { return o.second.window == window; });
}

// Dialogs and message boxes the program shows over a full-screen window are drawn into
// its frame where the window layer placed them (the same place its mouse input finds
// them), framed in the theme's accent colour: they stay above the game.
// Brings the overlays up to date with the layer; true when anything about them changed.
bool RefreshOverlays(HostWindowId bound, std::vector<Overlay>& overlays) {
  std::vector<Overlay> now;
  bool changed = false;
  for (const HostWindowState& st : HostListWindows()) {
    if (st.id == bound || !st.visible) continue;
    auto old = std::find_if(overlays.begin(), overlays.end(), [&](const Overlay& o) { return o.state.id == st.id; });
    Overlay o;
    if (old != overlays.end()) o = std::move(*old);
    if (HostGetWindowSurfaceSince(st.id, o.serial, o.pixels, o.width, o.height)) changed = true;
    if (o.pixels.empty()) continue;  // drawn once the layer painted it
    changed = changed || old == overlays.end() || o.state.x != st.x || o.state.y != st.y || o.state.width != st.width ||
              o.state.height != st.height || o.state.clientX != st.clientX || o.state.clientY != st.clientY;
    o.state = st;
    now.push_back(std::move(o));
  }
  changed = changed || now.size() != overlays.size();
  overlays = std::move(now);
  return changed;
}

// The picture (pw x ph) of a frame (fw x fh) of the window `base` gets the overlays drawn
// in. A picture of another size than the frame's (scaled for the display) takes each of
// its pixels from the place of the frame it shows, as the picture was made (nearest).
void ComposeOverlays(const HostWindowState& base, const std::vector<Overlay>& overlays,
                     std::vector<std::uint32_t>& pixels, int pw, int ph, int fw, int fh) {
  if (pw <= 0 || ph <= 0 || fw <= 0 || fh <= 0) return;
  for (const Overlay& o : overlays) {
    const HostWindowState& st = o.state;
    const int fx = st.x - base.clientX, fy = st.y - base.clientY;
    const int cx = st.clientX - base.clientX, cy = st.clientY - base.clientY;
    for (int py = 0; py < ph; ++py) {
      const int y = static_cast<int>(std::int64_t{py} * fh / ph);
      const bool inFrame = y >= fy && y < fy + st.height, inClient = y >= cy && y < cy + o.height;
      if (!inFrame && !inClient) continue;
      std::uint32_t* row = pixels.data() + static_cast<size_t>(py) * static_cast<size_t>(pw);
      for (int px = 0; px < pw; ++px) {
        const int x = static_cast<int>(std::int64_t{px} * fw / pw);
        if (inClient && x >= cx && x < cx + o.width) {
          row[px] = o.pixels[static_cast<size_t>(y - cy) * static_cast<size_t>(o.width) + static_cast<size_t>(x - cx)];
        } else if (inFrame && x >= fx && x < fx + st.width) {
          row[px] = 0xFF3D7BD9u;
        }
      }
    }
  }
}

// A game in full screen: each new frame, and the last one again when the dialogs over
// it changed, gets them drawn in before it is shown.
void ComposeOverGame(Window& win, const HostWindowState& base) {
  bool changed = RefreshOverlays(base.id, win.overlays);
  if (win.overlays.empty() && !changed) return;  // the frames show straight from the store
  std::lock_guard<std::mutex> lock(win.mutex);
  if (!win.newFrame && !changed) return;
  std::uint64_t seen = 0;
  const bool read = HostReadLastFrame(seen, [&](const HostShownFrame& f) {
    win.pending.assign(f.pixels, f.pixels + static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    win.pendingW = f.width;
    win.pendingH = f.height;
    win.pendingFrameW = f.frameWidth;
    win.pendingFrameH = f.frameHeight;
  });
  if (!read) return;
  win.newFrame = false;
  win.frameSeen = seen;
  win.hasPending = true;
  ComposeOverlays(base, win.overlays, win.pending, win.pendingW, win.pendingH, win.pendingFrameW, win.pendingFrameH);
}

// The bound window's painted surface becomes the shown frame when it changed; the
// SDL window takes the surface's size (the layer's client area, one pixel for one).
// Over a full-screen window the other windows are composed into the frame.
void ShowBoundSurface(Window& win) {
  HostWindowState base;
  if (!HostFindWindow(g_bound.load(), base)) return;
  if (win.presented) {
    if (win.fullscreen) ComposeOverGame(win, base);
    return;  // else the presented frames show as they come
  }
  // Only a surface painted since it was last shown (or new overlays) is taken.
  bool overlays = win.fullscreen && RefreshOverlays(base.id, win.overlays);
  std::uint64_t serial = win.surfaceSerial;
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;
  if (!HostGetWindowSurfaceSince(base.id, serial, pixels, w, h)) {
    if (!overlays || !HostGetWindowSurface(base.id, pixels, w, h)) return;
  }
  if (w <= 0 || h <= 0) return;
  win.surfaceSerial = serial;
  if (win.fullscreen) ComposeOverlays(base, win.overlays, pixels, w, h, w, h);
  if (!win.fullscreen && (w != win.shownW || h != win.shownH)) SDL_SetWindowSize(win.window, w, h);
  win.shownW = w;
  win.shownH = h;
  std::lock_guard<std::mutex> lock(win.mutex);
  win.pending.swap(pixels);
  win.pendingW = win.pendingFrameW = w;
  win.pendingH = win.pendingFrameH = h;
  win.hasPending = true;
}

// The desktop's cursor of a system cursor's number (the arrow for any other).
SDL_SystemCursor SystemCursor(int shape) {
  switch (shape) {
    case 32513:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
      return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
      return SDL_SYSTEM_CURSOR_NO;
    case 32649:
      return SDL_SYSTEM_CURSOR_HAND;
    case 32650:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// The cursor the layer set last shows over our windows (each shape made once).
void ApplyCursorShape(Window& win) {
  int shape = HostCursorShape();
  if (shape == win.cursorShape || shape == 0) return;
  win.cursorShape = shape;
  SDL_SystemCursor id = SystemCursor(shape);
  if (!win.cursors[id]) win.cursors[id] = SDL_CreateSystemCursor(id);
  if (win.cursors[id]) SDL_SetCursor(win.cursors[id]);
}

// The bound window's icon becomes the SDL window's when it changed.
void ApplyIcon(Window& win) {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  if (!HostGetWindowIconSince(g_bound.load(), win.iconSerial, px, w, h) || px.empty()) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(win.window, icon);
  SDL_FreeSurface(icon);
}

// The input method's candidate window goes under the focused edit's caret.
void PlaceCandidates(Window& win) {
  std::uint64_t serial = 0;
  HostTextInputRect r = HostGetTextInputRect(&serial);
  if (serial == win.imeSerial) return;
  win.imeSerial = serial;
  if (r.window != g_bound.load() && !SecondaryOf(r.window)) return;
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

// The thread that pumps is woken once until it takes the wake-up (under g_life, with the
// window open: SDL is up). On X11 the wake-up is a descriptor of our own that the wait
// watches beside the X connection: SDL's own wait is woken by an X request that the
// waking thread sends to a window SDL chose before it began to wait, which the pumping
// thread may have destroyed since (a menu or tooltip that closed), and the server's
// error about it ended the program. Other video drivers are woken by an event of our own
// in SDL's queue.
Uint32 g_wakeEvent = 0;
int g_wakeFd = -1;  // made once, kept for the process
std::atomic<bool> g_wakePending{false};

void WakeLocked() {
  if (!g_win || HostDisplayLost() || g_wakePending.exchange(true)) return;
  if (g_wakeFd >= 0 && HostXConnection() >= 0) {
    const std::uint64_t one = 1;
    if (write(g_wakeFd, &one, sizeof one) != sizeof one) g_wakePending = false;
    return;
  }
  SDL_Event e{};
  e.type = g_wakeEvent;
  if (g_wakeEvent == 0 || SDL_PushEvent(&e) != 1) g_wakePending = false;
}

// The wake-ups so far are taken: a later one wakes the next wait.
void TakeWake() {
  g_wakePending = false;
  std::uint64_t count = 0;
  if (g_wakeFd < 0) return;
  [[maybe_unused]] const ssize_t n = read(g_wakeFd, &count, sizeof count);
}

// The thread that waits in HostSdlWaitEvents, and whether it reported to the host itself
// since it last looked (that thread only): it needs no wake-up through the display or the
// descriptor, it is not asleep.
std::atomic<std::thread::id> g_waiter{};
bool g_selfReported = false;

bool IsWaiter() { return std::this_thread::get_id() == g_waiter.load(); }

// A report to the host: the waiting thread shows it at its next wait (at once).
void Wake() {
  if (IsWaiter()) {
    g_selfReported = true;
    return;
  }
  std::lock_guard<std::mutex> life(g_life);
  WakeLocked();
}

// A new frame is in the store: the main thread takes it from there as it shows it.
void PresentHook(int, int) {
  std::lock_guard<std::mutex> life(g_life);
  Window* win = g_win;
  if (!win) return;
  {
    std::lock_guard<std::mutex> lock(win->mutex);
    win->newFrame = true;
    win->presented = true;
  }
  WakeLocked();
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

// Where a frame of w x h goes in a window of ow x oh pixels. A window: whole-number
// scaling, centred, when the frame fits at least once. Full screen and a window smaller
// than the frame: the whole frame as large as it fits, its aspect kept, with black bars
// where the display's shape differs.
SDL_Rect FrameDst(int w, int h, int ow, int oh, bool fullscreen) {
  if (w <= 0 || h <= 0 || ow <= 0 || oh <= 0) return SDL_Rect{0, 0, ow, oh};
  SDL_Rect dst{0, 0, ow, oh};
  const int k = fullscreen ? 0 : std::min(ow / w, oh / h);
  if (k >= 1) {
    dst.w = w * k;
    dst.h = h * k;
  } else {
    const double s = std::min(double(ow) / w, double(oh) / h);
    dst.w = std::max(1, static_cast<int>(w * s));
    dst.h = std::max(1, static_cast<int>(h * s));
  }
  dst.x = (ow - dst.w) / 2;
  dst.y = (oh - dst.h) / 2;
  return dst;
}

// The size the drawing thread converts a frame to: where the display reads the store's
// memory itself, the size the window shows it at, so that the conversion is the scaling
// and the store's picture goes to the display as it is.
HostPictureSize PictureSizeHook(int w, int h) {
  std::lock_guard<std::mutex> life(g_life);
  Window* win = g_win;
  if (!win) return HostPictureSize{w, h};
  std::lock_guard<std::mutex> lock(win->mutex);
  if (!win->direct) return HostPictureSize{w, h};
  const SDL_Rect dst = FrameDst(w, h, win->outW, win->outH, win->outFullscreen);
  return HostPictureSize{dst.w, dst.h};
}

const HostPresenter kPresenter{PresentHook, WaitVBlankHook, RefreshHook, PictureSizeHook};

// Puts the store's picture on the display from the store's own memory, where it is the
// frame's picture at the size the window of ow x oh shows it at; the bars around it are
// painted where its place changed or the window was uncovered. False where the picture is
// of another size or the display does not take it (the caller shows it the other way).
bool PutFromStore(Window& win, const HostShownFrame& f, int ow, int oh, bool again) {
  const SDL_Rect dst = FrameDst(f.frameWidth, f.frameHeight, ow, oh, win.fullscreen);
  if (f.width != dst.w || f.height != dst.h) return false;
  if (!HostXPutPixels(win.window, f.pixels, f.width, f.height, SDL_Rect{0, 0, f.width, f.height}, dst.x, dst.y))
    return false;
  const bool moved = dst.x != win.dst.x || dst.y != win.dst.y || dst.w != win.dst.w || dst.h != win.dst.h;
  if (again || moved || !win.shownDirect) HostXBlackAround(win.window, dst, ow, oh);
  win.dst = dst;
  win.frameW = f.frameWidth;
  win.frameH = f.frameHeight;
  win.shownDirect = true;
  return true;
}

// Shows the newest presented frame from the store's memory where the display reads it
// there (`again`: the last one again, the window uncovered or resized); false where it
// did not.
bool ShowFrameDirect(Window& win, bool fromStore, bool again, int ow, int oh) {
  std::uint64_t seen = fromStore ? win.frameSeen : 0;
  bool put = false;
  HostReadLastFrame(seen, [&](const HostShownFrame& f) { put = PutFromStore(win, f, ow, oh, again); });
  if (put) win.frameSeen = seen;
  return put;
}

// Shows the newest frame; with `again`, shows the last one again when no new one came
// (the window was uncovered or resized). A presented frame goes to the display from the
// store's memory where the display reads it there; else (and for pictures made here) it
// is uploaded into the renderer's texture and drawn scaled into the window.
void ShowFrame(Window& win, bool again) {
  std::vector<std::uint32_t> frame;
  int w = 0, h = 0, frameW = 0, frameH = 0;
  bool fresh = false, fromStore = false;
  {
    std::lock_guard<std::mutex> lock(win.mutex);
    if (win.hasPending) {
      frame.swap(win.pending);
      w = win.pendingW;
      h = win.pendingH;
      frameW = win.pendingFrameW;
      frameH = win.pendingFrameH;
      win.hasPending = false;
      fresh = true;
    } else if (win.newFrame && win.overlays.empty()) {
      win.newFrame = false;
      fromStore = true;
    }
  }
  if (!win.renderer && !win.presented) {
    if (fresh) {
      ShowOnSurface(win.painted, frame, w, h);
    } else if (again) {
      RepaintSecondary(win.painted);
    }
    return;
  }
  if (win.presented) {
    // Dialogs drawn into a full-screen game's frame are composed into a copy of it.
    int ow = 0, oh = 0;
    SDL_GetWindowSize(win.window, &ow, &oh);
    const bool direct = win.overlays.empty() && HostXCanPutPixels(win.window);
    {
      std::lock_guard<std::mutex> lock(win.mutex);
      win.outW = ow;
      win.outH = oh;
      win.outFullscreen = win.fullscreen;
      win.direct = direct;
    }
    if (direct && !fresh && (fromStore || (again && win.shownDirect)) && ShowFrameDirect(win, fromStore, again, ow, oh))
      return;
    // Not shown from the store's memory: the last frame goes through the renderer.
    if (!fresh && again && win.shownDirect) fromStore = true;
  }
  if ((fresh || fromStore) && !win.renderer) {
    // A window that showed its surface draws its frames with the renderer that draws into
    // that surface.
    if (win.painted.texW > 0) {
      win.renderer =
          SDL_CreateRenderer(win.window, -1, (win.vsync ? SDL_RENDERER_PRESENTVSYNC : 0) | SDL_RENDERER_SOFTWARE);
    } else {
      MakeRenderer(win.window, win.vsync, win.renderer);
    }
  }
  if (!win.renderer) return;
  if (fresh) {
    if (!Upload(win.renderer, win.texture, win.texW, win.texH, frame.data(), w, h)) return;
    win.frameW = frameW;
    win.frameH = frameH;
  } else if (fromStore) {
    // A presented frame goes from the store into the texture: no copy on the way.
    bool ok = true;
    std::uint64_t seen = win.shownDirect ? 0 : win.frameSeen;
    HostReadLastFrame(seen, [&](const HostShownFrame& f) {
      ok = Upload(win.renderer, win.texture, win.texW, win.texH, f.pixels, f.width, f.height);
      win.frameW = f.frameWidth;
      win.frameH = f.frameHeight;
    });
    win.frameSeen = seen;
    if (!ok) return;
  } else if (!again) {
    return;
  }
  if (!win.texture || win.texW <= 0 || win.texH <= 0 || win.frameW <= 0 || win.frameH <= 0) return;
  win.shownDirect = false;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(win.renderer, &ow, &oh);
  // The picture may already be at the size it shows at (made for the display's memory
  // when the window had that size): it is drawn one pixel for one then.
  const SDL_Rect dst = FrameDst(win.frameW, win.frameH, ow, oh, win.fullscreen);
  win.dst = dst;
  SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  SDL_RenderClear(win.renderer);
  SDL_RenderCopy(win.renderer, win.texture, nullptr, &dst);
  SDL_RenderPresent(win.renderer);
}

}  // namespace

namespace {

bool SameName(const char* a, const char* b) { return a && b && SDL_strcasecmp(a, b) == 0; }

// Whether the video driver SDL started shows windows on a display. Without one SDL may
// fall back to a driver that draws nowhere; that one is taken only when it was asked for
// by name (tests do).
bool ShowsToAPerson() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  if (!SameName(driver, "offscreen") && !SameName(driver, "dummy") && !SameName(driver, "evdev")) return true;
  return SameName(driver, SDL_getenv("SDL_VIDEODRIVER"));
}

}  // namespace

bool HostSdlHasDisplay() {
  if (g_win) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool shows = ShowsToAPerson();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shows;
}

bool HostCreateWindow(const char* titleUtf8, int width, int height, bool fullscreen, bool vsync, bool shown) {
  if (g_win) return true;
  if (width <= 0 || height <= 0) return false;
  // SDL_QUIT then stands only for a request to end (SIGTERM, SIGINT), which goes to the
  // bound window as its close; closing a window is its own event.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A click that gives a window the keyboard also counts as a click in it, as on the
  // desktop the programs were made for (SDL drops it otherwise).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A window's own surface goes to the display directly, never through an OpenGL texture
  // (the software renderer and the secondary windows draw into it); a choice made in the
  // environment stays.
  if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (!ShowsToAPerson()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  auto* win = new Window();
  win->fullscreen = fullscreen;
  win->madeFullscreen = fullscreen;
  win->vsync = vsync;
  Uint32 flags = (shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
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
  win->painted.window = win->window;
  // A window made hidden may never show anything (the editor's frame, which only carries
  // the program's boxes): its renderer, and the graphics stack behind it, wait for its
  // first frame.
  if (shown && !MakeRenderer(win->window, vsync, win->renderer)) {
    SDL_DestroyWindow(win->window);
    delete win;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(win->window), &mode) == 0 && mode.refresh_rate > 0)
    win->refresh = mode.refresh_rate;
  // The window layer's screen is this display: its windows' places are places on it.
  SDL_Rect display;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(win->window), &display) == 0)
    HostSetDisplaySize(display.w, display.h);
  HostWatchDisplay(win->window);
  HostXShareSurfaces(win->window);
  HostKeepClientPlace(win->window);
  if (g_wakeEvent == 0) {
    Uint32 first = SDL_RegisterEvents(1);
    if (first != static_cast<Uint32>(-1)) g_wakeEvent = first;
  }
  if (g_wakeFd < 0) g_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  {
    std::lock_guard<std::mutex> life(g_life);
    g_win = win;
    g_wakePending = false;  // a wake-up pushed before the last window went is gone with SDL's queue
  }
  g_hasHeld = false;
  g_news = false;
  HostSetShowWake(&Wake);
  HostSetPresenter(&kPresenter);
  HostSetClipboard(&kClipboard);
  SDL_StartTextInput();
  return true;
}

namespace {

// The bound window is asked to close, as by its close box.
void CloseBound() {
  HostEvent close;
  close.kind = HostEventKind::Close;
  close.window = g_bound.load();
  if (close.window) HostPostEvent(close);
}

}  // namespace

bool HostPumpEvents() {
  Window* win = g_win;
  if (!win || win->lost) return false;
  bool open = true;
  bool again = false;
  std::vector<HostEvent> events;
  SDL_Event e;
  // SDL looks at the display when something came (events SDL or Xlib hold: the wait for
  // the host reads the connection's news before it sleeps) or a while after it last looked
  // (SDL's own timed work): a pump between the messages of one event costs no reads.
  const auto now = std::chrono::steady_clock::now();
  const bool look = g_hasHeld || g_news || now - win->looked >= std::chrono::milliseconds(kLookAnywayMs) ||
                    SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ||
                    HostXNewsWaiting(false);
  if (look) {
    win->looked = now;
    g_news = false;
    // The host reads the display's news before SDL does: a connection that broke is
    // found there, where the loss is only noted, rather than inside SDL, where it ends
    // the process.
    HostXNewsWaiting(true);
    if (!HostDisplayLost()) SDL_PumpEvents();
  }
  while (look && !HostDisplayLost() && NextEvent(e)) {
    if (e.type == g_wakeEvent) {
      g_wakePending = false;  // a wake-up from here on pushes again
      continue;
    }
    if (e.type == SDL_QUIT) {
      open = false;
      CloseBound();
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) TakeKeyboardOnClick(e.button.windowID);
    bool main = e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(win->window);
    if (main && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
    if (main && (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      again = true;
    HostEvent out;
    if (Translate(*win, e, out)) events.push_back(out);
  }
  if (HostDisplayLost()) {
    // Nothing more is shown: the program ends as it ends when asked to from outside (or,
    // without a way of its own, closes as if asked to), and SDL is left alone.
    win->lost = true;
    if (!RequestProgramEnd()) CloseBound();
    return false;
  }
  DropHandoverKeys(events, IsOurs(SDL_GetKeyboardFocus()));
  // The keyboard moving from one of our windows to another is no loss of activation.
  bool stays = IsOurs(SDL_GetKeyboardFocus()) || std::any_of(events.begin(), events.end(), [](const HostEvent& ev) {
                 return ev.kind == HostEventKind::FocusGained;
               });
  for (const HostEvent& ev : events) {
    if (ev.kind == HostEventKind::FocusLost && stays) continue;
    HostPostEvent(ev);
  }
  // The windows follow the layer when it reported anything since they last did, or the
  // display sent events (focus, places, sizes): else nothing about them changed. Input that
  // raises no window (keys, text, pointer moves, the wheel) changes nothing about them
  // either: what the layer makes of it, it reports.
  const std::uint64_t surfaceReports = HostSurfaceShowCount();
  const std::uint64_t reports = HostShowCount();
  const HostWindowId bound = g_bound.load();
  // New pixels (a canvas scrolled) and that input leave the windows' order as it was too:
  // it is put right again only when anything else came, which asks the display for its
  // order.
  const bool restacks = std::any_of(events.begin(), events.end(), [](const HostEvent& ev) {
    switch (ev.kind) {
      case HostEventKind::Key:
      case HostEventKind::Text:
      case HostEventKind::Composition:
      case HostEventKind::MouseMove:
      case HostEventKind::Wheel:
      case HostEventKind::Leave:
        return false;
      default:
        return true;
    }
  });
  const bool same =
      win->shownAny && !restacks && !again && bound == win->shownBound && g_boxesOnly == win->shownBoxesOnly;
  const bool follow = !same || reports != win->shownReports;
  // Reports of new pixels alone: the windows' states, icons, cursor and caret are as they
  // were shown, and only the surfaces that changed are shown (a scroll of a canvas).
  const bool pixelsOnly = same && !g_awaitingSurface && reports - surfaceReports == win->arrangedReports;
  bool arrange = !same || reports - surfaceReports != win->arrangedReports;
  if (follow) {
    win->shownAny = true;
    win->shownReports = reports;
    win->arrangedReports = reports - surfaceReports;
    win->shownBound = bound;
    win->shownBoxesOnly = g_boxesOnly;
  }
  if (follow && pixelsOnly) {
    ShowSecondarySurfaces();
  } else if (follow) {
    ApplyState(*win);
    ApplyIcon(*win);
    if (SyncSecondaries(*win)) arrange = true;
    RaiseForeground(*win);
  }
  // Frames a drawing layer presents come without a report.
  if (follow || win->presented) ShowBoundSurface(*win);
  if (follow && !pixelsOnly) {
    if (arrange) KeepOwnedAbove();
    PlaceCandidates(*win);
    int shown = HostCursorShown() ? 1 : 0;
    if (shown != win->cursorShown) {
      SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
      win->cursorShown = shown;
    }
    ApplyCursorShape(*win);
  }
  ShowFrame(*win, again);
  return open;
}

void HostDestroyWindow() {
  Window* win = g_win;
  if (!win) return;
  g_waiter = std::thread::id{};
  g_selfReported = false;
  HostSetShowWake(nullptr);
  HostSetPresenter(nullptr);
  HostSetClipboard(nullptr);
  // A display that went while nothing read it is found here, before SDL waits on it.
  const bool lost = win->lost || !HostDisplayAnswers();
  // From here a display that goes ends the process: the program's end is complete but
  // for its windows, and SDL would wait on the dead connection for good. (Not for the
  // window of boxes shown before the program's own: the program goes on after it.)
  if (!lost && !g_boxesOnly) HostClosingDisplay(true);
  if (!lost) {
    for (auto& [id, s] : g_others) DestroySecondary(s);
  }
  g_others.clear();
  g_dropping.clear();
  g_raised = 0;
  g_keyboardOwed = false;
  HostSetDisplaySize(0, 0);
  {
    std::lock_guard<std::mutex> life(g_life);
    g_win = nullptr;
  }
  HostForgetDisplay();
  g_boxesOnly = false;
  if (lost) {
    // The display is gone: its windows went with it, and SDL's calls on it are not made.
    delete win;
    return;
  }
  for (SDL_Cursor* c : win->cursors) {
    if (c) SDL_FreeCursor(c);
  }
  if (win->texture) SDL_DestroyTexture(win->texture);
  if (win->renderer) SDL_DestroyRenderer(win->renderer);
  SDL_DestroyWindow(win->window);
  delete win;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  HostClosingDisplay(false);
}

bool HostWindowOpen() { return g_win != nullptr; }

bool HostSdlOpenForBoxes() {
  if (g_win || !HostCreateWindow("", 1, 1, false, false, false)) return false;
  g_boxesOnly = true;
  return true;
}

void HostSdlCloseForBoxes() {
  if (g_boxesOnly) HostDestroyWindow();
}

bool HostSdlWaitEvents(DWORD ms) {
  Window* win = g_win;
  const int xfd = HostXConnection();
  const bool own = xfd >= 0 && g_wakeFd >= 0;
  if (!win || win->lost || HostDisplayLost() || (!own && g_wakeEvent == 0)) {
    // Nothing to wait on in SDL: the pump is looked at again after a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<DWORD>(ms, kIdlePumpMs)));
    return false;
  }
  // Where SDL itself waits, the event that ended the wait is taken (a peek would leave
  // SDL's end-of-poll mark in front of it, and the pump's next poll would stop there) and
  // handled first by the pump. A second at a time at most: when the display's connection
  // breaks during the wait, SDL goes on waiting for an event that never comes, and the
  // pump must learn of the loss.
  const DWORD limit = std::min(ms, kLostCheckMs);
  g_waiter = std::this_thread::get_id();
  if (g_selfReported) {
    g_selfReported = false;
    return true;
  }
  if (g_hasHeld) return true;
  if (!own) {
    g_hasHeld = SDL_WaitEventTimeout(&g_held, static_cast<int>(limit)) == 1;
    return g_hasHeld;
  }
  // X11: what SDL or Xlib hold, or news on the connection, is for the pump; with nothing
  // there the wait is on the connection and on our wake-up, and SDL never waits itself.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  if (HostXNewsWaiting(true)) return g_news = true;
  pollfd fds[2] = {{xfd, POLLIN, 0}, {g_wakeFd, POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(limit)) <= 0) return false;
  if (fds[0].revents) g_news = true;
  if (fds[1].revents & POLLIN) TakeWake();
  return true;
}

void HostSdlWake() {
  // News for the waiting thread's own queue, from that thread: it looks at its queue
  // before it waits again.
  if (IsWaiter()) return;
  std::lock_guard<std::mutex> life(g_life);
  WakeLocked();
}

void HostSdlBindWindow(HostWindowId id) {
  g_bound.store(id);
  HostSetDeliversText(id != 0);
  HostSetWindowBackend(id ? &kBackend : nullptr);
  if (g_win) {
    g_win->applied = Applied{};
    g_win->surfaceSerial = 0;
    g_win->iconSerial = 0;
  }
  g_raised = 0;
}

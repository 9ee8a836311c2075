// The SDL host's present paths: presented frames shown through the renderer or from the
// store's memory, the layer's painted surfaces shown in SDL windows, and the dialogs drawn
// into a full-screen game's frame.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_sdl_internal.h"
#include "platform/host/host_sdl_x11.h"
#include "platform/host/host_windows.h"

namespace hostsdl {

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

namespace {

// The layer's pixels of a window in full (the bound window's painted surface).
void ShowOnSurface(Secondary& s, const std::vector<std::uint32_t>& px, int w, int h) {
  SDL_Rect r{};
  if (TakePixels(s, px.data(), w, h, r)) ShowPixels(s, r);
}

}  // namespace

// Shows what changed of a window's surface; where the layer's surface took another size,
// the window follows (its SDL surface, made anew at the new size, then takes all of it).
void ShowSecondarySurface(Secondary& s, HostWindowId id) {
  const int texW = s.texW, texH = s.texH;
  ShowLayerSurface(s, id, false);
  if (s.texW != texW || s.texH != texH) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    if (ww != s.texW || wh != s.texH) SizeHostWindow(s.window, s.applied, s.texW, s.texH);
  }
}

// New pixels alone since the windows last followed the layer: the windows are as they
// were, and each shows what changed of its surface.
void ShowSecondarySurfaces() {
  for (auto& [id, s] : g_others) ShowSecondarySurface(s, id);
}

namespace {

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

}  // namespace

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
  if (!win.fullscreen && (w != win.shownW || h != win.shownH)) SizeHostWindow(win.window, win.applied, w, h);
  win.shownW = w;
  win.shownH = h;
  std::lock_guard<std::mutex> lock(win.mutex);
  win.pending.swap(pixels);
  win.pendingW = win.pendingFrameW = w;
  win.pendingH = win.pendingFrameH = h;
  win.hasPending = true;
}

namespace {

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

// Where a frame of w x h goes in a window of ow x oh pixels, full screen or a window of
// any size the person gave it: the whole frame as large as it fits, its aspect kept,
// centred, with black bars where the window's shape differs (one for one in a window of
// the frame's size, each pixel doubled in one twice as large).
SDL_Rect FrameDst(int w, int h, int ow, int oh) {
  if (w <= 0 || h <= 0 || ow <= 0 || oh <= 0) return SDL_Rect{0, 0, ow, oh};
  SDL_Rect dst{0, 0, ow, oh};
  const double s = std::min(double(ow) / w, double(oh) / h);
  dst.w = std::max(1, static_cast<int>(w * s));
  dst.h = std::max(1, static_cast<int>(h * s));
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
  const SDL_Rect dst = FrameDst(w, h, win->outW, win->outH);
  return HostPictureSize{dst.w, dst.h};
}

}  // namespace

const HostPresenter kPresenter{PresentHook, WaitVBlankHook, RefreshHook, PictureSizeHook};

namespace {

// Puts the store's picture on the display from the store's own memory, where it is the
// frame's picture at the size the window of ow x oh shows it at; the bars around it are
// painted where its place changed or the window was uncovered. False where the picture is
// of another size or the display does not take it (the caller shows it the other way).
bool PutFromStore(Window& win, const HostShownFrame& f, int ow, int oh, bool again) {
  const SDL_Rect dst = FrameDst(f.frameWidth, f.frameHeight, ow, oh);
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

}  // namespace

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
  const SDL_Rect dst = FrameDst(win.frameW, win.frameH, ow, oh);
  win.dst = dst;
  SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  SDL_RenderClear(win.renderer);
  SDL_RenderCopy(win.renderer, win.texture, nullptr, &dst);
  SDL_RenderPresent(win.renderer);
}

}  // namespace hostsdl

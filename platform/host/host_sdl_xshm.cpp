// Window surfaces that the X server reads from the program's memory (its shared memory
// extension): a change of a window's surface reaches the display without first being
// copied into an SDL surface of the window's own.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/host/host_pixels.h"
#include "platform/host/host_sdl_x11.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(QM_HAVE_X11) && defined(QM_HAVE_XSHM)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/host/host_sdl_x11_display.h"
#define QM_SHARE_X11 1
#endif

#ifdef QM_SHARE_X11
namespace {

// A block of shared memory a surface is made of, and the display that attached it.
struct Block {
  int shmid = -1;
  std::size_t bytes = 0;
  Display* on = nullptr;  // the display it is attached to (null: none yet)
  XShmSegmentInfo info{};
};

// How a window takes the blocks' pixels: its visual and depth, and a context to draw with.
struct Look {
  Display* display = nullptr;
  ::Window xwindow = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  bool fits = false;     // its pixels are the surfaces' 0x00RRGGBB in 32 bits, as they are
  bool refused = false;  // the display refused a put of shared memory on it
};

std::mutex g_lock;
std::map<const void*, Block>& Blocks() {
  static auto* blocks = new std::map<const void*, Block>;  // blocks may be given back late in shut-down
  return *blocks;
}
// Never destroyed, as the blocks: windows and blocks may go late in shut-down.
std::map<SDL_Window*, Look>& g_looks = *new std::map<SDL_Window*, Look>;
// Blocks given back while the display had them attached: it lets them go at the next put.
std::vector<std::pair<Display*, ShmSeg>>& g_released = *new std::vector<std::pair<Display*, ShmSeg>>;
// The display that refused to attach a block: no more are made while it is open, and
// surfaces are copied.
std::atomic<Display*> g_refusedBy{nullptr};
// The display that has the extension (the one SDL opened), null while none has.
std::atomic<Display*> g_sharedOn{nullptr};
// The looks' contexts made and not yet freed.
std::atomic<int> g_contextsHeld{0};

// Frees the look's context, on a display that still answers (a broken connection takes
// no more requests). Under g_lock.
void FreeContext(Look& look) {
  if (!look.gc) return;
  if (!HostDisplayLost()) {
    XFreeGC(look.display, look.gc);
    --g_contextsHeld;
  }
  look.gc = nullptr;
}

void* Take(std::size_t bytes) {
  if (g_refusedBy.load()) return nullptr;
  // Only this user may read or write it; the server, which runs as a user that may, maps
  // it itself.
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* at = shmat(id, nullptr, 0);
  // Marked for removal at once: the system frees it when the last process that has it
  // lets it go, also when this one ends without doing so. It can still be attached by
  // its number until then.
  shmctl(id, IPC_RMID, nullptr);
  if (at == reinterpret_cast<void*>(-1)) return nullptr;
  std::lock_guard<std::mutex> guard(g_lock);
  Block& b = Blocks()[at];
  b.shmid = id;
  b.bytes = bytes;
  return at;
}

void Give(void* block, std::size_t) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = Blocks().find(block);
    if (it == Blocks().end()) return;
    if (it->second.on) g_released.emplace_back(it->second.on, it->second.info.shmseg);
    Blocks().erase(it);
  }
  // The server reads its own mapping of the block: it may go on doing so until it lets it go.
  shmdt(block);
}

const HostPixelMemory kShared{&Take, &Give};

// Attaches the block to the display; false where the display refuses it (a server on
// another machine, or one that may not read this user's memory).
bool Attach(Display* display, const void* at, Block& b) {
  b.info = XShmSegmentInfo{};
  b.info.shmid = b.shmid;
  // Where the pixels lie in this process: a put names its pixels by their place in it.
  b.info.shmaddr = static_cast<char*>(const_cast<void*>(at));
  b.info.readOnly = True;
  HostXTrap trap(display);
  const Status sent = XShmAttach(display, &b.info);
  XSync(display, False);
  if (!sent || trap.refused()) {
    b.info = XShmSegmentInfo{};
    return false;
  }
  b.on = display;
  return true;
}

Look& LookOf(SDL_Window* window, Display* display, ::Window xwindow) {
  Look& look = g_looks[window];
  if (look.display == display && look.xwindow == xwindow) return look;
  if (look.display == display) FreeContext(look);
  look = Look{};
  look.display = display;
  look.xwindow = xwindow;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, xwindow, &a) || !a.visual) return look;
  look.visual = a.visual;
  look.depth = a.depth;
  // SDL may give its windows a visual of direct colours (for the gamma ramp), its map of
  // colours then the identity: their pixels are taken as they are all the same.
  const bool direct = a.visual->c_class == TrueColor || a.visual->c_class == DirectColor;
  look.fits = direct && a.visual->red_mask == 0xFF0000 && a.visual->green_mask == 0xFF00 &&
              a.visual->blue_mask == 0xFF && (a.depth == 24 || a.depth == 32) && ImageByteOrder(display) == LSBFirst;
  if (look.fits) look.gc = XCreateGC(display, xwindow, 0, nullptr);
  if (look.gc) ++g_contextsHeld;
  look.fits = look.fits && look.gc;
  return look;
}

// The window's look where its display has the extension and may show shared memory on
// it, else null. Under g_lock.
Look* SharedLookOf(SDL_Window* window, Display*& display, ::Window& xwindow) {
  display = HostXDisplayOf(window, &xwindow);
  if (!display || HostDisplayLost() || display != g_sharedOn.load() || g_refusedBy.load() == display) return nullptr;
  Look& look = LookOf(window, display, xwindow);
  return look.fits && !look.refused ? &look : nullptr;
}

}  // namespace
#endif

void HostXShareSurfaces(SDL_Window* window) {
#ifdef QM_SHARE_X11
  ::Window xwindow = 0;
  Display* display = HostXDisplayOf(window, &xwindow);
  if (!display || HostDisplayLost()) return;
  if (XShmQueryExtension(display)) {
    g_sharedOn = display;
    HostSetPixelMemory(&kShared);
    return;
  }
  g_sharedOn = nullptr;
  if (HostGetPixelMemory() == &kShared) {
    HostSetPixelMemory(nullptr);  // the surfaces made for an earlier display still go back to it
  }
#else
  (void)window;
#endif
}

bool HostXPutPixels(SDL_Window* window, const std::uint32_t* pixels, int width, int height, const SDL_Rect& r, int dx,
                    int dy) {
#ifdef QM_SHARE_X11
  if (!pixels || width <= 0 || height <= 0) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Blocks().find(pixels);
  if (it == Blocks().end()) return false;
  Block& b = it->second;
  if (b.bytes < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
  ::Window xwindow = 0;
  Display* display = nullptr;
  Look* look = SharedLookOf(window, display, xwindow);
  if (!look) return false;
  for (auto at = g_released.begin(); at != g_released.end();) {
    if (at->first != display) {
      ++at;
      continue;
    }
    XShmSegmentInfo gone{};
    gone.shmseg = at->second;
    XShmDetach(display, &gone);
    at = g_released.erase(at);
  }
  if (b.on != display && !Attach(display, it->first, b)) {
    g_refusedBy = display;
    return false;
  }
  if (r.w <= 0 || r.h <= 0) return true;  // nothing changed: what shows is the block's
  XImage* image = XShmCreateImage(display, look->visual, static_cast<unsigned>(look->depth), ZPixmap, nullptr, &b.info,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return false;
  const bool fits = image->bits_per_pixel == 32 && image->bytes_per_line == width * 4 && image->byte_order == LSBFirst;
  bool refused = false;
  if (fits) {
    image->data = static_cast<char*>(const_cast<void*>(static_cast<const void*>(pixels)));
    HostXTrap trap(display);
    XShmPutImage(display, xwindow, look->gc, image, r.x, r.y, r.x + dx, r.y + dy, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), False);
    // Done before the program draws into the block again.
    XSync(display, False);
    refused = trap.refused();
  }
  // The image does not own the pixels or the block's description.
  image->data = nullptr;
  image->obdata = nullptr;
  XDestroyImage(image);
  if (!fits) look->fits = false;
  // A put the display refused showed nothing: this window's pixels go the other way.
  if (refused) look->refused = true;
  return fits && !refused && !HostDisplayLost();
#else
  (void)window;
  (void)pixels;
  (void)width;
  (void)height;
  (void)r;
  (void)dx;
  (void)dy;
  return false;
#endif
}

bool HostXCanPutPixels(SDL_Window* window) {
#ifdef QM_SHARE_X11
  std::lock_guard<std::mutex> guard(g_lock);
  ::Window xwindow = 0;
  Display* display = nullptr;
  return SharedLookOf(window, display, xwindow) != nullptr;
#else
  (void)window;
  return false;
#endif
}

void HostXBlackAround(SDL_Window* window, const SDL_Rect& inside, int width, int height) {
#ifdef QM_SHARE_X11
  std::lock_guard<std::mutex> guard(g_lock);
  ::Window xwindow = 0;
  Display* display = nullptr;
  Look* look = SharedLookOf(window, display, xwindow);
  if (!look) return;
  const int right = inside.x + inside.w, bottom = inside.y + inside.h;
  XRectangle bars[4];
  int n = 0;
  auto bar = [&](int x0, int y0, int x1, int y1) {
    if (x1 <= x0 || y1 <= y0) return;
    bars[n++] = XRectangle{static_cast<short>(x0), static_cast<short>(y0), static_cast<unsigned short>(x1 - x0),
                           static_cast<unsigned short>(y1 - y0)};
  };
  bar(0, 0, width, inside.y);
  bar(0, bottom, width, height);
  bar(0, inside.y, inside.x, bottom);
  bar(right, inside.y, width, bottom);
  if (n == 0) return;
  XSetForeground(display, look->gc, 0);
  XFillRectangles(display, xwindow, look->gc, bars, n);
  XFlush(display);
#else
  (void)window;
  (void)inside;
  (void)width;
  (void)height;
#endif
}

void HostXForgetWindow(SDL_Window* window) {
#ifdef QM_SHARE_X11
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_looks.find(window);
  if (it == g_looks.end()) return;
  FreeContext(it->second);
  g_looks.erase(it);
#else
  (void)window;
#endif
}

int HostXContextsHeld() {
#ifdef QM_SHARE_X11
  return g_contextsHeld.load();
#else
  return 0;
#endif
}

void HostXForgetSharedSurfaces() {
#ifdef QM_SHARE_X11
  std::lock_guard<std::mutex> guard(g_lock);
  // The display lets go of everything it attached when its connection closes.
  for (auto& [at, b] : Blocks()) {
    b.on = nullptr;
    b.info = XShmSegmentInfo{};
  }
  g_released.clear();
  // The windows' contexts are the program's to free: the connection's close frees only
  // what the server holds of them.
  for (auto& [window, look] : g_looks) FreeContext(look);
  g_looks.clear();
  g_refusedBy = nullptr;
  g_sharedOn = nullptr;
  // Surfaces made from now on are ordinary memory: the blocks were for that display.
  if (HostGetPixelMemory() == &kShared) HostSetPixelMemory(nullptr);
#endif
}

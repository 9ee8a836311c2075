// The window registry of the host seam and its event dispatch.
#include "platform/host/host_windows.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// One window's record: its last reported state and its latest surface. The surface lies either in
// `pixels` or in `shared`, and each way of handing one over empties the other. Width and height
// stay 0 until the first surface arrives, which PixelsOf takes as none.
struct Entry {
  HostWindowState state;
  // A copy of the surface, in memory a back end can show as it is.
  HostPixels pixels;
  // A surface handed over without a copy (HostShareWindowSurfaceRect), in place of pixels.
  std::shared_ptr<const HostPixels> shared;
  int width = 0, height = 0;
  std::uint64_t serial = 0;  // counts the surfaces handed over
  // What changed since the surface of serial `changedFrom` (a changed-area reader's last).
  std::uint64_t changedFrom = 0;
  // One pending rectangle per window, grown by each handover and emptied when
  // HostReadWindowSurfaceChanged takes it. The other readers leave it alone, so they cost that
  // reader nothing.
  HostRect changed;
};

// The surface's pixels, width x height of them; null while there are none (a shared
// surface that its owner has made anew at another size and not handed over again).
const std::uint32_t* PixelsOf(const Entry& e) {
  // Both factors are widened before the multiplication, so the product is not computed in int,
  // where a large surface could overflow.
  const size_t n = static_cast<size_t>(e.width) * static_cast<size_t>(e.height);
  if (n == 0) return nullptr;
  if (e.shared) return e.shared->size() == n ? e.shared->data() : nullptr;
  return e.pixels.size() == n ? e.pixels.data() : nullptr;
}

// The smallest rectangle around both, so it can take in pixels neither covers: 10 x 10 at (0, 0)
// with 5 x 5 at (20, 20) gives 25 x 25 at (0, 0). An empty side is skipped first, or its corner
// would stretch the result.
HostRect Union(const HostRect& a, const HostRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return HostRect{x0, y0, x1 - x0, y1 - y0};
}

// r cut to a surface of width x height pixels.
HostRect Clip(HostRect r, int width, int height) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
  // On a 100 x 25 surface, 20 x 20 at (-5, 10) becomes 15 x 15 at (0, 10). A rectangle wholly
  // outside would give a negative or zero extent, so the default one is returned instead.
  return x1 > x0 && y1 > y0 ? HostRect{x0, y0, x1 - x0, y1 - y0} : HostRect{};
}

// `lock` guards the plain members. The atomics are used without it, so posting an event, waking
// the back end or reading a count does not wait for a reader that holds the lock.
struct Registry {
  std::mutex lock;
  std::vector<Entry> windows;
  const HostWindowBackend* backend = nullptr;
  std::atomic<HostEventSink> sink{nullptr};
  int displayW = 0, displayH = 0;
  std::vector<HostWindowId> deviceFullscreen;  // windows a drawing device shows full screen
  std::atomic<void (*)()> wake{nullptr};
  std::atomic<std::uint64_t> shows{0};         // reports that change what a back end shows
  std::atomic<std::uint64_t> surfaceShows{0};  // of them, the new pixels of a surface
  std::atomic<std::uint64_t> bells{0};         // beeps asked for
  std::atomic<std::uint64_t> raises{0};        // raises of the foreground asked for
};

Registry& R() {
  static Registry* r = new Registry;  // windows may report late in shut-down
  return *r;
}

// A window's state as reported, full screen also where a drawing device asks for it
// (under the registry's lock).
HostWindowState Reported(const Entry& e) {
  // Works on a copy, so the device's full screen never enters the stored state: once the device
  // lets go, the program's own value shows again.
  HostWindowState state = e.state;
  const auto& full = R().deviceFullscreen;
  if (std::find(full.begin(), full.end(), state.id) != full.end()) state.fullscreen = true;
  return state;
}

}  // namespace

// Only swaps the pointer: windows already registered are not announced to the new back end.
// Callers copy the pointer under the lock and call through it afterwards, so a replaced back end
// must stay valid until such calls are over.
void HostSetWindowBackend(const HostWindowBackend* backend) {
  std::lock_guard<std::mutex> guard(R().lock);
  R().backend = backend;
}

void HostWindowCreated(const HostWindowState& state) {
  // Filled under the lock and used after it is released: the callback may then ask the registry
  // itself, which would deadlock on this non-recursive mutex otherwise.
  const HostWindowBackend* backend;
  HostWindowState reported;
  {
    std::lock_guard<std::mutex> guard(R().lock);
    auto& ws = R().windows;
    // An id reported as created again replaces its old entry, surface and serial included, so the
    // list holds at most one entry per id.
    ws.erase(std::remove_if(ws.begin(), ws.end(), [&](const Entry& e) { return e.state.id == state.id; }), ws.end());
    ws.push_back(Entry{state, {}, {}, 0, 0, 0, 0, {}});
    reported = Reported(ws.back());
    backend = R().backend;
  }
  if (backend && backend->created) backend->created(reported);
  HostWakeShow();
}

void HostWindowChanged(const HostWindowState& state) {
  const HostWindowBackend* backend;
  HostWindowState reported;
  {
    std::lock_guard<std::mutex> guard(R().lock);
    auto& ws = R().windows;
    // A change for an id that is not registered is dropped; it does not create an entry.
    auto it = std::find_if(ws.begin(), ws.end(), [&](const Entry& e) { return e.state.id == state.id; });
    // A report of the state the window had already (the focus moved inside it) changes
    // nothing a back end shows.
    if (it == ws.end() || it->state == state) return;
    it->state = state;
    reported = Reported(*it);
    backend = R().backend;
  }
  if (backend && backend->changed) backend->changed(reported);
  HostWakeShow();
}

void HostWindowDestroyed(HostWindowId id) {
  const HostWindowBackend* backend;
  {
    std::lock_guard<std::mutex> guard(R().lock);
    auto& ws = R().windows;
    auto it = std::find_if(ws.begin(), ws.end(), [&](const Entry& e) { return e.state.id == id; });
    if (it == ws.end()) return;
    ws.erase(it);
    // The full-screen mark goes with the window, or a later window given the same id would be
    // reported full screen from the start.
    auto& full = R().deviceFullscreen;
    full.erase(std::remove(full.begin(), full.end(), id), full.end());
    backend = R().backend;
  }
  if (backend && backend->destroyed) backend->destroyed(id);
  HostWakeShow();
}

std::vector<HostWindowState> HostListWindows() {
  std::lock_guard<std::mutex> guard(R().lock);
  std::vector<HostWindowState> out;
  for (const Entry& e : R().windows) out.push_back(Reported(e));
  return out;
}

bool HostFindWindow(HostWindowId id, HostWindowState& state) {
  std::lock_guard<std::mutex> guard(R().lock);
  for (const Entry& e : R().windows) {
    if (e.state.id == id) {
      state = Reported(e);
      return true;
    }
  }
  return false;
}

void HostSetDeviceFullscreen(HostWindowId id, bool fullscreen) {
  if (!id) return;
  const HostWindowBackend* backend = nullptr;
  HostWindowState state;
  {
    std::lock_guard<std::mutex> guard(R().lock);
    auto& full = R().deviceFullscreen;
    auto at = std::find(full.begin(), full.end(), id);
    // Found already equals wanted, so there is nothing to do. Past this line, a request to end
    // full screen has surely found the id, which makes `at` valid for the erase below.
    if ((at != full.end()) == fullscreen) return;
    if (fullscreen) {
      full.push_back(id);
    } else {
      full.erase(at);
    }
    auto& ws = R().windows;
    auto it = std::find_if(ws.begin(), ws.end(), [&](const Entry& e) { return e.state.id == id; });
    // The mark is kept even when the window is not registered yet: HostWindowCreated then reports
    // it full screen at once.
    if (it == ws.end()) return;
    state = Reported(*it);
    backend = R().backend;
  }
  if (backend && backend->changed) backend->changed(state);
  HostWakeShow();
}

void HostSetWindowSurface(HostWindowId id, const std::uint32_t* pixels, int width, int height) {
  HostSetWindowSurfaceRect(id, pixels, width, height, HostRect{0, 0, width, height});
}

// Copies the pixels, so the caller may reuse its buffer on return. With an unchanged size only the
// `changed` rows are copied, so the caller must name every pixel that differs from the last
// handover.
void HostSetWindowSurfaceRect(HostWindowId id, const std::uint32_t* pixels, int width, int height, HostRect changed) {
  if (!pixels || width <= 0 || height <= 0) return;
  changed = Clip(changed, width, height);
  {
    std::lock_guard<std::mutex> guard(R().lock);
    for (Entry& e : R().windows) {
      if (e.state.id != id) continue;
      const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
      // Without a stored copy of the same size there is nothing to patch: the whole surface is
      // copied and counts as changed, whatever rectangle was given.
      if (e.shared || e.width != width || e.height != height || e.pixels.size() != n) {
        e.shared.reset();
        e.pixels.assign(pixels, pixels + n);
        e.width = width;
        e.height = height;
        changed = HostRect{0, 0, width, height};
      } else {
        for (int y = changed.y; y < changed.y + changed.height; ++y) {
          // Index of the row's first changed pixel: at width 100, x 5 and y 2 it is 205.
          const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(changed.x);
          std::copy(pixels + at, pixels + at + changed.width, e.pixels.begin() + static_cast<std::ptrdiff_t>(at));
        }
      }
      e.changed = Union(e.changed, changed);
      ++e.serial;
    }
  }
  R().surfaceShows.fetch_add(1);
  HostWakeShow();
}

// Keeps a reference instead of copying. The buffer's size must match width x height exactly, or
// the call does nothing.
void HostShareWindowSurfaceRect(HostWindowId id, std::shared_ptr<const HostPixels> pixels, int width, int height,
                                HostRect changed) {
  if (!pixels || width <= 0 || height <= 0 ||
      pixels->size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  changed = Clip(changed, width, height);
  {
    std::lock_guard<std::mutex> guard(R().lock);
    for (Entry& e : R().windows) {
      if (e.state.id != id) continue;
      // The rectangle only means something against the same buffer at the same size; otherwise
      // everything counts as changed.
      if (e.shared != pixels || e.width != width || e.height != height) changed = HostRect{0, 0, width, height};
      e.shared = pixels;
      e.width = width;
      e.height = height;
      // The store's own copy is not needed while the surface is shared.
      HostPixels().swap(e.pixels);
      e.changed = Union(e.changed, changed);
      ++e.serial;
    }
  }
  R().surfaceShows.fetch_add(1);
  HostWakeShow();
}

bool HostGetWindowSurface(HostWindowId id, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  std::lock_guard<std::mutex> guard(R().lock);
  for (const Entry& e : R().windows) {
    const std::uint32_t* px = e.state.id == id ? PixelsOf(e) : nullptr;
    if (!px) continue;
    pixels.assign(px, px + static_cast<size_t>(e.width) * static_cast<size_t>(e.height));
    width = e.width;
    height = e.height;
    return true;
  }
  return false;
}

// Copies only when the window's serial differs from the caller's, then updates it. The first
// surface has serial 1, so a caller starting at 0 gets it. The test is for difference, not for a
// higher number, so a window created anew, counting from 1 again, is still read by a caller at 7.
bool HostGetWindowSurfaceSince(HostWindowId id, std::uint64_t& serial, std::vector<std::uint32_t>& pixels, int& width,
                               int& height) {
  std::lock_guard<std::mutex> guard(R().lock);
  for (const Entry& e : R().windows) {
    const std::uint32_t* px = e.state.id == id && e.serial != serial ? PixelsOf(e) : nullptr;
    if (!px) continue;
    pixels.assign(px, px + static_cast<size_t>(e.width) * static_cast<size_t>(e.height));
    width = e.width;
    height = e.height;
    serial = e.serial;
    return true;
  }
  return false;
}

// Hands `read` the stored pixels without a copy, under the registry's lock. The callback must not
// call functions here that take the lock, nor keep the pointer after it returns.
bool HostReadWindowSurfaceSince(HostWindowId id, std::uint64_t& serial,
                                const std::function<void(const std::uint32_t*, int, int)>& read) {
  std::lock_guard<std::mutex> guard(R().lock);
  for (const Entry& e : R().windows) {
    const std::uint32_t* px = e.state.id == id && e.serial != serial ? PixelsOf(e) : nullptr;
    if (!px) continue;
    serial = e.serial;
    read(px, e.width, e.height);
    return true;
  }
  return false;
}

bool HostReadWindowSurfaceChanged(HostWindowId id, std::uint64_t& serial,
                                  const std::function<void(const std::uint32_t*, int, int, HostRect)>& read) {
  std::lock_guard<std::mutex> guard(R().lock);
  for (Entry& e : R().windows) {
    const std::uint32_t* px = e.state.id == id && e.serial != serial ? PixelsOf(e) : nullptr;
    if (!px) continue;
    const HostRect all{0, 0, e.width, e.height};
    // The pending rectangle counts from `changedFrom`, so it serves only the reader that stopped
    // there. With changedFrom 4 and serial now 6, a reader at 4 gets the union of both changes,
    // one at 3 the whole surface. The clip is needed because the union may reach back to a larger,
    // earlier size.
    const HostRect changed = serial != 0 && serial == e.changedFrom ? Clip(e.changed, e.width, e.height) : all;
    serial = e.serial;
    // From here the rectangle collects changes for this reader; two readers taking turns therefore
    // each get whole surfaces.
    e.changedFrom = e.serial;
    e.changed = HostRect{};
    read(px, e.width, e.height, changed);
    return true;
  }
  return false;
}

void HostSetDisplaySize(int width, int height) {
  std::lock_guard<std::mutex> guard(R().lock);
  // Both are stored or neither: one bad value makes the size unknown, so HostGetDisplaySize need
  // only test the width.
  R().displayW = width > 0 && height > 0 ? width : 0;
  R().displayH = width > 0 && height > 0 ? height : 0;
}

bool HostGetDisplaySize(int& width, int& height) {
  std::lock_guard<std::mutex> guard(R().lock);
  if (R().displayW <= 0) return false;
  width = R().displayW;
  height = R().displayH;
  return true;
}

void HostSetShowWake(void (*wake)()) { R().wake.store(wake); }

void HostWakeShow() {
  // Counted before the wake, so whoever is woken finds the new count. The pointer is then loaded
  // once, so the one tested is the one called.
  R().shows.fetch_add(1);
  if (void (*wake)() = R().wake.load()) wake();
}

std::uint64_t HostShowCount() { return R().shows.load(); }

void HostRingBell() {
  // Wakes without going through HostWakeShow: a beep changes nothing on show, so `shows` stays as
  // it is, unlike for a raise.
  R().bells.fetch_add(1);
  if (void (*wake)() = R().wake.load()) wake();
}

std::uint64_t HostBellCount() { return R().bells.load(); }

void HostRaiseForeground() {
  R().raises.fetch_add(1);
  HostWakeShow();
}

std::uint64_t HostRaiseCount() { return R().raises.load(); }

std::uint64_t HostSurfaceShowCount() { return R().surfaceShows.load(); }

void HostSetEventSink(HostEventSink sink) { R().sink.store(sink); }

// The sink runs on the calling thread, outside the lock, before this returns. False means that no
// sink was set and the event is dropped, not queued.
bool HostPostEvent(const HostEvent& event) {
  HostEventSink sink = R().sink.load();
  if (!sink) return false;
  sink(event);
  return true;
}

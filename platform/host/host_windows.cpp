// The window registry of the host seam and its event dispatch.
#include "platform/host/host_windows.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

struct Entry {
  HostWindowState state;
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  std::uint64_t serial = 0;  // counts the surfaces handed over
};

struct Registry {
  std::mutex lock;
  std::vector<Entry> windows;
  const HostWindowBackend* backend = nullptr;
  std::atomic<HostEventSink> sink{nullptr};
  int displayW = 0, displayH = 0;
  std::vector<HostWindowId> deviceFullscreen;  // windows a drawing device shows full screen
  std::atomic<void (*)()> wake{nullptr};
};

Registry& R() {
  static Registry* r = new Registry;  // windows may report late in shut-down
  return *r;
}

// A window's state as reported, full screen also where a drawing device asks for it
// (under the registry's lock).
HostWindowState Reported(const Entry& e) {
  HostWindowState state = e.state;
  const auto& full = R().deviceFullscreen;
  if (std::find(full.begin(), full.end(), state.id) != full.end()) state.fullscreen = true;
  return state;
}

}  // namespace

void HostSetWindowBackend(const HostWindowBackend* backend) {
  std::lock_guard<std::mutex> guard(R().lock);
  R().backend = backend;
}

void HostWindowCreated(const HostWindowState& state) {
  const HostWindowBackend* backend;
  HostWindowState reported;
  {
    std::lock_guard<std::mutex> guard(R().lock);
    auto& ws = R().windows;
    ws.erase(std::remove_if(ws.begin(), ws.end(), [&](const Entry& e) { return e.state.id == state.id; }), ws.end());
    ws.push_back(Entry{state, {}, 0, 0, 0});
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
    auto it = std::find_if(ws.begin(), ws.end(), [&](const Entry& e) { return e.state.id == state.id; });
    if (it == ws.end()) return;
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
    if ((at != full.end()) == fullscreen) return;
    if (fullscreen) {
      full.push_back(id);
    } else {
      full.erase(at);
    }
    auto& ws = R().windows;
    auto it = std::find_if(ws.begin(), ws.end(), [&](const Entry& e) { return e.state.id == id; });
    if (it == ws.end()) return;
    state = Reported(*it);
    backend = R().backend;
  }
  if (backend && backend->changed) backend->changed(state);
  HostWakeShow();
}

void HostSetWindowSurface(HostWindowId id, const std::uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  {
    std::lock_guard<std::mutex> guard(R().lock);
    for (Entry& e : R().windows) {
      if (e.state.id != id) continue;
      e.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
      e.width = width;
      e.height = height;
      ++e.serial;
    }
  }
  HostWakeShow();
}

bool HostGetWindowSurface(HostWindowId id, std::vector<std::uint32_t>& pixels, int& width, int& height) {
  std::lock_guard<std::mutex> guard(R().lock);
  for (const Entry& e : R().windows) {
    if (e.state.id != id || e.pixels.empty()) continue;
    pixels = e.pixels;
    width = e.width;
    height = e.height;
    return true;
  }
  return false;
}

bool HostGetWindowSurfaceSince(HostWindowId id, std::uint64_t& serial, std::vector<std::uint32_t>& pixels, int& width,
                               int& height) {
  std::lock_guard<std::mutex> guard(R().lock);
  for (const Entry& e : R().windows) {
    if (e.state.id != id || e.pixels.empty() || e.serial == serial) continue;
    pixels = e.pixels;
    width = e.width;
    height = e.height;
    serial = e.serial;
    return true;
  }
  return false;
}

bool HostReadWindowSurfaceSince(HostWindowId id, std::uint64_t& serial,
                                const std::function<void(const std::uint32_t*, int, int)>& read) {
  std::lock_guard<std::mutex> guard(R().lock);
  for (const Entry& e : R().windows) {
    if (e.state.id != id || e.pixels.empty() || e.serial == serial) continue;
    serial = e.serial;
    read(e.pixels.data(), e.width, e.height);
    return true;
  }
  return false;
}

void HostSetDisplaySize(int width, int height) {
  std::lock_guard<std::mutex> guard(R().lock);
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
  if (void (*wake)() = R().wake.load()) wake();
}

void HostSetEventSink(HostEventSink sink) { R().sink.store(sink); }

bool HostPostEvent(const HostEvent& event) {
  HostEventSink sink = R().sink.load();
  if (!sink) return false;
  sink(event);
  return true;
}

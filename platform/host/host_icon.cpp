/*
 * Keeps the latest icon set for each window and copies it out to a reader whose serial differs
 * from the stored one. Setting an icon stamps it with a new serial, then asks for a wake-up.
 */
#include "platform/host/host_icon.h"

#include <map>
#include <mutex>

namespace {

struct Icon {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  std::uint64_t serial = 0;
};

struct Icons {
  std::mutex lock;
  std::map<HostWindowId, Icon> icons;
  std::uint64_t serial = 0;
};

Icons& I() {
  static Icons* icons = new Icons;  // windows may report late in shut-down
  return *icons;
}

}  // namespace

void HostSetWindowIcon(HostWindowId id, const std::uint32_t* argb, int width, int height) {
  Icons& all = I();
  {
    std::lock_guard<std::mutex> guard(all.lock);
    Icon& icon = all.icons[id];
    if (argb && width > 0 && height > 0) {
      icon.pixels.assign(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
      icon.width = width;
      icon.height = height;
    } else {
      icon.pixels.clear();
      icon.width = icon.height = 0;
    }
    // Removal is stamped too: the entry stays, and a reader gets empty pixels. One counter serves
    // all windows, so serials start at 1 and differ between windows.
    icon.serial = ++all.serial;
  }
  // Called with the lock released, so a woken reader need not wait for it.
  HostWakeShow();
}

bool HostGetWindowIconSince(HostWindowId id, std::uint64_t& serial, std::vector<std::uint32_t>& argb, int& width,
                            int& height) {
  Icons& all = I();
  std::lock_guard<std::mutex> guard(all.lock);
  auto it = all.icons.find(id);
  if (it == all.icons.end() || it->second.serial == serial) return false;
  serial = it->second.serial;
  argb = it->second.pixels;
  width = it->second.width;
  height = it->second.height;
  return true;
}

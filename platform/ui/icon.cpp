// Icons: the program's own, as its file's first icon, and the ones windows show.
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/files.h"
#include "platform/host/host_icon.h"
#include "platform/ui/dialog.h"
#include "platform/ui/uiinternal.h"
#include "platform/ui/winuser.h"

struct HICON__ {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
};

namespace {

struct WindowIcons {
  HICON small = nullptr, big = nullptr;
};

struct Icons {
  std::mutex lock;
  HICON__ program;                      // empty until the program registers its icon
  std::map<HWND, WindowIcons> windows;  // as WM_SETICON gave them
  // Icons of the resources, one per resource for the program's life (DestroyIcon
  // leaves them), as the platform shares them.
  std::map<const UiIconTemplate*, HICON> resources;
};

Icons& I() {
  static Icons* icons = new Icons;  // windows may change late in shut-down
  return *icons;
}

// Two paths name the same file (case and separators as the file layer reads them).
bool SameFile(LPCSTR a, LPCSTR b) {
  char fa[MAX_PATH * 4], fb[MAX_PATH * 4];
  if (!GetFullPathNameA(a, sizeof fa, fa, nullptr) || !GetFullPathNameA(b, sizeof fb, fb, nullptr)) return false;
  return std::strcmp(fa, fb) == 0;
}

}  // namespace

void UiSetProgramIcon(const std::uint32_t* argb, int width, int height) {
  Icons& all = I();
  std::lock_guard<std::mutex> guard(all.lock);
  if (!argb || width <= 0 || height <= 0) {
    all.program = HICON__{};
    return;
  }
  all.program.pixels.assign(argb, argb + static_cast<size_t>(width) * static_cast<size_t>(height));
  all.program.width = width;
  all.program.height = height;
}

HICON ExtractIconA(HINSTANCE, LPCSTR exeFileName, UINT iconIndex) {
  if (!exeFileName || iconIndex != 0) return nullptr;
  char self[MAX_PATH * 4];
  if (!GetModuleFileNameA(nullptr, self, sizeof self) || !SameFile(exeFileName, self)) return nullptr;
  Icons& all = I();
  std::lock_guard<std::mutex> guard(all.lock);
  if (all.program.pixels.empty()) return nullptr;
  return new HICON__(all.program);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  const UiIconTemplate* t = UiFindIconTemplate(instance, name);
  if (!t || !t->argb || t->width <= 0 || t->height <= 0) return nullptr;
  Icons& all = I();
  std::lock_guard<std::mutex> guard(all.lock);
  HICON& icon = all.resources[t];
  if (!icon) {
    icon = new HICON__;
    icon->pixels.assign(t->argb, t->argb + static_cast<size_t>(t->width) * static_cast<size_t>(t->height));
    icon->width = t->width;
    icon->height = t->height;
  }
  return icon;
}

BOOL DestroyIcon(HICON icon) {
  if (!icon) return FALSE;
  {
    // A window keeps no icon that is gone.
    Icons& all = I();
    std::lock_guard<std::mutex> guard(all.lock);
    for (const auto& [t, shared] : all.resources) {
      if (shared == icon) return TRUE;
    }
    for (auto& [hwnd, w] : all.windows) {
      if (w.small == icon) w.small = nullptr;
      if (w.big == icon) w.big = nullptr;
    }
  }
  ui::ForgetClassIcon(icon);
  delete icon;
  return TRUE;
}

namespace ui {

namespace {

// The host shows one icon: the big one the window was given, else its class's, else its
// small one. Called with the icons' lock held.
void ShowOnHost(HWND hwnd, const WindowIcons& w, HICON classIcon) {
  const HICON shown = w.big ? w.big : (classIcon ? classIcon : w.small);
  const auto id = static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd));
  if (shown) {
    HostSetWindowIcon(id, shown->pixels.data(), shown->width, shown->height);
  } else {
    HostSetWindowIcon(id, nullptr, 0, 0);
  }
}

}  // namespace

LRESULT SetWindowIcon(HWND hwnd, WPARAM which, HICON icon) {
  const HICON classIcon = ClassIconOf(hwnd);  // before the icons' lock: the windows' lock comes first
  Icons& all = I();
  std::lock_guard<std::mutex> guard(all.lock);
  WindowIcons& w = all.windows[hwnd];
  HICON& slot = which == ICON_BIG ? w.big : w.small;
  HICON old = slot;
  slot = icon;
  ShowOnHost(hwnd, w, classIcon);
  return reinterpret_cast<LRESULT>(old);
}

void ShowClassIcon(HWND hwnd) {
  const HICON classIcon = ClassIconOf(hwnd);
  if (!classIcon) return;
  Icons& all = I();
  std::lock_guard<std::mutex> guard(all.lock);
  auto it = all.windows.find(hwnd);
  ShowOnHost(hwnd, it == all.windows.end() ? WindowIcons{} : it->second, classIcon);
}

LRESULT GetWindowIcon(HWND hwnd, WPARAM which) {
  Icons& all = I();
  std::lock_guard<std::mutex> guard(all.lock);
  auto it = all.windows.find(hwnd);
  if (it == all.windows.end()) return 0;
  return reinterpret_cast<LRESULT>(which == ICON_BIG ? it->second.big : it->second.small);
}

}  // namespace ui

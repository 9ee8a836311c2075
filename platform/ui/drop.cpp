// Dropped files: the drop objects behind HDROP, the target search and the default handling.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/ui/shellapi.h"
#include "platform/ui/uiinternal.h"

struct HDROP__ {
  std::vector<std::string> paths;  // CP932 Windows paths
};

namespace {

// The drops handed out and not yet released: a handle is checked here before use, so a
// drop released twice, or by a parent after its child took it, does no harm.
std::mutex g_dropLock;
std::set<HDROP> g_drops;

bool Live(HDROP drop) { return g_drops.count(drop) != 0; }

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  const LONG ex = GetWindowLongA(hwnd, GWL_EXSTYLE);
  SetWindowLongA(hwnd, GWL_EXSTYLE,
                 accept ? (ex | static_cast<LONG>(WS_EX_ACCEPTFILES)) : (ex & ~static_cast<LONG>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileA(HDROP drop, UINT file, LPSTR buffer, UINT size) {
  std::lock_guard<std::mutex> g(g_dropLock);
  if (!Live(drop)) return 0;
  if (file == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
  if (file >= drop->paths.size()) return 0;
  const std::string& path = drop->paths[file];
  if (!buffer) return static_cast<UINT>(path.size());
  if (size == 0) return 0;
  const std::string_view cut = Cp932Truncate(path, size - 1);
  std::memcpy(buffer, cut.data(), cut.size());
  buffer[cut.size()] = '\0';
  return static_cast<UINT>(cut.size());
}

void DragFinish(HDROP drop) {
  std::lock_guard<std::mutex> g(g_dropLock);
  if (g_drops.erase(drop)) delete drop;
}

size_t UiLiveDropCount() {
  std::lock_guard<std::mutex> g(g_dropLock);
  return g_drops.size();
}

bool UiInjectDropFiles(HWND top, int x, int y, const std::vector<std::string>& hostPathsUtf8) {
  if (!IsWindow(top) || hostPathsUtf8.empty()) return false;
  POINT screen{x, y};
  ClientToScreen(top, &screen);
  HWND target = ui::WindowFromPointIn(top, screen);
  while (target && !(static_cast<DWORD>(GetWindowLongA(target, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES))
    target = (GetWindowLongA(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
  if (!target) return false;
  auto* drop = new HDROP__();
  for (const std::string& p : hostPathsUtf8) drop->paths.push_back(WindowsPathFromHost(p));
  {
    std::lock_guard<std::mutex> g(g_dropLock);
    g_drops.insert(drop);
  }
  if (!PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    DragFinish(drop);
    return false;
  }
  return true;
}

namespace ui {

LRESULT DefDropFiles(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
    if (HWND parent = GetParent(hwnd)) return SendMessageA(parent, WM_DROPFILES, wParam, lParam);
  }
  // Nobody took it: released here.
  DragFinish(reinterpret_cast<HDROP>(wParam));
  return 0;
}

}  // namespace ui

// The windows a modal loop holds. While a modal dialog, message box or property sheet
// runs, its owner and every other top-level window of its thread wait disabled under it:
// no click, key or menu reaches a window beside the one the person must answer first (a
// palette beside the stage window under the stage window's question), and a window its
// program enables meanwhile waits until the loop ends. As the loop ends, each of them
// takes the state its program wants: the one it had, or the last its program asked for
// meanwhile.

#include <utility>
#include <vector>

#include "platform/ui/windowparts.h"

namespace ui {

namespace {

// Whether the window waits under the modal loop of `modal` as the loop starts: a top-level
// window (its owner, or one of the loop's thread) that no loop holds yet and is neither the
// modal window, one that window owns (its lists and menus), nor a menu or tooltip.
bool WaitsUnder(const Window& w, const Window& modal, HWND owner) {
  if (w.hwnd == modal.hwnd || (w.style & WS_CHILD) || w.destroying || w.heldBy) return false;
  if (w.hwnd == owner) return true;
  return w.thread == modal.thread && !IsMenuLike(w) && !OwnedThrough(&w, modal.hwnd);
}

}  // namespace

void HoldWindowsUnder(HWND modal, HWND owner) {
  std::vector<std::pair<HWND, bool>> held;  // and whether it was enabled
  {
    Guard g(Lock());
    Window* m = Find(modal);
    if (!m) return;
    m->modalLoop = true;
    for (const auto& [hwnd, w] : S().windows) {
      if (WaitsUnder(*w, *m, owner)) held.emplace_back(hwnd, !(w->style & WS_DISABLED));
    }
  }
  for (const auto& [hwnd, enabled] : held) {
    if (enabled) EnableWindow(hwnd, FALSE);
    {
      Guard g(Lock());
      Window* w = Find(hwnd);
      if (!w) continue;
      w->heldBy = modal;
      w->enabledAfterHold = enabled;
    }
    // The host keeps the modal window above it.
    ReportWindowChanged(hwnd);
  }
  ReportWindowChanged(modal);
}

void ReleaseWindowsUnder(HWND modal) {
  std::vector<HWND> enable, released;
  {
    Guard g(Lock());
    if (Window* m = Find(modal)) m->modalLoop = false;
    for (const auto& [hwnd, w] : S().windows) {
      if (w->heldBy != modal) continue;
      w->heldBy = nullptr;
      released.push_back(hwnd);
      if (w->enabledAfterHold) enable.push_back(hwnd);
    }
  }
  for (HWND hwnd : enable) EnableWindow(hwnd, TRUE);
  for (HWND hwnd : released) ReportWindowChanged(hwnd);
  ReportWindowChanged(modal);
}

bool KeepHeldState(Window& w, bool enable) {
  if (!w.heldBy) return false;
  w.enabledAfterHold = enable;
  return true;
}

}  // namespace ui

// The windows a modal loop holds. While a modal dialog, message box or property sheet
// runs, its owner and every other top-level window of its thread wait disabled under it:
// no click, key or menu reaches a window beside the one the person must answer first (a
// palette beside the stage window under the stage window's question). A window waits for
// as long as any loop that holds it runs, whichever ends first: a box over a dialog holds
// what the dialog holds too, so that a dialog ended under its box frees nothing the box
// still holds. A window made while a loop runs waits under it as the windows before it
// do. A window its program enables or disables meanwhile (EnableWindow, or its style's
// WS_DISABLED through SetWindowLongA) stays disabled, and the wish is kept: as the last
// loop that holds it ends, it takes the state its program last asked for, else the one
// it had.

#include <algorithm>
#include <vector>

#include "platform/ui/windowparts.h"

namespace ui {

namespace {

// The modal loops that run now, in the order they started. Changed under Lock().
std::vector<HWND>& Loops() {
  static auto* loops = new std::vector<HWND>;  // never freed: windows may outlive static destruction
  return *loops;
}

bool HeldBy(const Window& w, HWND modal) {
  return std::find(w.heldBy.begin(), w.heldBy.end(), modal) != w.heldBy.end();
}

// Whether the window waits under the modal loop of `modal`: a top-level window (its owner,
// or one of the loop's thread) that the loop does not hold yet and is neither the modal
// window, one that window owns (its lists and menus), nor a menu or tooltip.
bool WaitsUnder(const Window& w, const Window& modal, HWND owner) {
  if (w.hwnd == modal.hwnd || (w.style & WS_CHILD) || w.destroying || HeldBy(w, modal.hwnd)) return false;
  if (w.hwnd == owner) return true;
  return w.thread == modal.thread && !IsMenuLike(w) && !OwnedThrough(&w, modal.hwnd);
}

// The loop holds the window too. The first loop to hold it keeps the state it has as its
// program's wish; true when the window is to be disabled now.
bool AddHold(Window& w, HWND modal) {
  const bool first = w.heldBy.empty();
  if (first) w.enabledAfterHold = !(w.style & WS_DISABLED);
  w.heldBy.push_back(modal);
  return first && w.enabledAfterHold;
}

// The loop lets the window go; true when no loop holds it any longer and its program
// wants it enabled.
bool DropHold(Window& w, HWND modal) {
  if (std::erase(w.heldBy, modal) == 0) return false;
  return w.heldBy.empty() && w.enabledAfterHold;
}

}  // namespace

void HoldWindowsUnder(HWND modal, HWND owner) {
  std::vector<HWND> held, disable;
  bool freed = false;
  {
    Guard g(Lock());
    Window* m = Find(modal);
    if (!m) return;
    m->modalLoop = true;
    if (std::find(Loops().begin(), Loops().end(), modal) == Loops().end()) Loops().push_back(modal);
    // The loop's own window is the one the person answers now: a loop that held it as it
    // was made lets it go.
    if (!m->heldBy.empty()) {
      m->heldBy.clear();
      freed = m->enabledAfterHold;
    }
    for (const auto& [hwnd, w] : S().windows) {
      if (!WaitsUnder(*w, *m, owner)) continue;
      held.push_back(hwnd);
      if (AddHold(*w, modal)) disable.push_back(hwnd);
    }
  }
  if (freed) SetWindowEnabled(modal, true);
  for (HWND hwnd : disable) SetWindowEnabled(hwnd, false);
  // The host keeps the modal window above them.
  for (HWND hwnd : held) ReportWindowChanged(hwnd);
  ReportWindowChanged(modal);
}

void HoldNewWindow(HWND hwnd) {
  bool disable = false;
  {
    Guard g(Lock());
    Window* w = Find(hwnd);
    if (!w) return;
    for (HWND modal : Loops()) {
      const Window* m = Find(modal);
      if (m && m->modalLoop && WaitsUnder(*w, *m, nullptr)) disable = AddHold(*w, modal) || disable;
    }
  }
  if (disable) SetWindowEnabled(hwnd, false);
}

void ReleaseWindowsUnder(HWND modal) {
  std::vector<HWND> enable, released;
  {
    Guard g(Lock());
    if (Window* m = Find(modal)) m->modalLoop = false;
    std::erase(Loops(), modal);
    for (const auto& [hwnd, w] : S().windows) {
      if (!HeldBy(*w, modal)) continue;
      released.push_back(hwnd);
      if (DropHold(*w, modal)) enable.push_back(hwnd);
    }
  }
  for (HWND hwnd : enable) SetWindowEnabled(hwnd, true);
  for (HWND hwnd : released) ReportWindowChanged(hwnd);
  ReportWindowChanged(modal);
}

bool KeepHeldState(Window& w, bool enable) {
  if (w.heldBy.empty()) return false;
  w.enabledAfterHold = enable;
  return true;
}

DWORD StyleAsAsked(const Window& w) {
  if (w.heldBy.empty()) return w.style;
  return w.enabledAfterHold ? (w.style & ~WS_DISABLED) : (w.style | WS_DISABLED);
}

DWORD KeepHeldStyle(Window& w, DWORD style) {
  return KeepHeldState(w, !(style & WS_DISABLED)) ? (style | WS_DISABLED) : style;
}

HWND InnermostHolder(const Window& w) {
  for (auto it = w.heldBy.rbegin(); it != w.heldBy.rend(); ++it) {
    const Window* holder = Find(*it);
    if (holder && !holder->offHost) return *it;
  }
  return nullptr;
}

bool HoldingLoopRuns(DWORD thread) {
  Guard g(Lock());
  return std::any_of(Loops().begin(), Loops().end(), [thread](HWND modal) {
    const Window* m = Find(modal);
    return m && m->modalLoop && m->thread == thread;
  });
}

}  // namespace ui

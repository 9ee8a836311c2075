// Parents, owners, children and siblings.

#include <algorithm>
#include <functional>

#include "platform/ui/windowparts.h"

namespace ui {

// Answers who belongs to whom by two separate links: parent, followed upwards only while a window
// has WS_CHILD, and owner, used between top-level windows. Searches for owned windows run
// backwards through the state's map, which is ordered by creation, so the newest match wins. The
// lower-case helpers that take no guard expect the caller to hold Lock().
HWND RootOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent && (w->style & WS_CHILD)) {
    Window* p = Find(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : nullptr;
}

bool IsInside(HWND hwnd, HWND ancestor) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    // Tested before the WS_CHILD check, so a window is inside itself and a top-level window can be
    // the ancestor asked for.
    if (w->hwnd == ancestor) return true;
    if (!(w->style & WS_CHILD)) break;
  }
  return false;
}

HWND EnabledPopupOf(HWND owner) {
  Guard g(Lock());
  for (auto it = S().windows.rbegin(); it != S().windows.rend(); ++it) {
    const Window* w = it->second.get();
    if (w->owner == owner && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
        !w->destroying)
      return w->hwnd;
  }
  return nullptr;
}

bool IsMenuLike(const Window& w) {
  // WS_CAPTION is made of two style bits, so it is compared whole: a popup with just a border
  // still counts as menu-like.
  return (w.style & WS_POPUP) && (w.exStyle & WS_EX_TOOLWINDOW) && (w.style & WS_CAPTION) != WS_CAPTION;
}

bool OwnedThrough(const Window* w, HWND owner) {
  // A cycle of owners ends the walk.
  for (int depth = 0; w && depth < 64; ++depth) {
    // If A is owned by B and B by C, asking for A and C fails on the first step and succeeds on
    // the second, at B.
    if (w->owner == owner) return true;
    w = Find(w->owner);
  }
  return false;
}

HWND WindowInFrontOf(HWND owner) {
  Guard g(Lock());
  HWND through = nullptr;
  for (auto it = S().windows.rbegin(); it != S().windows.rend(); ++it) {
    const Window* w = it->second.get();
    // A menu or a tooltip never takes the activation.
    if ((w->style & WS_CHILD) || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || w->destroying ||
        IsMenuLike(*w))
      continue;
    if (w->owner == owner) return w->hwnd;
    // Remembers the newest window owned indirectly, but the search goes on: a directly owned one
    // is preferred even when it is older.
    if (!through && OwnedThrough(w, owner)) through = w->hwnd;
  }
  return through;
}

bool ShowsOwned(HWND owner, const std::function<bool(const Window&)>& which) {
  Guard g(Lock());
  for (const auto& [hwnd, w] : S().windows) {
    // The predicate runs under Lock(), and the first window it accepts ends the search.
    if (w->owner == owner && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !w->destroying && which(*w))
      return true;
  }
  return false;
}

}  // namespace ui

using namespace ui;

HWND GetParent(HWND hwnd) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  return w->style & WS_CHILD ? w->parent : w->owner;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->style & WS_CHILD ? w->parent : kDesktop;
  // Flags other than GA_PARENT all give the top-level window.
  return RootOf(hwnd);
}

HWND GetWindow(HWND hwnd, UINT command) {
  Guard g(Lock());
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->style & WS_CHILD ? nullptr : w->owner;
  Window* p = Find(w->parent);
  // Only child windows have siblings here; a top-level window gets null for the remaining
  // commands.
  if (!p || !(w->style & WS_CHILD)) return nullptr;
  auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST:
      return sib.front();
    case GW_HWNDLAST:
      return sib.back();
    case GW_HWNDNEXT:
      // With children a, b, c, the next after b is c, and after c there is none.
      return it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == sib.begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Guard g(Lock());
  // IsInside counts the window itself, so that case is ruled out first.
  return hwnd != parent && IsInside(hwnd, parent) ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return kDesktop; }

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  if (processId) *processId = 1;
  return GetWindowThreadId(hwnd);
}

// SDL2 window back end: the window, its pump, and the windows of the layer's other
// top-level windows.
#include "platform/host/host_sdl.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ending.h"
#include "platform/host/host.h"
#include "platform/host/host_clipboard.h"
#include "platform/host/host_icon.h"
#include "platform/host/host_ime.h"
#include "platform/host/host_sdl_internal.h"
#include "platform/host/host_sdl_x11.h"
#include "platform/host/host_windows.h"

namespace hostsdl {

// The window; drawing threads reach it only under g_life, so it cannot go away
// while a frame is being handed over.
Window* g_win = nullptr;
std::mutex g_life;
// The window layer's window shown here: its input travels as host events, and its
// title, place and visibility follow what the window layer reports (applied by the
// thread that pumps SDL, the only one that may touch the windows).
std::atomic<HostWindowId> g_bound{0};
// The other windows, touched only by the pumping thread.
std::map<HostWindowId, Secondary> g_others;

namespace {

// Open for boxes alone (a box before the program's first window): nothing is bound, and
// every visible top-level window of the layer shows in a window of its own.
bool g_boxesOnly = false;
// The bound window went while the host's window stays open (the program's end): the
// layer's windows shown after it, the end's boxes, still show in windows of their own,
// as they do before the program's first window.
std::atomic<bool> g_boundGone{false};
HostWindowId g_raised = 0;  // the layer's foreground window as last raised
// One of our windows went with the keyboard while the layer had no foreground window to
// take it (the program activates the next one a moment later): the keyboard goes to the
// next foreground window.
bool g_keyboardOwed = false;
// A window the layer did not make its foreground window took the keyboard as it was shown
// (SDL gives it to every window it shows where no window manager of the desktop's
// conventions does it): the keyboard goes back to the foreground window.
bool g_keyboardTaken = false;

void Destroyed(HostWindowId id) {
  HostWindowId bound = id;
  if (g_bound.compare_exchange_strong(bound, 0)) g_boundGone = true;
}

const HostWindowBackend kBackend{nullptr, nullptr, &Destroyed};

constexpr DWORD kIdlePumpMs = 10;     // how long a wait without SDL lasts at most
constexpr DWORD kLostCheckMs = 1000;  // how long a wait in SDL lasts at most
constexpr int kLookAnywayMs = 10;     // the pump looks at the display at least this often

// The event that ended the pumping thread's wait, for its next pump (that thread only).
SDL_Event g_held{};
bool g_hasHeld = false;
// The wait ended on news from the display: the next pump looks at it.
bool g_news = false;

// The events SDL holds, after one read of the display per pump (SDL_PollEvent would read
// it again for every event taken).
bool NextEvent(SDL_Event& e) {
  if (g_hasHeld) {
    g_hasHeld = false;
    e = g_held;
    return true;
  }
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

bool HasFocus(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// The least and the largest size of a window the user may size, told to the desktop so
// that it offers no other (SDL tells it the one size of a window the user may not size).
void ApplyLimits(SDL_Window* window, Applied& applied, const HostWindowState& state) {
  if (!state.resizable || state.maxWidth <= 0 || state.maxHeight <= 0) return;
  if (applied.minW == state.minWidth && applied.minH == state.minHeight && applied.maxW == state.maxWidth &&
      applied.maxH == state.maxHeight)
    return;
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(window, &minW, &minH);
  // SDL refuses a least size above the largest one: room for the new least size first.
  SDL_SetWindowMaximumSize(window, std::max(state.maxWidth, minW), std::max(state.maxHeight, minH));
  SDL_SetWindowMinimumSize(window, state.minWidth, state.minHeight);
  SDL_SetWindowMaximumSize(window, state.maxWidth, state.maxHeight);
  // SDL keeps the window within them: a size it took so is not the user's.
  SDL_GetWindowSize(window, &applied.width, &applied.height);
  applied.minW = state.minWidth;
  applied.minH = state.minHeight;
  applied.maxW = state.maxWidth;
  applied.maxH = state.maxHeight;
}

// A size the user gave a host window that its layer window did not take (beyond the sizes
// it may take, or any size for a window the user may not size): once the layer shows its
// window at the size it kept (its surface is that size), the host window goes back to it,
// so that no part of it stays undrawn. A desktop that gives the refused size again (one
// that insists on its sizes) is left to it rather than fought over, until the layer sizes
// its window itself.
void KeepLayerSize(SDL_Window* window, Applied& applied, const HostWindowState& state, int surfaceW, int surfaceH) {
  if (surfaceW <= 0 || surfaceH <= 0 || surfaceW != state.clientWidth || surfaceH != state.clientHeight) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  if ((ww == surfaceW && wh == surfaceH) || (ww == applied.refusedW && wh == applied.refusedH)) return;
  SizeHostWindow(window, applied, surfaceW, surfaceH);
  applied.refusedW = ww;
  applied.refusedH = wh;
}

// Title, visibility, size policy and place of a host window as its layer window has them.
void ApplyCommon(SDL_Window* window, Applied& applied, const HostWindowState& state, bool place) {
  if (!applied.known || applied.title != state.titleUtf8) {
    SDL_SetWindowTitle(window, state.titleUtf8.c_str());
    HostSetLegacyTitle(window, state.titleUtf8);
  }
  if (!applied.known || applied.visible != state.visible) {
    if (state.visible) {
      // A menu or a tooltip never takes the keyboard (shown once: it goes when hidden).
      if (!((state.popup || state.tooltip) && !applied.known && HostXShowWithoutKeyboard(window))) {
        SDL_ShowWindow(window);
        if (!state.active && HostXHasKeyboard(window)) g_keyboardTaken = true;
      }
    } else {
      SDL_HideWindow(window);
    }
  }
  ApplyLimits(window, applied, state);
  if (!applied.known || applied.resizable != state.resizable)
    SDL_SetWindowResizable(window, state.resizable ? SDL_TRUE : SDL_FALSE);
  if (applied.known ? applied.minimized != state.minimized : state.minimized) {
    if (state.minimized) {
      SDL_MinimizeWindow(window);
    } else {
      SDL_RestoreWindow(window);
      // Restored from the desktop's icon, SDL takes the map event itself and keeps the
      // window marked hidden and minimised: shown again, the marks go, and a later
      // minimise by the user is reported.
      if (state.visible) SDL_ShowWindow(window);
    }
  }
  applied.minimized = state.minimized;
  int x = state.clientX, y = state.clientY;
  if (place && (!applied.known || applied.clientX != x || applied.clientY != y)) {
    // A place off the display (a program may place its window before the display is
    // known) is brought onto it, and the layer learns the place.
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (HostGetDisplaySize(dw, dh)) {
      x = std::clamp(x, 0, std::max(0, dw - ww));
      y = std::clamp(y, 0, std::max(0, dh - wh));
    }
    SDL_SetWindowPosition(window, x, y);
    if (x != state.clientX || y != state.clientY) {
      HostEvent moved;
      moved.kind = HostEventKind::Move;
      moved.window = state.id;
      moved.x = x;
      moved.y = y;
      HostPostEvent(moved);
    }
  }
  applied.known = true;
  applied.title = state.titleUtf8;
  applied.visible = state.visible;
  applied.resizable = state.resizable;
  applied.clientX = x;
  applied.clientY = y;
}

// Moves and sizes a window over its whole display before it asks to be full screen: where
// no window manager carries out that request, the window still covers the display, and its
// real size is the size the frame is scaled to.
void CoverDisplay(SDL_Window* window) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
}

void ApplyState(Window& win) {
  HostWindowState state;
  if (!HostFindWindow(g_bound.load(), state)) return;
  // A window the program made full screen covers the display (scaled, the display's
  // mode left as it is), and a window again when the program makes it one.
  bool full = win.madeFullscreen || state.fullscreen;
  if (full != win.fullscreen) {
    if (full) CoverDisplay(win.window);
    SDL_SetWindowFullscreen(win.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win.fullscreen = full;
    if (!full) SDL_SetWindowBordered(win.window, SDL_TRUE);
    if (!full && win.frameW > 0 && win.frameH > 0) SDL_SetWindowSize(win.window, win.frameW, win.frameH);
    win.applied = Applied{};
  }
  // A full-screen window stays where it is, at the display's size.
  state.resizable = state.resizable && !win.fullscreen;
  ApplyCommon(win.window, win.applied, state, !win.fullscreen);
  if (win.fullscreen) return;
  // A game's frames scale to whatever size the window has: the layer's size shows at once,
  // as if its surface were already that size.
  KeepLayerSize(win.window, win.applied, state, win.presented ? state.clientWidth : win.shownW,
                win.presented ? state.clientHeight : win.shownH);
}

void DestroySecondary(Secondary& s) {
  if (s.window) HostXForgetWindow(s.window);
  if (s.window) SDL_DestroyWindow(s.window);
  s = Secondary{};
}

// The SDL window showing a layer window, null when none does.
SDL_Window* SdlWindowOf(HostWindowId id) {
  if (!id) return nullptr;
  if (id == g_bound.load()) return g_win ? g_win->window : nullptr;
  auto it = g_others.find(id);
  return it == g_others.end() ? nullptr : it->second.window;
}

// A visible window of the layer waits for its first painted surface to get a host window
// (SyncSecondaries makes it then): its first pixels are more than new pixels.
bool g_awaitingSurface = false;

// Makes, updates and removes the host windows of the layer's other top-level windows.
// Over a full-screen window they are drawn into its frame instead (ComposeOverlays).
// True when it made or removed one.
bool SyncSecondaries(const Window& win) {
  bool madeOrGone = false;
  g_awaitingSurface = false;
  HostWindowId bound = g_bound.load();
  std::vector<HostWindowState> states;
  if ((bound || g_boxesOnly || g_boundGone) && !win.fullscreen) states = HostListWindows();
  bool keyboardGone = false;
  for (auto it = g_others.begin(); it != g_others.end();) {
    bool keep = std::any_of(states.begin(), states.end(),
                            [&](const HostWindowState& st) { return st.id == it->first && st.visible; });
    if (keep) {
      ++it;
    } else {
      // The display is asked too: SDL reads that a window just shown (a list's drop-down)
      // took the keyboard a while after it did.
      SDL_Window* gone = it->second.window;
      keyboardGone = keyboardGone || (gone && (HasFocus(gone) || HostXHasKeyboard(gone)));
      DestroySecondary(it->second);
      it = g_others.erase(it);
      madeOrGone = true;
    }
  }
  // A desktop without a window manager that follows the conventions gives the keyboard to
  // every window shown, menus and tooltips too; when such a window goes, the keyboard
  // would go nowhere: it goes back to the program's foreground window, at once or, when
  // there is none yet or it has no host window yet, once there is (RaiseForeground).
  if (keyboardGone) {
    g_keyboardOwed = true;
    for (const HostWindowState& st : states) {
      if (!st.active || !st.visible) continue;
      SDL_Window* window = st.id == bound ? win.window : SdlWindowOf(st.id);
      if (window && SDL_SetWindowInputFocus(window) == 0) g_keyboardOwed = false;
    }
  }
  for (const HostWindowState& st : states) {
    if (st.id == bound || !st.visible) continue;
    auto found = g_others.find(st.id);
    if (found == g_others.end()) {
      // Made once the layer painted it, at the size of its surface.
      Secondary made;
      std::uint64_t peek = 0;
      if (!HostReadWindowSurfaceSince(st.id, peek, [&](const std::uint32_t*, int w, int h) {
            made.texW = w;
            made.texH = h;
          })) {
        g_awaitingSurface = true;
        continue;
      }
      Uint32 flags = SDL_WINDOW_HIDDEN | (st.resizable ? SDL_WINDOW_RESIZABLE : 0);
      if (st.tooltip) {
        // A tooltip shows over the pointer's surroundings and lets clicks and the
        // keyboard go on to the window below.
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
      } else if (st.popup) {
        // A menu has no frame and no task-bar entry, and the window manager leaves it
        // where it is put.
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
      } else if (st.borderless) {
        // Any other pop-up without caption or frame floats without one (a borderless
        // tool window is a menu, above).
        flags |= SDL_WINDOW_BORDERLESS;
      } else if (st.toolWindow) {
        // Tool windows get the desktop's utility frame.
        flags |= SDL_WINDOW_UTILITY;
      }
      made.window = SDL_CreateWindow(st.titleUtf8.c_str(), st.clientX, st.clientY, made.texW, made.texH, flags);
      if (!made.window) {
        g_awaitingSurface = true;  // tried again at its next pixels
        continue;
      }
      HostKeepClientPlace(made.window);
      // SDL's making of a window chose the root window's events anew, for itself alone.
      HostXWatchStacking(made.window);
      // The desktop keeps it above its owner (a dialog above the game).
      SDL_Window* owner = SdlWindowOf(st.owner);
      if (owner && !st.popup) SDL_SetWindowModalFor(made.window, owner);
      if (st.modal) HostXMarkDialog(made.window);
      found = g_others.emplace(st.id, std::move(made)).first;
      madeOrGone = true;
    }
    Secondary& s = found->second;
    HostWindowState shown = st;
    ApplyCommon(s.window, s.applied, shown, true);
    ShowSecondarySurface(s, st.id);
    KeepLayerSize(s.window, s.applied, st, s.texW, s.texH);
  }
  return madeOrGone;
}

// The host window of the layer's foreground window comes to the top and takes the
// keyboard, once each time the foreground changes or the layer asks it again; and takes a
// keyboard owed to it.
void RaiseForeground(Window& win) {
  const std::uint64_t raises = HostRaiseCount();
  const bool again = raises != win.raises;
  win.raises = raises;
  HostWindowId bound = g_bound.load();
  HostWindowId active = 0;
  SDL_Window* window = nullptr;
  HostWindowState st;
  if (bound && HostFindWindow(bound, st) && st.active) {
    active = bound;
    window = win.window;
  }
  for (auto& [id, s] : g_others) {
    if (HostFindWindow(id, st) && st.active) {
      active = id;
      window = s.window;
    }
  }
  if (!window) {
    // A foreground window without a host window yet is raised once it has one.
    if (!active) g_raised = 0;
    return;
  }
  const bool changed = active != g_raised || again;
  const bool taken = g_keyboardTaken;
  g_keyboardTaken = false;
  if (!changed && !g_keyboardOwed && !taken) return;
  g_raised = active;
  // (SDL learns where the keyboard went a while after: a raise asked again, or a window
  // shown that took the keyboard, gives it anyway.)
  if (HasFocus(window) && !again && !taken) {
    g_keyboardOwed = false;
    return;
  }
  // Window managers that refuse a program's activation request (focus-stealing
  // prevention) still let it pass the keyboard between its own windows while it has it.
  // A raise asked again follows the person's act on one of them (the close of the window
  // under a box): the keyboard is the program's to give then, wherever the desktop put it.
  const bool give = g_keyboardOwed || again || taken || IsOurs(SDL_GetKeyboardFocus());
  if (changed) SDL_RaiseWindow(window);
  if (give && SDL_SetWindowInputFocus(window) == 0) g_keyboardOwed = false;
}

// Shown windows stay above the windows that own them (a box above the game it is about),
// and a modal dialog or box above every window that waits under it; the lower ones are
// put right first.
void KeepOwnedAbove() {
  const std::vector<HostWindowState> states = HostListWindows();
  const auto shown = [&](HostWindowId id) {
    return std::any_of(states.begin(), states.end(),
                       [id](const HostWindowState& st) { return st.id == id && st.visible; });
  };
  std::vector<std::pair<HostWindowId, HostWindowId>> above;  // (upper, lower)
  for (const HostWindowState& st : states) {
    if (!st.visible) continue;
    if (st.owner && shown(st.owner)) above.emplace_back(st.id, st.owner);
    if (st.heldBy && shown(st.heldBy)) above.emplace_back(st.heldBy, st.id);
  }
  // Each window's height in the order: one above all that it must stand above (a chain of
  // owners is no longer than the windows; a cycle ends there).
  std::map<HostWindowId, size_t> height;
  for (size_t pass = 0; pass < states.size(); ++pass) {
    bool changed = false;
    for (const auto& [upper, lower] : above) {
      if (height[upper] >= height[lower] + 1) continue;
      height[upper] = height[lower] + 1;
      changed = true;
    }
    if (!changed) break;
  }
  std::stable_sort(above.begin(), above.end(),
                   [&](const auto& a, const auto& b) { return height[a.first] < height[b.first]; });
  std::vector<std::pair<SDL_Window*, SDL_Window*>> pairs;
  for (const auto& [upper, lower] : above) {
    SDL_Window* window = SdlWindowOf(upper);
    SDL_Window* below = SdlWindowOf(lower);
    if (window && below) pairs.emplace_back(window, below);
  }
  HostXKeepAbove(pairs);
}

}  // namespace

void SizeHostWindow(SDL_Window* window, Applied& applied, int width, int height) {
  SDL_SetWindowSize(window, width, height);
  applied.width = width;
  applied.height = height;
  applied.refusedW = applied.refusedH = 0;
}

bool IsOurs(SDL_Window* window) {
  if (!window) return false;
  if (g_win && window == g_win->window) return true;
  return std::any_of(g_others.begin(), g_others.end(), [&](const auto& o) { return o.second.window == window; });
}

namespace {

// The desktop's cursor of a system cursor's number (the arrow for any other).
SDL_SystemCursor SystemCursor(int shape) {
  switch (shape) {
    case 32513:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
      return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
      return SDL_SYSTEM_CURSOR_NO;
    case 32649:
      return SDL_SYSTEM_CURSOR_HAND;
    case 32650:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// The cursor the layer set last shows over our windows (each shape made once).
void ApplyCursorShape(Window& win) {
  int shape = HostCursorShape();
  if (shape == win.cursorShape || shape == 0) return;
  win.cursorShape = shape;
  SDL_SystemCursor id = SystemCursor(shape);
  if (!win.cursors[id]) win.cursors[id] = SDL_CreateSystemCursor(id);
  if (win.cursors[id]) SDL_SetCursor(win.cursors[id]);
}

// The window layer's beeps since the last pump ring the display's bell, once for them all.
void RingBells(Window& win) {
  const std::uint64_t asked = HostBellCount();
  if (asked == win.bells) return;
  win.bells = asked;
  HostXBell(win.window);
}

// The bound window's icon becomes the SDL window's when it changed.
void ApplyIcon(Window& win) {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  if (!HostGetWindowIconSince(g_bound.load(), win.iconSerial, px, w, h) || px.empty()) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(win.window, icon);
  SDL_FreeSurface(icon);
}

// The input method's candidate window goes under the focused edit's caret.
void PlaceCandidates(Window& win) {
  std::uint64_t serial = 0;
  HostTextInputRect r = HostGetTextInputRect(&serial);
  if (serial == win.imeSerial) return;
  win.imeSerial = serial;
  if (r.window != g_bound.load() && !SecondaryOf(r.window)) return;
  SDL_Rect rect{r.x, r.y, std::max(r.width, 1), std::max(r.height, 1)};
  SDL_SetTextInputRect(&rect);
}

bool SetClipboardText(const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

bool GetClipboardText(std::string& utf8) {
  if (!SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  utf8 = text;
  SDL_free(text);
  return true;
}

const HostClipboard kClipboard{&SetClipboardText, &GetClipboardText};

// The thread that pumps is woken once until it takes the wake-up (under g_life, with the
// window open: SDL is up). On X11 the wake-up is a descriptor of our own that the wait
// watches beside the X connection: SDL's own wait is woken by an X request that the
// waking thread sends to a window SDL chose before it began to wait, which the pumping
// thread may have destroyed since (a menu or tooltip that closed), and the server's
// error about it ended the program. Other video drivers are woken by an event of our own
// in SDL's queue.
Uint32 g_wakeEvent = 0;
int g_wakeFd = -1;  // made once, kept for the process
std::atomic<bool> g_wakePending{false};

}  // namespace

void WakeLocked() {
  if (!g_win || HostDisplayLost() || g_wakePending.exchange(true)) return;
  if (g_wakeFd >= 0 && HostXConnection() >= 0) {
    const std::uint64_t one = 1;
    if (write(g_wakeFd, &one, sizeof one) != sizeof one) g_wakePending = false;
    return;
  }
  SDL_Event e{};
  e.type = g_wakeEvent;
  if (g_wakeEvent == 0 || SDL_PushEvent(&e) != 1) g_wakePending = false;
}

namespace {

// The wake-ups so far are taken: a later one wakes the next wait.
void TakeWake() {
  g_wakePending = false;
  std::uint64_t count = 0;
  if (g_wakeFd < 0) return;
  [[maybe_unused]] const ssize_t n = read(g_wakeFd, &count, sizeof count);
}

// The thread that waits in HostSdlWaitEvents, and whether it reported to the host itself
// since it last looked (that thread only): it needs no wake-up through the display or the
// descriptor, it is not asleep.
std::atomic<std::thread::id> g_waiter{};
bool g_selfReported = false;

bool IsWaiter() { return std::this_thread::get_id() == g_waiter.load(); }

// A report to the host: the waiting thread shows it at its next wait (at once).
void Wake() {
  if (IsWaiter()) {
    g_selfReported = true;
    return;
  }
  std::lock_guard<std::mutex> life(g_life);
  WakeLocked();
}

}  // namespace

}  // namespace hostsdl

// The public functions below are the pump's own.
using namespace hostsdl;

namespace {

bool SameName(const char* a, const char* b) { return a && b && SDL_strcasecmp(a, b) == 0; }

// Whether the video driver SDL started shows windows on a display. Without one SDL may
// fall back to a driver that draws nowhere; that one is taken only when it was asked for
// by name (tests do).
bool ShowsToAPerson() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  if (!SameName(driver, "offscreen") && !SameName(driver, "dummy") && !SameName(driver, "evdev")) return true;
  return SameName(driver, SDL_getenv("SDL_VIDEODRIVER"));
}

}  // namespace

bool HostSdlHasDisplay() {
  if (g_win) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool shows = ShowsToAPerson();
  // The window layer's screen is known before a window opens, so that a program fits its
  // windows to it from the start.
  SDL_Rect display;
  if (shows && SDL_GetDisplayBounds(0, &display) == 0) HostSetDisplaySize(display.w, display.h);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shows;
}

bool HostCreateWindow(const char* titleUtf8, int width, int height, bool fullscreen, bool vsync, bool shown) {
  if (g_win) return true;
  if (width <= 0 || height <= 0) return false;
  // SDL_QUIT then stands only for a request to end (SIGTERM, SIGINT), which goes to the
  // bound window as its close; closing a window is its own event.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A click that gives a window the keyboard also counts as a click in it, as on the
  // desktop the programs were made for (SDL drops it otherwise).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A window's own surface goes to the display directly, never through an OpenGL texture
  // (the software renderer and the secondary windows draw into it); a choice made in the
  // environment stays.
  if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  HostTrapDisplayErrors();
  if (!ShowsToAPerson()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  auto* win = new Window();
  win->bells = HostBellCount();  // a beep before the window had no display to ring on
  win->raises = HostRaiseCount();
  win->fullscreen = fullscreen;
  win->madeFullscreen = fullscreen;
  win->vsync = vsync;
  Uint32 flags = (shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = width, h = height;
  SDL_Rect bounds;
  if (fullscreen && SDL_GetDisplayBounds(0, &bounds) == 0) {
    // Made at the display's size, so the window covers it even where no window
    // manager carries out the full-screen request.
    x = bounds.x;
    y = bounds.y;
    w = bounds.w;
    h = bounds.h;
  }
  win->window = SDL_CreateWindow(titleUtf8 ? titleUtf8 : "", x, y, w, h, flags);
  if (!win->window) {
    delete win;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  win->painted.window = win->window;
  // A window made hidden may never show anything (the editor's frame, which only carries
  // the program's boxes): its renderer, and the graphics stack behind it, wait for its
  // first frame.
  if (shown && !MakeRenderer(win->window, vsync, win->renderer)) {
    SDL_DestroyWindow(win->window);
    delete win;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(win->window), &mode) == 0 && mode.refresh_rate > 0)
    win->refresh = mode.refresh_rate;
  // The window layer's screen is this display: its windows' places are places on it.
  SDL_Rect display;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(win->window), &display) == 0)
    HostSetDisplaySize(display.w, display.h);
  HostWatchDisplay(win->window);
  // A window manager's raise of a window that waits under a box is heard, so that the box
  // is put back above it.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  HostXWatchStacking(win->window);
  HostXShareSurfaces(win->window);
  HostKeepClientPlace(win->window);
  if (g_wakeEvent == 0) {
    Uint32 first = SDL_RegisterEvents(1);
    if (first != static_cast<Uint32>(-1)) g_wakeEvent = first;
  }
  if (g_wakeFd < 0) g_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  {
    std::lock_guard<std::mutex> life(g_life);
    g_win = win;
    g_wakePending = false;  // a wake-up pushed before the last window went is gone with SDL's queue
  }
  g_hasHeld = false;
  g_news = false;
  HostSetShowWake(&Wake);
  HostSetPresenter(&kPresenter);
  HostSetClipboard(&kClipboard);
  SDL_StartTextInput();
  return true;
}

namespace {

// The bound window is asked to close, as by its close box.
void CloseBound() {
  HostEvent close;
  close.kind = HostEventKind::Close;
  close.window = g_bound.load();
  if (close.window) HostPostEvent(close);
}

// Whether events may have changed the windows' order. New pixels (a canvas scrolled) and
// input that raises no window leave it as it was: it is put right again only when anything
// else came, which asks the display for its order.
bool Restacks(const std::vector<HostEvent>& events) {
  return std::any_of(events.begin(), events.end(), [](const HostEvent& ev) {
    switch (ev.kind) {
      case HostEventKind::Key:
      case HostEventKind::Text:
      case HostEventKind::Composition:
      case HostEventKind::MouseMove:
      case HostEventKind::Wheel:
      case HostEventKind::Leave:
        return false;
      default:
        return true;
    }
  });
}

}  // namespace

bool HostPumpEvents() {
  Window* win = g_win;
  if (!win || win->lost) return false;
  bool open = true;
  bool again = false;
  bool resized = false;
  bool restacked = false;  // the display's stack of windows changed
  std::vector<HostEvent> events;
  SDL_Event e;
  // SDL looks at the display when something came (events SDL or Xlib hold: the wait for
  // the host reads the connection's news before it sleeps) or a while after it last looked
  // (SDL's own timed work): a pump between the messages of one event costs no reads.
  const auto now = std::chrono::steady_clock::now();
  const bool look = g_hasHeld || g_news || now - win->looked >= std::chrono::milliseconds(kLookAnywayMs) ||
                    SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ||
                    HostXNewsWaiting(false);
  if (look) {
    win->looked = now;
    g_news = false;
    // The host reads the display's news before SDL does: a connection that broke is
    // found there, where the loss is only noted, rather than inside SDL, where it ends
    // the process.
    HostXNewsWaiting(true);
    if (!HostDisplayLost()) SDL_PumpEvents();
    if (!HostDisplayLost()) HostXMendHeldButtons(win->window);
  }
  while (look && !HostDisplayLost() && NextEvent(e)) {
    if (e.type == g_wakeEvent) {
      g_wakePending = false;  // a wake-up from here on pushes again
      continue;
    }
    if (e.type == SDL_SYSWMEVENT) {
      restacked = restacked || HostXRestacked(e.syswm.msg);
      continue;
    }
    if (e.type == SDL_QUIT) {
      open = false;
      CloseBound();
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) TakeKeyboardOnClick(e.button.windowID);
    bool main = e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(win->window);
    if (main && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
    if (main && (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      again = true;
    // A host window's new size, even one the layer hears nothing of (a window of one size):
    // the windows are held to the layer's sizes again.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized = true;
    HostEvent out;
    if (Translate(*win, e, out)) events.push_back(out);
  }
  if (look && !HostDisplayLost()) HoldPointerWhileButtonsHeld();
  if (HostDisplayLost()) {
    // Nothing more is shown: the program ends as it ends when asked to from outside (or,
    // without a way of its own, closes as if asked to), and SDL is left alone.
    win->lost = true;
    if (!RequestProgramEnd()) CloseBound();
    return false;
  }
  DropHandoverKeys(events, IsOurs(SDL_GetKeyboardFocus()));
  RingBells(*win);
  // The keyboard moving from one of our windows to another is no loss of activation.
  bool stays = IsOurs(SDL_GetKeyboardFocus()) || std::any_of(events.begin(), events.end(), [](const HostEvent& ev) {
                 return ev.kind == HostEventKind::FocusGained;
               });
  for (const HostEvent& ev : events) {
    if (ev.kind == HostEventKind::FocusLost && stays) continue;
    HostPostEvent(ev);
  }
  // The windows follow the layer when it reported anything since they last did, or the
  // display sent events (focus, places, sizes): else nothing about them changed. Input that
  // raises no window (keys, text, pointer moves, the wheel) changes nothing about them
  // either: what the layer makes of it, it reports.
  const std::uint64_t surfaceReports = HostSurfaceShowCount();
  const std::uint64_t reports = HostShowCount();
  const HostWindowId bound = g_bound.load();
  const bool restacks = Restacks(events);
  const bool same = win->shownAny && !restacks && !restacked && !again && !resized && bound == win->shownBound &&
                    g_boxesOnly == win->shownBoxesOnly;
  const bool follow = !same || reports != win->shownReports;
  // Reports of new pixels alone: the windows' states, icons, cursor and caret are as they
  // were shown, and only the surfaces that changed are shown (a scroll of a canvas).
  const bool pixelsOnly = same && !g_awaitingSurface && reports - surfaceReports == win->arrangedReports;
  bool arrange = !same || reports - surfaceReports != win->arrangedReports;
  if (follow) {
    win->shownAny = true;
    win->shownReports = reports;
    win->arrangedReports = reports - surfaceReports;
    win->shownBound = bound;
    win->shownBoxesOnly = g_boxesOnly;
  }
  if (follow && pixelsOnly) {
    ShowSecondarySurfaces();
  } else if (follow) {
    ApplyState(*win);
    ApplyIcon(*win);
    if (SyncSecondaries(*win)) arrange = true;
    RaiseForeground(*win);
  }
  // Frames a drawing layer presents come without a report.
  if (follow || win->presented) ShowBoundSurface(*win);
  if (follow && !pixelsOnly) {
    if (arrange) KeepOwnedAbove();
    PlaceCandidates(*win);
    int shown = HostCursorShown() ? 1 : 0;
    if (shown != win->cursorShown) {
      SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
      win->cursorShown = shown;
    }
    ApplyCursorShape(*win);
  }
  ShowFrame(*win, again);
  return open;
}

void HostDestroyWindow() {
  Window* win = g_win;
  if (!win) return;
  g_waiter = std::thread::id{};
  g_selfReported = false;
  HostSetShowWake(nullptr);
  HostSetPresenter(nullptr);
  HostSetClipboard(nullptr);
  // A display that went while nothing read it is found here, before SDL waits on it.
  const bool lost = win->lost || !HostDisplayAnswers();
  // From here a display that goes ends the process: the program's end is complete but
  // for its windows, and SDL would wait on the dead connection for good. (Not for the
  // window of boxes shown before the program's own: the program goes on after it.)
  if (!lost && !g_boxesOnly) HostClosingDisplay(true);
  if (!lost) {
    for (auto& [id, s] : g_others) DestroySecondary(s);
  }
  g_others.clear();
  g_dropping.clear();
  g_raised = 0;
  g_keyboardOwed = false;
  HostSetDisplaySize(0, 0);
  g_boundGone = false;
  {
    std::lock_guard<std::mutex> life(g_life);
    g_win = nullptr;
  }
  HostForgetDisplay();
  g_boxesOnly = false;
  if (lost) {
    // The display is gone: its windows went with it, and SDL's calls on it are not made.
    delete win;
    return;
  }
  for (SDL_Cursor* c : win->cursors) {
    if (c) SDL_FreeCursor(c);
  }
  if (win->texture) SDL_DestroyTexture(win->texture);
  if (win->renderer) SDL_DestroyRenderer(win->renderer);
  SDL_DestroyWindow(win->window);
  delete win;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  HostClosingDisplay(false);
}

bool HostWindowOpen() { return g_win != nullptr; }

bool HostSdlOpenForBoxes() {
  if (g_win || !HostCreateWindow("", 1, 1, false, false, false)) return false;
  g_boxesOnly = true;
  return true;
}

void HostSdlCloseForBoxes() {
  if (g_boxesOnly) HostDestroyWindow();
}

bool HostSdlWaitEvents(DWORD ms) {
  Window* win = g_win;
  const int xfd = HostXConnection();
  const bool own = xfd >= 0 && g_wakeFd >= 0;
  if (!win || win->lost || HostDisplayLost() || (!own && g_wakeEvent == 0)) {
    // Nothing to wait on in SDL: the pump is looked at again after a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<DWORD>(ms, kIdlePumpMs)));
    return false;
  }
  // Where SDL itself waits, the event that ended the wait is taken (a peek would leave
  // SDL's end-of-poll mark in front of it, and the pump's next poll would stop there) and
  // handled first by the pump. A second at a time at most: when the display's connection
  // breaks during the wait, SDL goes on waiting for an event that never comes, and the
  // pump must learn of the loss.
  const DWORD limit = std::min(ms, kLostCheckMs);
  g_waiter = std::this_thread::get_id();
  if (g_selfReported) {
    g_selfReported = false;
    return true;
  }
  if (g_hasHeld) return true;
  if (!own) {
    g_hasHeld = SDL_WaitEventTimeout(&g_held, static_cast<int>(limit)) == 1;
    return g_hasHeld;
  }
  // X11: what SDL or Xlib hold, or news on the connection, is for the pump; with nothing
  // there the wait is on the connection and on our wake-up, and SDL never waits itself.
  if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
  if (HostXNewsWaiting(true)) return g_news = true;
  pollfd fds[2] = {{xfd, POLLIN, 0}, {g_wakeFd, POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(limit)) <= 0) return false;
  if (fds[0].revents) g_news = true;
  if (fds[1].revents & POLLIN) TakeWake();
  return true;
}

void HostSdlWake() {
  // News for the waiting thread's own queue, from that thread: it looks at its queue
  // before it waits again.
  if (IsWaiter()) return;
  std::lock_guard<std::mutex> life(g_life);
  WakeLocked();
}

void HostSdlBindWindow(HostWindowId id) {
  g_bound.store(id);
  g_boundGone = false;
  HostSetDeliversText(id != 0);
  HostSetWindowBackend(id ? &kBackend : nullptr);
  if (g_win) {
    g_win->applied = Applied{};
    g_win->surfaceSerial = 0;
    g_win->iconSerial = 0;
  }
  g_raised = 0;
}

// The SDL host's input: SDL's events turned into host events of the layer's windows.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/host_sdl_internal.h"
#include "platform/host/host_windows.h"

namespace hostsdl {

// A click into one of our windows while the keyboard is in none of them (it went with
// another program's window, or nowhere) gives it the keyboard, as a click activates a
// window on the desktops the program was made for; a window manager that focuses on click
// does the same, one that follows the pointer does not when the pointer is already there.
void TakeKeyboardOnClick(Uint32 sdlId) {
  SDL_Window* clicked = SDL_GetWindowFromID(sdlId);
  if (IsOurs(clicked) && !IsOurs(SDL_GetKeyboardFocus())) SDL_SetWindowInputFocus(clicked);
}

namespace {

// Whether the pointer is held for our windows at the host's own asking (SDL_CaptureMouse).
bool g_pointerHeld = false;

}  // namespace

// A drag keeps the pointer until its last button is let go, wherever the pointer goes: its
// moves and its release come to the program, in the coordinates of the window the pointer is
// held for, and the window layer gives them to the window the drag began in. SDL holds the
// pointer for the window that has the keyboard when a button is pressed, but lets go of it
// whenever the keyboard moves on to another window while the button is held (the press
// itself moves it to the window clicked, and a desktop whose keyboard follows the pointer
// moves it a moment after the pointer entered that window): the release over another
// window of the program or over the desktop then never came, and the drag never ended.
// While SDL records a button held, the pointer is held again for the window that has the
// keyboard now; it is let go once no button is held.
void HoldPointerWhileButtonsHeld() {
  constexpr Uint32 kButtons = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK;
  const bool held = (SDL_GetMouseState(nullptr, nullptr) & kButtons) != 0;
  SDL_Window* keyboard = SDL_GetKeyboardFocus();
  if (held && IsOurs(keyboard) && !(SDL_GetWindowFlags(keyboard) & SDL_WINDOW_MOUSE_CAPTURE)) {
    if (SDL_CaptureMouse(SDL_TRUE) == 0) g_pointerHeld = true;
  } else if (!held && g_pointerHeld) {
    SDL_CaptureMouse(SDL_FALSE);
    g_pointerHeld = false;
  }
}

namespace {

// Virtual-key codes of SDL's keys (0: none).
int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 0x61 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0:
      return 0x60;
    case SDLK_BACKSPACE:
      return 0x08;
    case SDLK_TAB:
      return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
      return 0x12;
    case SDLK_PAUSE:
      return 0x13;
    case SDLK_ESCAPE:
      return 0x1B;
    case SDLK_SPACE:
      return 0x20;
    case SDLK_PAGEUP:
      return 0x21;
    case SDLK_PAGEDOWN:
      return 0x22;
    case SDLK_END:
      return 0x23;
    case SDLK_HOME:
      return 0x24;
    case SDLK_LEFT:
      return 0x25;
    case SDLK_UP:
      return 0x26;
    case SDLK_RIGHT:
      return 0x27;
    case SDLK_DOWN:
      return 0x28;
    case SDLK_INSERT:
      return 0x2D;
    case SDLK_DELETE:
      return 0x2E;
    case SDLK_KP_MULTIPLY:
      return 0x6A;
    case SDLK_KP_PLUS:
      return 0x6B;
    case SDLK_KP_MINUS:
      return 0x6D;
    case SDLK_KP_PERIOD:
      return 0x6E;
    case SDLK_KP_DIVIDE:
      return 0x6F;
    case SDLK_CAPSLOCK:
      return 0x14;
    case SDLK_PRINTSCREEN:
      return 0x2C;
    case SDLK_APPLICATION:
      return 0x5D;
    case SDLK_NUMLOCKCLEAR:
      return 0x90;
    case SDLK_SCROLLLOCK:
      return 0x91;
    // The punctuation keys of a Japanese keyboard, by their Windows codes.
    case SDLK_SEMICOLON:
      return 0xBB;
    case SDLK_COLON:
      return 0xBA;
    case SDLK_COMMA:
      return 0xBC;
    case SDLK_MINUS:
      return 0xBD;
    case SDLK_PERIOD:
      return 0xBE;
    case SDLK_SLASH:
      return 0xBF;
    case SDLK_AT:
      return 0xC0;
    case SDLK_LEFTBRACKET:
      return 0xDB;
    case SDLK_BACKSLASH:
      return 0xDC;
    case SDLK_RIGHTBRACKET:
      return 0xDD;
    case SDLK_CARET:
      return 0xDE;
    default:
      return 0;
  }
}

// The layer's window of an SDL window: the bound one for its own events and for events
// of no window (such as those a test pushes), none for a window already gone.
HostWindowId LayerWindowOf(Uint32 sdlId) {
  if (sdlId == 0 || (g_win && sdlId == SDL_GetWindowID(g_win->window))) return g_bound.load();
  for (const auto& [id, s] : g_others) {
    if (SDL_GetWindowID(s.window) == sdlId) return id;
  }
  return 0;
}

}  // namespace

Secondary* SecondaryOf(HostWindowId id) {
  auto it = g_others.find(id);
  return it == g_others.end() ? nullptr : &it->second;
}

namespace {

// The window of ours the pointer is over (SDL's id) and the pointer's place in it, where it
// is over one; else they are left as they are.
void WindowUnderPointer(Uint32& sdlId, int& x, int& y) {
  int globalX = 0, globalY = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  // The one with the keyboard first: it is above the others where they overlap.
  std::vector<SDL_Window*> ours;
  if (IsOurs(SDL_GetKeyboardFocus())) ours.push_back(SDL_GetKeyboardFocus());
  if (g_win) ours.push_back(g_win->window);
  for (const auto& [id, s] : g_others) ours.push_back(s.window);
  for (SDL_Window* w : ours) {
    int left = 0, top = 0, width = 0, height = 0;
    if (!w || !(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) || (SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN)) continue;
    SDL_GetWindowPosition(w, &left, &top);
    SDL_GetWindowSize(w, &width, &height);
    if (globalX < left || globalY < top || globalX >= left + width || globalY >= top + height) continue;
    sdlId = SDL_GetWindowID(w);
    x = globalX - left;
    y = globalY - top;
    return;
  }
}

Uint32 EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      return e.drop.windowID;
    default:
      return 0;
  }
}

// The bound window's mouse position in its frame's pixels: the frame may be scaled and
// centred in the window.
void ToFrame(const Window& win, int& x, int& y) {
  if (win.dst.w <= 0 || win.dst.h <= 0 || win.frameW <= 0 || win.frameH <= 0) return;
  x = static_cast<int>((static_cast<std::int64_t>(x) - win.dst.x) * win.frameW / win.dst.w);
  y = static_cast<int>((static_cast<std::int64_t>(y) - win.dst.y) * win.frameH / win.dst.h);
}

// Over a full-screen window the other windows are drawn into its frame: the mouse over
// one of them is its mouse, in its client coordinates.
void ToOverlay(HostEvent& out) {
  HostWindowState base;
  if (!HostFindWindow(out.window, base)) return;
  std::vector<HostWindowState> states = HostListWindows();
  for (auto it = states.rbegin(); it != states.rend(); ++it) {
    if (it->id == out.window || !it->visible) continue;
    int fx = it->x - base.clientX, fy = it->y - base.clientY;
    if (out.x < fx || out.y < fy || out.x >= fx + it->width || out.y >= fy + it->height) continue;
    out.x -= it->clientX - base.clientX;
    out.y -= it->clientY - base.clientY;
    out.window = it->id;
    return;
  }
}

}  // namespace

// The files of a drop in progress, per SDL window: SDL reports each file on its own
// between a begin and a complete, which make one drop for the layer.
std::map<Uint32, std::vector<std::string>> g_dropping;

namespace {

// A drop's events: the files gathered until the drop is complete, then one host event at
// the pointer's place in the window (SDL tells no place: the pointer is where the files
// were let go). False until then.
bool TranslateDrop(Window& win, const SDL_Event& e, HostWindowId id, HostEvent& out) {
  const Uint32 sdlId = e.drop.windowID;
  switch (e.type) {
    case SDL_DROPBEGIN:
      g_dropping[sdlId].clear();
      return false;
    case SDL_DROPFILE:
      if (e.drop.file) g_dropping[sdlId].emplace_back(e.drop.file);
      SDL_free(e.drop.file);
      return false;
    case SDL_DROPTEXT:
      SDL_free(e.drop.file);
      return false;
    default:
      break;
  }
  std::vector<std::string> files = std::move(g_dropping[sdlId]);
  g_dropping.erase(sdlId);
  if (!id || files.empty()) return false;
  SDL_Window* window = sdlId ? SDL_GetWindowFromID(sdlId) : win.window;
  if (!window) return false;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window, &wx, &wy);
  out.window = id;
  out.kind = HostEventKind::Drop;
  out.x = gx - wx;
  out.y = gy - wy;
  out.paths = std::move(files);
  if (id == g_bound.load()) {
    ToFrame(win, out.x, out.y);
    if (win.fullscreen) ToOverlay(out);
  }
  return true;
}

// The layer's number of an SDL mouse button: 1 left, 2 right, 3 middle.
int ButtonOf(Uint8 button) { return button == SDL_BUTTON_RIGHT ? 2 : (button == SDL_BUTTON_MIDDLE ? 3 : 1); }

// The SDL window the mouse was last reported in.
Uint32 g_mouseWindow = 0;

// The modifiers held at the key press just read (0 after any other event): text that
// comes with a press of Alt or Ctrl is a shortcut's letter, not typing.
Uint16 g_pressMods = 0;

// A window's event (focus, crossing, exposure, close, place, state, size) as the layer's
// window id has it; false when it means nothing to the layer.
bool TranslateWindowEvent(Window& win, const SDL_Event& e, HostWindowId id, bool bound, HostEvent& out) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out.kind = HostEventKind::FocusGained;
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.kind = HostEventKind::FocusLost;
      return true;
    case SDL_WINDOWEVENT_LEAVE:
      out.kind = HostEventKind::Leave;
      return true;
    case SDL_WINDOWEVENT_EXPOSED:
      out.kind = HostEventKind::Expose;
      if (Secondary* s = SecondaryOf(id)) ShowLayerSurface(*s, id, true);
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      out.kind = HostEventKind::Close;
      return true;
    case SDL_WINDOWEVENT_MOVED: {
      // Only a place the user chose: the layer already has the one it asked for.
      Applied* applied = bound ? &win.applied : &SecondaryOf(id)->applied;
      if ((bound && win.fullscreen) || !applied->known) return false;
      out.kind = HostEventKind::Move;
      out.x = e.window.data1;
      out.y = e.window.data2;
      if (out.x == applied->clientX && out.y == applied->clientY) return false;
      applied->clientX = out.x;
      applied->clientY = out.y;
      return true;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      // Only what the user did: the layer already has what it asked for.
      Applied* applied = bound ? &win.applied : &SecondaryOf(id)->applied;
      out.kind = HostEventKind::Minimize;
      out.down = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
      if (applied->minimized == out.down) return false;
      applied->minimized = out.down;
      return true;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      out.kind = HostEventKind::Resize;
      out.x = e.window.data1;
      out.y = e.window.data2;
      // Only a size the user chose: the layer has the one the host window was given.
      Secondary* s = bound ? nullptr : SecondaryOf(id);
      Applied& applied = s ? s->applied : win.applied;
      if (out.x == applied.width && out.y == applied.height) return false;
      applied.width = out.x;
      applied.height = out.y;
      if (!s) return applied.resizable && (win.presented || out.x != win.shownW || out.y != win.shownH);
      return applied.resizable && (out.x != s->texW || out.y != s->texH);
    }
    default:
      return false;
  }
}

}  // namespace

// Turns an SDL event into a host event of the layer's window it belongs to; false when
// it means nothing to the layer.
bool Translate(Window& win, const SDL_Event& e, HostEvent& out) {
  const Uint16 pressMods = g_pressMods;
  g_pressMods = e.type == SDL_KEYDOWN ? e.key.keysym.mod : 0;
  Uint32 sdlId = EventWindowId(e);
  // A button let go (or a wheel turned) with the pointer outside every window comes
  // without a window, at the place last reported in the window the mouse was in: it is
  // that window's (a drag begun there ends there), not the bound window's.
  if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
      e.type == SDL_MOUSEWHEEL) {
    if (sdlId) {
      g_mouseWindow = sdlId;
    } else {
      sdlId = g_mouseWindow;
    }
  }
  // SDL takes the pointer for outside every window until it moves again, after a held
  // pointer was let go outside them: a click then comes without a window where it is in one
  // of ours, and goes to that one at its place.
  int buttonX = e.button.x, buttonY = e.button.y;
  if (!EventWindowId(e) && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)) {
    WindowUnderPointer(sdlId, buttonX, buttonY);
    g_mouseWindow = sdlId;
  }
  HostWindowId id = LayerWindowOf(sdlId);
  if (e.type >= SDL_DROPFILE && e.type <= SDL_DROPCOMPLETE) return TranslateDrop(win, e, id, out);
  if (!id && e.type == SDL_MOUSEBUTTONUP) {
    // Let go where no window of the layer's is left (the one it was pressed in went): the
    // layer's record of the button is let go all the same.
    out.kind = HostEventKind::MouseButton;
    out.down = false;
    out.button = ButtonOf(e.button.button);
    return true;
  }
  if (!id) return false;
  const bool bound = id == g_bound.load();
  out.window = id;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = HostEventKind::Key;
      out.vk = VirtualKey(e.key.keysym.sym);
      out.down = e.type == SDL_KEYDOWN;
      return out.vk != 0;
    case SDL_TEXTINPUT:
      // SDL types Alt+N's "n" as well: it would be typed into the window below once the
      // box that took N closes. The right Alt alone is AltGr on the layouts that type
      // with it.
      if (pressMods & (KMOD_LALT | KMOD_CTRL)) return false;
      out.kind = HostEventKind::Text;
      out.textUtf8 = e.text.text;
      return true;
    case SDL_TEXTEDITING:
      out.kind = HostEventKind::Composition;
      out.textUtf8 = e.edit.text;
      return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.type == SDL_MOUSEMOTION) {
        out.kind = HostEventKind::MouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
      } else {
        out.kind = HostEventKind::MouseButton;
        out.down = e.type == SDL_MOUSEBUTTONDOWN;
        out.button = ButtonOf(e.button.button);
        out.x = buttonX;
        out.y = buttonY;
      }
      if (bound) ToFrame(win, out.x, out.y);
      if (bound && win.fullscreen) ToOverlay(out);
      return true;
    case SDL_MOUSEWHEEL:
      out.kind = HostEventKind::Wheel;
      out.y = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
      return out.y != 0;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(win, e, id, bound, out);
    default:
      return false;
  }
}

namespace {

// Key releases SDL sent as one of our windows lost the keyboard, held back until the
// keyboard lands (across pumps).
std::vector<HostEvent> g_withheldUps;

}  // namespace

// When the keyboard moves from one of our windows to another (a display without a window
// manager gives it to every window shown), SDL lets go of every key held and presses the
// modifiers still held again in the window that takes it: a person holding Alt and
// tapping F would have Alt let go and pressed again, which closes the menu F opened. The
// releases SDL sends just before a window's focus loss are held back; a press of one of
// them right after one of our windows gains the keyboard is dropped with it (the key never
// went up); the other releases go on then, or once the keyboard is in none of our windows.
void DropHandoverKeys(std::vector<HostEvent>& events, bool keyboardOurs) {
  std::vector<HostEvent> out;
  out.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const HostEvent& ev = events[i];
    if (ev.kind == HostEventKind::FocusLost) {
      std::size_t first = out.size();
      while (first > 0 && out[first - 1].kind == HostEventKind::Key && !out[first - 1].down &&
             out[first - 1].window == ev.window)
        --first;
      g_withheldUps.insert(g_withheldUps.end(), out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
      out.resize(first);
      out.push_back(ev);
      continue;
    }
    out.push_back(ev);
    if (ev.kind != HostEventKind::FocusGained) continue;
    for (; i + 1 < events.size() && events[i + 1].kind == HostEventKind::Key && events[i + 1].down; ++i) {
      const int vk = events[i + 1].vk;
      auto held =
          std::find_if(g_withheldUps.begin(), g_withheldUps.end(), [&](const HostEvent& up) { return up.vk == vk; });
      if (held != g_withheldUps.end()) {
        g_withheldUps.erase(held);
      } else {
        out.push_back(events[i + 1]);
      }
    }
    // To the window that has the keyboard now: the one that had it may be gone.
    for (HostEvent& up : g_withheldUps) up.window = ev.window;
    out.insert(out.end(), g_withheldUps.begin(), g_withheldUps.end());
    g_withheldUps.clear();
  }
  if (!keyboardOurs) {
    out.insert(out.end(), g_withheldUps.begin(), g_withheldUps.end());
    g_withheldUps.clear();
  }
  events = std::move(out);
}

}  // namespace hostsdl

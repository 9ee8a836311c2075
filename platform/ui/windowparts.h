// What the window layer's own files share: its state (windows, classes, timers, the
// threads' input) and the helpers more than one of them uses. window.cpp holds the state,
// creation and destruction; window_class.cpp the classes; window_data.cpp a window's
// longs, properties and text; window_defproc.cpp the default procedure;
// window_relations.cpp parents, owners and siblings; window_show.cpp enabling and
// showing; window_focus.cpp focus, activation and capture; window_geometry.cpp places,
// sizes and the screen; window_messages.cpp the message queue and dispatch;
// window_paint.cpp invalid areas and paint messages; window_timers.cpp timers;
// window_cursor.cpp the cursor. Not for use outside them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/uiinternal.h"

namespace ui {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  HICON icon = nullptr;  // shown by its top-level windows that were given none
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  DWORD thread;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
};

struct State {
  std::recursive_mutex lock;
  std::map<HWND, std::unique_ptr<Window>> windows;  // ordered by creation
  // The windows waiting for a paint (Window::invalid, set by SetInvalid), in the same order:
  // the look for the next WM_PAINT passes over these alone, not over every window.
  std::map<HWND, Window*> invalid;
  std::vector<WindowClass> classes;
  std::unordered_map<DWORD, ThreadInput> input;
  std::vector<Timer> timers;
  std::uintptr_t nextHandle = 0x10000;
  ATOM nextAtom = 0xC000;
  UINT_PTR nextTimerId = 1;
  int desktopW = 0;  // 0: the host's display, else 1920 x 1080
  int desktopH = 0;
  HWND foreground = nullptr;
  int cursorCount = 0;
  POINT cursor{0, 0};
  bool cursorAway = false;  // the pointer left for a window not ours (the host saw it leave)
};

// The layer's state: read and changed under Lock(), never freed (windows may outlive
// static destruction).
State& S();

// The desktop window: the parent of top-level windows as GetAncestor sees them.
inline HWND const kDesktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));

// The screen the layer places windows on: the size set for it, else the display a host
// shows the windows on (so that a place on the layer's screen is that place on the
// desktop), else 1920 x 1080.
SIZE Desktop();

// The class of that name (case-insensitive), null when none is registered. Call under Lock().
WindowClass* FindClass(const std::string& name);

// Where a window's outer rectangle and its client area begin on the screen. Call under
// Lock().
POINT WindowOriginOnScreen(const Window& w);
POINT ClientOriginOnScreen(const Window& w);
// The top-level window a window is part of (itself for a top-level window). Call under
// Lock().
HWND RootOf(HWND hwnd);
// Whether hwnd is `ancestor` or a child within it (at any depth; owners do not count).
// Call under Lock().
bool IsInside(HWND hwnd, HWND ancestor);
// The window waits for a paint, or no longer does (Window::invalid, kept with the
// state's list of such windows). Call under Lock().
void SetInvalid(Window& w, bool invalid);
// The window and all its descendants wait for a paint of their whole client areas. Call
// under Lock().
void InvalidateTree(HWND hwnd);
// WM_MOVE's lParam: the client area's origin in the parent's client area (children) or
// on the screen. Call under Lock().
LPARAM MoveParam(const Window& w);
// Installs the layer's message source and sent-message handler, the message box service
// and the host link, once.
void InstallLayer();
// Tells the calling thread's top-level windows that the program became active or
// inactive (WM_ACTIVATEAPP).
void ActivateApp(HWND hwnd, bool active);

}  // namespace ui

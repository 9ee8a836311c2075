// The multi-window seam between the window layer and a host back end.
//
// The window layer reports each top-level window (created, changed, destroyed) with its
// own surface; a back end (SDL) shows them, and without one (headless) the windows are
// only kept here, where tests read them. Input and window events of a host (keys,
// committed text, the input method's composition, the mouse, focus, expose, resize,
// close) travel the other way as host events to the sink the window layer installs,
// which turns them into messages for the window's thread. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host_pixels.h"

using HostWindowId = std::uint64_t;  // the window layer's handle of a top-level window

struct HostWindowState {
  HostWindowId id = 0;
  std::string titleUtf8;
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;
  int clientX = 0, clientY = 0;  // the client area's top-left corner on the screen
  bool active = false;           // the foreground window: a host raises it and gives it the keyboard
  bool resizable = false;        // the user may size it (a thick frame)
  // The size of what a host shows (the menu bar's rows and the client area below them),
  // and, for a window the user may size, the least and the largest size the user may give
  // that (0: not known).
  int clientWidth = 0, clientHeight = 0;
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  HostWindowId owner = 0;   // the window it stays above (its owner), 0 for none
  bool fullscreen = false;  // a topmost pop-up, as a full-screen program makes its window
  bool minimized = false;
  bool popup = false;       // a menu: no frame, no task-bar entry, above its owner, never takes the keyboard
  bool toolWindow = false;  // a tool window: a small caption and no task-bar entry
  bool borderless = false;  // a pop-up without caption or frame (a tooltip)
  bool tooltip = false;     // a tooltip: above everything, never takes the keyboard or the mouse
  bool modal = false;       // a dialog or box that runs a modal loop: the windows it holds wait for it
  // The modal dialog or box it waits under, disabled: a host keeps that one above it (0: none).
  HostWindowId heldBy = 0;
  bool operator==(const HostWindowState&) const = default;
};

enum class HostEventKind {
  Key,          // vk (a virtual-key code), down
  Text,         // textUtf8: committed text
  Composition,  // textUtf8: the text being composed (empty: none)
  MouseMove,    // x, y in the window
  MouseButton,  // button (1 left, 2 right, 3 middle), down, x, y
  FocusGained,
  FocusLost,
  Expose,
  Resize,    // x, y: the new size
  Close,     // the user asked to close the window
  Wheel,     // y: the wheel's turn in steps of 120 (positive: away from the user)
  Move,      // x, y: where the user moved the client area's top-left corner, on the layer's screen
  Minimize,  // down: the user minimised the window (false: restored it)
  Drop,      // x, y: where in the window files were dropped; paths: the files (UTF-8)
  Leave,     // the pointer left the window (for another window, ours or not)
};

struct HostEvent {
  HostEventKind kind = HostEventKind::Expose;
  HostWindowId window = 0;
  int vk = 0;
  bool down = false;
  int x = 0, y = 0;
  int button = 0;
  std::string textUtf8;
  std::vector<std::string> paths;
};

// A back end's calls (any may be null).
struct HostWindowBackend {
  void (*created)(const HostWindowState& state);
  void (*changed)(const HostWindowState& state);
  void (*destroyed)(HostWindowId id);
};
void HostSetWindowBackend(const HostWindowBackend* backend);

// The window layer's reports.
void HostWindowCreated(const HostWindowState& state);
void HostWindowChanged(const HostWindowState& state);
void HostWindowDestroyed(HostWindowId id);
// The windows as reported so far, in creation order.
std::vector<HostWindowState> HostListWindows();
bool HostFindWindow(HostWindowId id, HostWindowState& state);

// A drawing device that shows its frames full screen over a window (a Direct3D device
// made or reset with Windowed=FALSE) asks for it here, and takes it back when it becomes
// a window again or goes away. The window is then reported full screen, as a topmost
// pop-up is, and a back end shows it so: covering the display, the frame scaled, the
// display's mode left as it is. The request outlives no window (HostWindowDestroyed
// drops it); it may come before the window is reported.
void HostSetDeviceFullscreen(HostWindowId id, bool fullscreen);

// A rectangle of a window's surface, in its pixels (x, y its top-left corner).
struct HostRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const HostRect&) const = default;
};

// Each window's own surface (0xFFRRGGBB pixels, rows top to bottom).
void HostSetWindowSurface(HostWindowId id, const std::uint32_t* pixels, int width, int height);
// The same where only `changed` of the pixels may differ from the surface handed over
// before: only that rectangle is copied (all of them when the size differs or nothing was
// handed over yet), and readers learn that only it changed.
void HostSetWindowSurfaceRect(HostWindowId id, const std::uint32_t* pixels, int width, int height, HostRect changed);
// The same without a copy, from the thread that shows the windows where that thread alone
// draws into the surface: the store keeps the surface itself (its owner goes on drawing
// into it) and readers see it as it is then, for as long as it holds width x height pixels
// (a surface made anew is handed over again).
void HostShareWindowSurfaceRect(HostWindowId id, std::shared_ptr<const HostPixels> pixels, int width, int height,
                                HostRect changed);
bool HostGetWindowSurface(HostWindowId id, std::vector<std::uint32_t>& pixels, int& width, int& height);
// The surface only when it changed since `serial` (which it then advances): a back end
// that shows many windows copies none that stayed the same.
bool HostGetWindowSurfaceSince(HostWindowId id, std::uint64_t& serial, std::vector<std::uint32_t>& pixels, int& width,
                               int& height);
// The same without a copy: read(pixels, width, height) sees the stored surface, under the
// store's lock (it must not report to the store itself). False, and no call, when the
// surface did not change since `serial`.
bool HostReadWindowSurfaceSince(HostWindowId id, std::uint64_t& serial,
                                const std::function<void(const std::uint32_t*, int, int)>& read);
// The same with the rectangle that changed since `serial` (all of the surface where the
// store cannot tell: a reader whose serial is not the one the last changed-area read left,
// or a surface of another size). Meant for one reader per window, a back end that shows
// it: any other reader sees the whole surface as changed.
bool HostReadWindowSurfaceChanged(HostWindowId id, std::uint64_t& serial,
                                  const std::function<void(const std::uint32_t*, int, int, HostRect)>& read);

// The size of the display a back end shows the windows on (0, 0 is its top-left
// corner): the window layer's screen then is the desktop. False when none was reported.
void HostSetDisplaySize(int width, int height);  // 0, 0: none
bool HostGetDisplaySize(int& width, int& height);

// A back end whose thread sleeps until something happens installs its wake-up here (null:
// none). Every report that changes what it shows calls it, from the reporting thread: a
// window made, changed or gone, a new surface, icon, cursor or input-method place.
void HostSetShowWake(void (*wake)());
void HostWakeShow();
// How many such reports came so far: a back end that saw the same count before has
// nothing new to show.
std::uint64_t HostShowCount();

// The window layer's beep (a step of the person's refused): a back end that shows the
// windows on a display rings the display's bell; without one (headless) nothing sounds.
// How many beeps were asked for so far.
void HostRingBell();
std::uint64_t HostBellCount();
// Of those, the reports of new pixels in a window's surface: read before HostShowCount,
// the difference counts the reports that changed anything else (windows made, moved,
// shown, stacked...), which a back end's arrangement of its windows follows alone.
std::uint64_t HostSurfaceShowCount();

// The window layer's foreground window brought forward again though it stayed the
// foreground (the box that a person's close of the window under it brings forward): a back
// end raises it and gives it the keyboard at its next showing. How many were asked for.
void HostRaiseForeground();
std::uint64_t HostRaiseCount();

// Events: the window layer installs the sink; back ends and tests post.
using HostEventSink = void (*)(const HostEvent& event);
void HostSetEventSink(HostEventSink sink);
// False when no sink is installed (the event is dropped).
bool HostPostEvent(const HostEvent& event);

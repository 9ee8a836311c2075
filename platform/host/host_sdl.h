// The SDL2 window back end: a real window showing the presented frames.
// The window is created, pumped and destroyed on the main thread; any thread may
// present (HostPresentFrame hands the frame over, the main thread shows it at its
// next HostPumpEvents). Full screen, and in a window of another size than the frame's
// (the person sized it), the frame is scaled as large as it fits, its aspect kept, centred.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/host/host_windows.h"

// Whether SDL finds a display a person sees windows on (nothing stays open); where it does,
// the host's display size (HostGetDisplaySize) is that display's from then on.
bool HostSdlHasDisplay();
// Opens the window (title in UTF-8). vsync: the shown frames follow the display's
// vertical blank, and HostWaitVBlank waits for it. shown false: the window is made hidden
// (it is bound to a window the host never maps). False when SDL cannot open a window.
bool HostCreateWindow(const char* titleUtf8, int width, int height, bool fullscreen, bool vsync, bool shown = true);
// Handles window events and shows the newest frame. False once the user closed the window.
bool HostPumpEvents();
// The window layer's wait for the pumping thread (UiSetHostWait): sleeps until an SDL
// event comes, HostSdlWake is called (from any thread) or ms pass (INFINITE: no limit; a
// second at most in any case). A presented frame and every change the window layer
// reports to the host wake it too. True when it was woken, false when the time ran out.
bool HostSdlWaitEvents(DWORD ms);
void HostSdlWake();
void HostDestroyWindow();
bool HostWindowOpen();
// Binds the window to a top-level window of the window layer (0: to none): its keys,
// text, composition, mouse, focus, expose, move and close events go to that window as
// host events, and its title, place and visibility follow the layer's window from the
// next HostPumpEvents on. The SDL host is the window layer's back end while it is bound:
// every other visible top-level window of the layer then shows in an SDL window of its
// own (title, place on the display, size, activation, closing), or, over
// a full-screen window, is drawn into its frame where the layer placed it.
void HostSdlBindWindow(HostWindowId id);
// Joysticks and game controllers through SDL for joyGetPosEx (any thread may read
// them); false when SDL's joystick support cannot start.
bool HostSdlOpenJoysticks();
void HostSdlCloseJoysticks();
// Opens the host for boxes alone, while the program has no window of its own on the
// display: SDL's window stays hidden and unbound, and every visible top-level window of
// the window layer shows in a window of its own. False when a window is open already or
// SDL cannot open one.
bool HostSdlOpenForBoxes();
void HostSdlCloseForBoxes();
// A box raised before the program's first window shows, or after its last one went
// (install it with SetPersonMessageBox): the window layer's own box, on the display
// through the host opened for boxes alone, waiting for the person, and ended as any
// modal loop is when the program is asked to end. Answers as the headless service where
// no display can show it or a test scripted the answer.
int HostSdlMessageBox(HWND owner, const char* text, const char* caption, UINT type);

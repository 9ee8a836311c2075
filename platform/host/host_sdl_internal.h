// What the files of the SDL host share: its windows, the state the pump keeps of them,
// and what the pump (host_sdl.cpp) calls of the present paths (host_sdl_present.cpp)
// and of the input translation (host_sdl_input.cpp), and they of it.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_windows.h"

namespace hostsdl {

// A window drawn into a full-screen window's frame, with its surface as last taken.
struct Overlay {
  HostWindowState state;
  std::uint64_t serial = 0;
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
};

// What a host window showed of its layer window last, so that only changes reach SDL.
struct Applied {
  bool known = false;
  std::string title;
  bool visible = false;
  int clientX = 0, clientY = 0;  // on the layer's screen
  bool resizable = false;
  bool minimized = false;
  int minW = 0, minH = 0, maxW = 0, maxH = 0;  // the size limits told to the desktop (0: none)
  // The size the host window was last given here: the desktop's report of it is no size
  // the user chose.
  int width = 0, height = 0;
  // The size the user gave it that the layer's window did not take (it was sized back to
  // the layer's): given again, the desktop insists, and it is left at it.
  int refusedW = 0, refusedH = 0;
};

// Every other top-level window of the layer shows in an SDL window of its own, its
// client area one pixel for one. Its pixels go from the layer's store straight into the
// SDL window's own surface (no renderer, so no OpenGL stack on a machine without a
// graphics card), and only the rectangle the layer changed is copied and sent to the
// display.
struct Secondary {
  SDL_Window* window = nullptr;
  std::vector<std::uint32_t> pixels;  // the bound window's painted surface as last shown
  int texW = 0, texH = 0;             // the layer's surface size
  int surfaceW = 0, surfaceH = 0;     // the SDL surface it was last drawn whole into
  std::uint64_t serial = 0;           // the surface as last shown
  Applied applied;
};

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  bool fullscreen = false;
  bool madeFullscreen = false;  // opened full screen (else full screen while the program asks)
  bool vsync = false;
  int refresh = 60;
  // Hand-over from the drawing thread to the main thread.
  std::mutex mutex;
  std::condition_variable shown;
  std::vector<std::uint32_t> pending;  // a picture
  int pendingW = 0, pendingH = 0;
  int pendingFrameW = 0, pendingFrameH = 0;  // the size of the frame it shows
  bool hasPending = false;
  // The window's size as last seen, and whether the display takes frames from the store's
  // own memory: the drawing thread converts its next frame to the size it shows at then
  // (PictureSizeHook). Under mutex.
  int outW = 0, outH = 0;
  bool direct = false;
  std::uint64_t vblankCount = 0;
  // The bound window's surface as last shown, and the input method's caret as last placed.
  std::uint64_t surfaceSerial = 0;
  int shownW = 0, shownH = 0;
  std::uint64_t imeSerial = 0;
  std::atomic<bool> presented{false};  // a drawing layer presents frames: they are the base under dialogs
  bool newFrame = false;               // a presented frame waits in the store (under mutex)
  std::uint64_t frameSeen = 0;         // the store's frame count as last shown
  int cursorShown = -1;                // as last applied (-1: not yet)
  std::uint64_t bells = 0;             // the window layer's beeps as last rung
  std::uint64_t raises = 0;            // the window layer's raises of its foreground as last done
  SDL_Rect dst{0, 0, 0, 0};            // where the frame was last drawn in the window (mouse mapping)
  int frameW = 0, frameH = 0;          // the size of the frame last drawn there
  bool shownDirect = false;            // it went to the display from the store's own memory
  // The pump's last look at the display, and the host's reports and binding it last showed.
  std::chrono::steady_clock::time_point looked{};
  std::uint64_t shownReports = 0;
  std::uint64_t arrangedReports = 0;  // of them, those that were not new pixels of a surface
  HostWindowId shownBound = 0;
  bool shownBoxesOnly = false;
  bool shownAny = false;
  Applied applied;
  std::vector<Overlay> overlays;  // full screen: the other windows, drawn into the frame
  int cursorShape = 0;            // the layer's cursor as last applied
  SDL_Cursor* cursors[SDL_NUM_SYSTEM_CURSORS] = {};
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
  bool lost = false;             // the display's connection broke
  std::uint64_t iconSerial = 0;  // the bound window's icon as last applied
  // A window that never had presented frames shows the layer's painted surface as the
  // other windows do, without a renderer (made at the first presented frame).
  Secondary painted;
};

// The pump's state (host_sdl.cpp).
// The window; drawing threads reach it only under g_life, so it cannot go away
// while a frame is being handed over.
extern Window* g_win;
extern std::mutex g_life;
// The window layer's window shown here: its input travels as host events, and its
// title, place and visibility follow what the window layer reports (applied by the
// thread that pumps SDL, the only one that may touch the windows).
extern std::atomic<HostWindowId> g_bound;
// The other windows, touched only by the pumping thread.
extern std::map<HostWindowId, Secondary> g_others;
// Whether an SDL window is one of the host's.
bool IsOurs(SDL_Window* window);
// Gives a host window a size of the layer's window (the size it shows its surface at).
void SizeHostWindow(SDL_Window* window, Applied& applied, int width, int height);
// Wakes the pumping thread (under g_life).
void WakeLocked();

// The present paths (host_sdl_present.cpp).
bool MakeRenderer(SDL_Window* window, bool vsync, SDL_Renderer*& renderer);
void ShowLayerSurface(Secondary& s, HostWindowId id, bool all);
void ShowSecondarySurface(Secondary& s, HostWindowId id);
void ShowSecondarySurfaces();
void ShowBoundSurface(Window& win);
void ShowFrame(Window& win, bool again);
extern const HostPresenter kPresenter;

// The input translation (host_sdl_input.cpp).
void TakeKeyboardOnClick(Uint32 sdlId);
void HoldPointerWhileButtonsHeld();
Secondary* SecondaryOf(HostWindowId id);
extern std::map<Uint32, std::vector<std::string>> g_dropping;
bool Translate(Window& win, const SDL_Event& e, HostEvent& out);
void DropHandoverKeys(std::vector<HostEvent>& events, bool keyboardOurs);

}  // namespace hostsdl

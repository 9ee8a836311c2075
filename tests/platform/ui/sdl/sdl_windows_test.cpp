// Every top-level window of the layer in an SDL window of its own, and dialogs over a
// game's presented frames, on SDL's dummy video driver (no display): real SDL windows
// and SDL's event queue, no screen.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/d3d9.h"
#include "platform/gfx/dib.h"
#include "platform/host/host.h"
#include "platform/host/host_sdl.h"
#include "platform/host/host_windows.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/theme.h"
#include "support/scoped_env.h"

namespace {

HostWindowId IdOf(HWND hwnd) { return static_cast<HostWindowId>(reinterpret_cast<std::uintptr_t>(hwnd)); }

std::vector<std::pair<HWND, WPARAM>> g_commands;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.emplace_back(hwnd, wParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Pump(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) {
    HostPumpEvents();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

// The SDL window showing a title (UTF-8), null when none does.
SDL_Window* SdlWindowTitled(const char* utf8) {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w && std::string(SDL_GetWindowTitle(w)) == utf8) return w;
  }
  return nullptr;
}

void PushWindowEvent(SDL_Window* w, Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w);
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  SDL_PushEvent(&e);
}

void PushClick(SDL_Window* w, int x, int y) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = w ? SDL_GetWindowID(w) : 0;
  move.motion.x = x;
  move.motion.y = y;
  SDL_PushEvent(&move);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = move.motion.windowID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

POINT ClientOrigin(HWND hwnd) {
  POINT p{0, 0};
  ClientToScreen(hwnd, &p);
  return p;
}

class SdlWindows : public ::testing::Test {
 protected:
  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  void SetUp() override {
    UiResetInput();
    g_commands.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "SdlWindowsTop";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    UiSetHostPump(nullptr);
    HostSdlBindWindow(0);
    if (IsWindow(main_)) DestroyWindow(main_);
    HostDestroyWindow();
    HostResetFrames();
    UiResetInput();
  }
  // The program's main window, bound to the SDL host's window.
  bool Open(bool fullscreen) {
    main_ = CreateWindowExA(0, "SdlWindowsTop", "main", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                            nullptr, nullptr);
    if (!HostCreateWindow("main", 320, 240, fullscreen, false)) return false;
    HostSdlBindWindow(IdOf(main_));
    SetActiveWindow(main_);
    Pump();
    return true;
  }
  HWND main_ = nullptr;
};

TEST_F(SdlWindows, ASecondTopLevelWindowIsItsOwnHostWindow) {
  if (!Open(false)) GTEST_SKIP() << "no SDL video driver";
  HWND tool = CreateWindowExA(0, "SdlWindowsTop", "道具", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 40, 30, 200, 120,
                              main_, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExA(0, WC_BUTTON, "押す", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, tool,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
  ASSERT_TRUE(button);
  ShowWindow(tool, SW_SHOW);
  Pump();
  // Its title as UTF-8, its client area one pixel for one, placed where the layer put it:
  // the layer's screen is the display.
  SDL_Window* host = SdlWindowTitled(reinterpret_cast<const char*>(u8"道具"));
  ASSERT_TRUE(host);
  SDL_Window* mainHost = SdlWindowTitled("main");
  ASSERT_TRUE(mainHost);
  SDL_Rect display{};
  SDL_GetDisplayBounds(0, &display);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), display.w);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), display.h);
  RECT client{};
  GetClientRect(tool, &client);
  int w = 0, h = 0;
  SDL_GetWindowSize(host, &w, &h);
  EXPECT_EQ(w, client.right);
  EXPECT_EQ(h, client.bottom);
  auto placedAt = [](SDL_Window* window) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    return POINT{x, y};
  };
  POINT to = ClientOrigin(tool);
  EXPECT_EQ(placedAt(host).x, to.x);
  EXPECT_EQ(placedAt(host).y, to.y);
  EXPECT_EQ(placedAt(mainHost).x, ClientOrigin(main_).x);
  EXPECT_EQ(placedAt(mainHost).y, ClientOrigin(main_).y);
  EXPECT_TRUE(SDL_GetWindowFlags(host) & SDL_WINDOW_RESIZABLE);

  // The layer moves it: the host window follows. The user moves it: the layer follows.
  SetWindowPos(tool, nullptr, 60, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowTextA(tool, "道具箱");
  Pump();
  EXPECT_EQ(SdlWindowTitled(reinterpret_cast<const char*>(u8"道具箱")), host);
  EXPECT_EQ(placedAt(host).x, ClientOrigin(tool).x);
  EXPECT_EQ(placedAt(host).x, to.x + 20);
  PushWindowEvent(host, SDL_WINDOWEVENT_MOVED, to.x + 20 + 25, to.y + 20 + 5);
  Pump();
  EXPECT_EQ(ClientOrigin(tool).x, to.x + 20 + 25);
  EXPECT_EQ(ClientOrigin(tool).y, to.y + 20 + 5);
  // So does the main window's.
  POINT mainAt = ClientOrigin(main_);
  PushWindowEvent(mainHost, SDL_WINDOWEVENT_MOVED, mainAt.x + 7, mainAt.y + 9);
  Pump();
  EXPECT_EQ(ClientOrigin(main_).x, mainAt.x + 7);
  EXPECT_EQ(ClientOrigin(main_).y, mainAt.y + 9);
  // A place off the display is brought onto it, and the layer follows.
  SetWindowPos(tool, nullptr, display.w + 500, -300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  POINT on = ClientOrigin(tool);
  EXPECT_EQ(on.x, display.w - client.right);
  EXPECT_EQ(on.y, 0);
  EXPECT_EQ(placedAt(host).x, on.x);
  EXPECT_EQ(placedAt(host).y, on.y);
  // And sizes it: the layer's client area takes the size.
  PushWindowEvent(host, SDL_WINDOWEVENT_SIZE_CHANGED, 260, 150);
  Pump();
  GetClientRect(tool, &client);
  EXPECT_EQ(client.right, 260);
  EXPECT_EQ(client.bottom, 150);

  // The user minimises and restores it: the layer's window follows. (The other way,
  // SDL's dummy display has no minimised state to show.)
  PushWindowEvent(host, SDL_WINDOWEVENT_MINIMIZED);
  Pump();
  EXPECT_TRUE(IsIconic(tool));
  PushWindowEvent(host, SDL_WINDOWEVENT_RESTORED);
  Pump();
  EXPECT_FALSE(IsIconic(tool));

  // A click in the host window reaches its button, although the main window (the
  // foreground) covers the same place on the layer's screen.
  SetActiveWindow(main_);
  Pump();
  g_commands.clear();
  PushClick(host, 20, 20);
  Pump();
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0].first, tool);
  EXPECT_EQ(g_commands[0].second, MAKEWPARAM(7, BN_CLICKED));

  // Focus moving between the two host windows moves the activation without the
  // program ever losing it.
  PushWindowEvent(mainHost, SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(host, SDL_WINDOWEVENT_FOCUS_GAINED);
  Pump();
  EXPECT_EQ(GetActiveWindow(), tool);

  // Closing it destroys the layer's window and its host window.
  PushWindowEvent(host, SDL_WINDOWEVENT_CLOSE);
  Pump();
  EXPECT_FALSE(IsWindow(tool));
  EXPECT_FALSE(SdlWindowTitled(reinterpret_cast<const char*>(u8"道具箱")));
  EXPECT_TRUE(HostWindowOpen());
}

// A window shown before it first paints gets its host window with its first pixels; from
// then on new pixels alone (a canvas that scrolled, nothing else about the window changed)
// reach its SDL surface, where the layer drew them.
TEST_F(SdlWindows, AWindowsFirstPixelsMakeItsHostWindowAndItsNewPixelsReachIt) {
  if (!Open(false)) GTEST_SKIP() << "no SDL video driver";
  const char* title = reinterpret_cast<const char*>(u8"画布");
  HWND tool = CreateWindowExA(0, "SdlWindowsTop", "画布", WS_POPUP | WS_VISIBLE, 40, 30, 64, 48, main_, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(tool);
  HostPumpEvents();
  EXPECT_FALSE(SdlWindowTitled(title)) << "made before it had pixels";
  Pump();
  SDL_Window* host = SdlWindowTitled(title);
  ASSERT_TRUE(host) << "its first pixels made no host window";

  constexpr std::uint32_t kDrawn = 0x12AB34;
  HDC dc = GetDC(tool);
  ASSERT_TRUE(dc);
  const GdiPixelTarget& t = dc->target;
  ASSERT_EQ(t.nBitCount, 32);
  for (int y = 10; y < 20; ++y) {
    for (int x = 5; x < 25; ++x) {
      const std::uint32_t pixel = 0xFF000000u | kDrawn;
      std::memcpy(t.pBits + static_cast<std::ptrdiff_t>(t.nPitch) * (y + t.nOriginY) + (x + t.nOriginX) * 4, &pixel, 4);
    }
  }
  ReleaseDC(tool, dc);
  Pump();
  SDL_Surface* shown = SDL_GetWindowSurface(host);
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  auto at = [shown](int x, int y) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch + x * 4, 4);
    return pixel & 0xFFFFFFu;
  };
  EXPECT_EQ(at(5, 10), kDrawn);
  EXPECT_EQ(at(24, 19), kDrawn);
  EXPECT_NE(at(25, 19), kDrawn);
  EXPECT_NE(at(5, 20), kDrawn);
  DestroyWindow(tool);
  Pump();
}

// While its modal dialog is up, the owner's host window takes no clicks and hands the
// activation on to the dialog.
TEST_F(SdlWindows, ADisabledOwnerHandsTheActivationToItsDialog) {
  if (!Open(false)) GTEST_SKIP() << "no SDL video driver";
  CreateWindowExA(0, WC_BUTTON, "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 50, 20, main_,
                  reinterpret_cast<HMENU>(8), nullptr, nullptr);
  HWND dialog = CreateWindowExA(0, "SdlWindowsTop", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 120, 80,
                                main_, nullptr, nullptr, nullptr);
  EnableWindow(main_, FALSE);
  Pump();
  SetActiveWindow(nullptr);
  PushWindowEvent(SdlWindowTitled("main"), SDL_WINDOWEVENT_FOCUS_GAINED);
  g_commands.clear();
  PushClick(SdlWindowTitled("main"), 10, 10);
  Pump();
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_TRUE(g_commands.empty());
  EnableWindow(main_, TRUE);
  PushClick(SdlWindowTitled("main"), 10, 10);
  Pump();
  EXPECT_EQ(g_commands.size(), 1u) << "enabled again, it takes them";
  EnableWindow(main_, TRUE);
  DestroyWindow(dialog);
}

// A program that makes its window a topmost pop-up (as a full-screen start does) gets
// the display covered; the other windows are then drawn into its frame, and come back
// as windows of their own when it is a window again.
TEST_F(SdlWindows, ATopmostPopUpCoversTheDisplay) {
  if (!Open(false)) GTEST_SKIP() << "no SDL video driver";
  SDL_Window* mainHost = SdlWindowTitled("main");
  ASSERT_TRUE(mainHost);
  HWND tool = CreateWindowExA(0, "SdlWindowsTop", "tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 30, 100, 80, main_,
                              nullptr, nullptr, nullptr);
  Pump();
  EXPECT_TRUE(SdlWindowTitled("tool"));
  SetWindowLongA(main_, GWL_EXSTYLE, GetWindowLongA(main_, GWL_EXSTYLE) | WS_EX_TOPMOST);
  Pump();
  EXPECT_TRUE(SDL_GetWindowFlags(mainHost) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_FALSE(SdlWindowTitled("tool")) << "drawn into the full-screen frame";
  SetWindowLongA(main_, GWL_EXSTYLE, GetWindowLongA(main_, GWL_EXSTYLE) & ~WS_EX_TOPMOST);
  Pump();
  EXPECT_FALSE(SDL_GetWindowFlags(mainHost) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_TRUE(SdlWindowTitled("tool"));
  DestroyWindow(tool);
}

// The outer sizes a window of the class "SdlWindowsLimited" lets the user give it.
constexpr POINT kLeastOuter{200, 150};
constexpr POINT kLargestOuter{400, 300};

LRESULT LimitedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = kLeastOuter;
    info->ptMaxTrackSize = kLargestOuter;
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

SIZE HostSize(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return SIZE{w, h};
}

// The desktop sizes a host window (a border dragged, a maximise, another client's
// request; SDL_SetWindowSize stands for it here, SDL reports it the same way): the layer's
// window takes the size within the sizes it allows, which its host window tells the
// desktop, and the host window ends at the layer's size, so that all of it is drawn. A
// size the layer's window does not take (beyond its largest, from a desktop that ignores
// what it was told, or any other size of a window of one size) is given back.
TEST_F(SdlWindows, AHostWindowSizedByTheDesktopEndsAtTheSizeOfTheLayersWindow) {
  if (!Open(false)) GTEST_SKIP() << "no SDL video driver";
  WNDCLASSA wc{};
  wc.lpfnWndProc = &LimitedProc;
  wc.lpszClassName = "SdlWindowsLimited";
  RegisterClassA(&wc);
  constexpr DWORD kSizing = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
  HWND sized = CreateWindowExA(0, "SdlWindowsLimited", "sized", kSizing | WS_VISIBLE, 40, 30, 300, 200, main_, nullptr,
                               nullptr, nullptr);
  HWND fixed = CreateWindowExA(0, "SdlWindowsLimited", "fixed", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 250, 180,
                               main_, nullptr, nullptr, nullptr);
  Pump();
  SDL_Window* sizedHost = SdlWindowTitled("sized");
  SDL_Window* fixedHost = SdlWindowTitled("fixed");
  ASSERT_TRUE(sizedHost && fixedHost);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, kSizing, FALSE, 0);
  const SIZE least{kLeastOuter.x - (frame.right - frame.left), kLeastOuter.y - (frame.bottom - frame.top)};
  const SIZE largest{kLargestOuter.x - (frame.right - frame.left), kLargestOuter.y - (frame.bottom - frame.top)};
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(sizedHost, &w, &h);
  EXPECT_EQ(w, least.cx);
  EXPECT_EQ(h, least.cy);
  SDL_GetWindowMaximumSize(sizedHost, &w, &h);
  EXPECT_EQ(w, largest.cx);
  EXPECT_EQ(h, largest.cy);
  EXPECT_FALSE(SDL_GetWindowFlags(fixedHost) & SDL_WINDOW_RESIZABLE) << "a window of one size";
  RECT fixedClient{};
  GetClientRect(fixed, &fixedClient);

  struct Case {
    const char* what;
    HWND window;
    SDL_Window* host;
    SIZE asked;
    bool ignoresLimits;  // the desktop gives sizes beyond those told
    SIZE taken;
  };
  const Case cases[] = {
      {"within its sizes", sized, sizedHost, {largest.cx - 20, least.cy + 10}, false, {largest.cx - 20, least.cy + 10}},
      {"its largest size", sized, sizedHost, largest, false, largest},
      {"beyond its largest size", sized, sizedHost, {1000, 700}, true, largest},
      {"a window of one size", fixed, fixedHost, {400, 300}, false, {fixedClient.right, fixedClient.bottom}},
  };
  for (const Case& c : cases) {
    if (c.ignoresLimits) SDL_SetWindowMaximumSize(c.host, 4000, 4000);
    SDL_SetWindowSize(c.host, c.asked.cx, c.asked.cy);
    Pump();
    RECT client{};
    GetClientRect(c.window, &client);
    EXPECT_EQ(client.right, c.taken.cx) << c.what;
    EXPECT_EQ(client.bottom, c.taken.cy) << c.what;
    EXPECT_EQ(HostSize(c.host).cx, c.taken.cx) << c.what;
    EXPECT_EQ(HostSize(c.host).cy, c.taken.cy) << c.what;
    std::vector<std::uint32_t> px;
    ASSERT_TRUE(HostGetWindowSurface(IdOf(c.window), px, w, h));
    EXPECT_EQ(w, c.taken.cx) << c.what << ": the surface shown";
    EXPECT_EQ(h, c.taken.cy) << c.what << ": the surface shown";
  }
  // A desktop that gives the refused size again insists on it: the host window is left at
  // it rather than fought over, until the layer sizes its window itself.
  SDL_SetWindowSize(fixedHost, 400, 300);
  Pump();
  EXPECT_EQ(HostSize(fixedHost).cx, 400);
  EXPECT_EQ(HostSize(fixedHost).cy, 300);
  SetWindowPos(fixed, nullptr, 0, 0, 300, 220, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  GetClientRect(fixed, &fixedClient);
  EXPECT_EQ(HostSize(fixedHost).cx, fixedClient.right);
  EXPECT_EQ(HostSize(fixedHost).cy, fixedClient.bottom);
  DestroyWindow(sized);
  DestroyWindow(fixed);
}

// A game's window, which shows the frames the game presents scaled to its size: with a
// sizing frame the desktop may size it and the game's window takes the size (it is kept
// for the next run); without one it keeps its size.
TEST_F(SdlWindows, AGamesWindowTakesTheDesktopsSizeWhereItHasASizingFrame) {
  if (!Open(false)) GTEST_SKIP() << "no SDL video driver";
  SDL_Window* host = SdlWindowTitled("main");
  ASSERT_TRUE(host);
  const std::vector<std::uint32_t> frame(static_cast<size_t>(320) * 240, 0xFF203040u);
  HostPresentFrame(frame.data(), 320, 240);
  Pump();
  struct Case {
    const char* what;
    DWORD style;
    SIZE asked;
    bool resizable;
  };
  const Case cases[] = {
      {"with a sizing frame", WS_POPUP | WS_CAPTION | WS_THICKFRAME, {640, 480}, true},
      {"without one", WS_POPUP | WS_CAPTION, {500, 400}, false},
  };
  for (const Case& c : cases) {
    SetWindowLongA(main_, GWL_STYLE, static_cast<LONG>(c.style | WS_VISIBLE));
    Pump();
    RECT before{};
    GetClientRect(main_, &before);
    SDL_SetWindowSize(host, c.asked.cx, c.asked.cy);
    Pump();
    const SIZE taken = c.resizable ? c.asked : SIZE{before.right, before.bottom};
    RECT client{};
    GetClientRect(main_, &client);
    EXPECT_EQ(client.right, taken.cx) << c.what;
    EXPECT_EQ(client.bottom, taken.cy) << c.what;
    EXPECT_EQ(HostSize(host).cx, taken.cx) << c.what;
    EXPECT_EQ(HostSize(host).cy, taken.cy) << c.what;
  }
}

// A modal dialog over a game that keeps presenting frames. In a window it shows in a
// host window of its own and the game's frames stay whole in the main window; in full
// screen it is drawn into the frame where the layer placed it, and the mouse finds it
// there through the frame's scaling. Either way a click on OK ends the modal loop.
const UiDialogItem kItems[] = {
    {"Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 7, 50, 14},
};
const UiDialogTemplate kDialog{1, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 20, 20, 80, 30, "確認", "", 9, kItems, 1};
constexpr std::uint32_t kGame = 0xC00000;

struct ModalRun {
  HWND main = nullptr;
  int ticks = 0;
  bool ownHostWindow = false;     // the dialog showed in an SDL window of its own
  std::uint32_t underDialog = 0;  // the main window's pixel at the dialog's OK button
  bool clicked = false;
};
ModalRun g_run;

void PresentGameFrame() {
  std::vector<std::uint32_t> frame(320 * 240, 0xFF000000u | kGame);
  HostPresentFrame(frame.data(), 320, 240);
}

// Where a frame pixel lands in the full-screen window: whole-number scaling, centred.
POINT FrameToWindow(SDL_Window* window, POINT p) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  int k = std::max(1, std::min(ww / 320, wh / 240));
  return POINT{(ww - 320 * k) / 2 + p.x * k + k / 2, (wh - 240 * k) / 2 + p.y * k + k / 2};
}

std::uint32_t PixelOf(SDL_Window* window, POINT p) {
  std::uint32_t px = 0;
  SDL_Rect r{p.x, p.y, 1, 1};
  if (SDL_RenderReadPixels(SDL_GetRenderer(window), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4) != 0) return 0xDEADBEEF;
  return px & 0xFFFFFF;
}

INT_PTR ModalProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetTimer(dlg, 1, 5, nullptr);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dlg, IDOK);
  if (message != WM_TIMER) return FALSE;
  PresentGameFrame();  // the game goes on drawing under the dialog
  if (++g_run.ticks > 400) EndDialog(dlg, -2);
  if (g_run.clicked || g_run.ticks < 5) return TRUE;
  SDL_Window* mainHost = SdlWindowTitled("main");
  SDL_Window* own = SdlWindowTitled(reinterpret_cast<const char*>(u8"確認"));
  g_run.ownHostWindow = own != nullptr;
  RECT ok{};
  GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
  POINT centre{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
  POINT inMain = centre;
  ScreenToClient(g_run.main, &inMain);
  POINT shown = own ? inMain : FrameToWindow(mainHost, inMain);
  g_run.underDialog = PixelOf(mainHost, shown);
  if (own) {
    ScreenToClient(dlg, &centre);
    PushClick(own, centre.x, centre.y);
  } else {
    PushClick(mainHost, shown.x, shown.y);
  }
  g_run.clicked = true;
  return TRUE;
}

class GameDialog : public SdlWindows, public ::testing::WithParamInterface<bool> {};

TEST_P(GameDialog, AModalDialogOverPresentedFramesIsAnsweredWithTheMouse) {
  const bool fullscreen = GetParam();
  if (!Open(fullscreen)) GTEST_SKIP() << "no SDL video driver";
  // Wired as the game wires it: between events the thread sleeps in SDL.
  UiSetHostPump([] { HostPumpEvents(); });
  UiSetHostWait(&HostSdlWaitEvents, &HostSdlWake);
  PresentGameFrame();
  Pump();
  g_run = ModalRun{};
  g_run.main = main_;
  std::uint64_t framesBefore = HostFrameCount();
  INT_PTR result = DialogBoxIndirectParamA(nullptr, &kDialog, main_, &ModalProc, 0);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_run.ownHostWindow, !fullscreen);
  EXPECT_GT(HostFrameCount(), framesBefore + 4);
  // Windowed the game's frame stays whole under the dialog's own window; full screen the
  // dialog is drawn into it.
  if (fullscreen) {
    EXPECT_NE(g_run.underDialog, kGame);
  } else {
    EXPECT_EQ(g_run.underDialog, kGame);
  }
  Pump();
  EXPECT_FALSE(SdlWindowTitled(reinterpret_cast<const char*>(u8"確認")));
  EXPECT_TRUE(IsWindowEnabled(main_));
}

INSTANTIATE_TEST_SUITE_P(WindowedAndFullScreen, GameDialog, ::testing::Values(false, true));

// The pumping thread's sleeps in SDL, as the test below watches them.
struct HostSleeps {
  std::atomic<bool> asleep{false};
  std::atomic<int> woken{0};  // sleeps that something ended before their time ran out
  std::atomic<DWORD> lastMs{0};
};
HostSleeps g_sleeps;

bool SleepInSdl(DWORD ms) {
  g_sleeps.lastMs = ms;
  g_sleeps.asleep = true;
  const bool woken = HostSdlWaitEvents(ms);
  g_sleeps.asleep = false;
  if (woken) ++g_sleeps.woken;
  return woken;
}

// Waits (on another thread) until `ready` holds; false when it never does (the test then
// fails instead of hanging).
template <class Ready>
bool Eventually(Ready ready) {
  for (int i = 0; i < 20000 && !ready(); ++i) SDL_Delay(1);
  return ready();
}

// The thread that pumps sleeps in SDL until something happens: a frame presented or a
// message posted from another thread wakes it, and its timer falling due ends the sleep
// (which lasts until then at most). A timer that fires after 20 s guards the test against
// a wake-up that never comes.
TEST_F(SdlWindows, ThePumpingThreadSleepsInSdlUntilAFrameAPostOrATimerWakesIt) {
  if (!Open(false)) GTEST_SKIP() << "no SDL video driver";
  UiSetHostPump([] { HostPumpEvents(); });
  UiSetHostWait(&SleepInSdl, &HostSdlWake);
  Pump();
  ASSERT_EQ(SetTimer(main_, 1, 20000, nullptr), 1u);
  std::atomic<bool> frameWoke{false};
  std::atomic<int> beforePost{0};
  std::thread other([&] {
    // Asleep with nothing left in SDL's queue: only the frame can end this sleep.
    if (!Eventually([] { return g_sleeps.asleep.load() && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); })) return;
    int woken = g_sleeps.woken.load();
    PresentGameFrame();
    frameWoke = Eventually([&] { return g_sleeps.woken.load() > woken; });
    Eventually([] { return g_sleeps.asleep.load(); });
    beforePost = g_sleeps.woken.load();
    PostMessageA(main_, WM_APP, 0, 0);
  });
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, main_, 0, 0), TRUE);
  other.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
  EXPECT_TRUE(frameWoke);
  EXPECT_GT(g_sleeps.woken.load(), beforePost.load()) << "the post did not end the sleep";
  // A timer falling due ends the sleep, which lasts no longer than until then.
  ASSERT_EQ(SetTimer(main_, 2, 30, nullptr), 2u);
  ASSERT_EQ(GetMessageA(&msg, main_, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_LE(g_sleeps.lastMs.load(), 30u);
  KillTimer(main_, 1);
  KillTimer(main_, 2);
}

// A Direct3D device made full screen covers the display with its window, the frame
// scaled and the display's mode left as it is; a reset takes it back to a window and full
// screen again, and the window is given back when the device goes.
TEST_F(SdlWindows, AFullScreenDirect3DDeviceCoversTheDisplay) {
  if (!Open(false)) GTEST_SKIP() << "no SDL video driver";
  SDL_Window* mainHost = SdlWindowTitled("main");
  ASSERT_TRUE(mainHost);
  SDL_DisplayMode before{}, after{};
  SDL_GetCurrentDisplayMode(0, &before);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_TRUE(d3d);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 320;
  pp.BackBufferHeight = 240;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  pp.Windowed = FALSE;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, main_, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
  auto fullScreen = [&] { return (SDL_GetWindowFlags(mainHost) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  auto presentAndPump = [&] {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | kGame, 1.0f, 0);
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    Pump();
  };
  presentAndPump();
  EXPECT_TRUE(fullScreen());
  int ww = 0, wh = 0;
  SDL_GetWindowSize(mainHost, &ww, &wh);
  EXPECT_EQ(ww, before.w);
  EXPECT_EQ(wh, before.h);
  EXPECT_EQ(PixelOf(mainHost, FrameToWindow(mainHost, POINT{319, 239})), kGame) << "the frame scaled to the display";
  SDL_GetCurrentDisplayMode(0, &after);
  EXPECT_EQ(after.w, before.w);
  EXPECT_EQ(after.h, before.h);

  pp.Windowed = TRUE;
  ASSERT_EQ(dev->Reset(&pp), D3D_OK);
  presentAndPump();
  EXPECT_FALSE(fullScreen());
  SDL_GetWindowSize(mainHost, &ww, &wh);
  EXPECT_EQ(ww, 320);
  EXPECT_EQ(wh, 240);

  pp.Windowed = FALSE;
  ASSERT_EQ(dev->Reset(&pp), D3D_OK);
  presentAndPump();
  EXPECT_TRUE(fullScreen());

  EXPECT_EQ(dev->Release(), 0u);
  d3d->Release();
  Pump();
  EXPECT_FALSE(fullScreen());
}

}  // namespace

#include "game/app/mainwnd.h"

#include "game/app/scenemgr.h"
#include "game/engine/gameservices.h"
#include "game/state/devicehost.h"
#include "game/state/globals.h"
#include "platform/core/threads.h"
#include "platform/core/time.h"
#include "platform/ui/dialog.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"
#include "runtime/base/mainwnd.h"
#include "runtime/draw/ddinit.h"

const char* const g_szGameClassName = "Quillmoor";

std::atomic<int> g_bRequestDone{0};
std::atomic<int> g_bRequestOk{0};
std::atomic<int> g_bNameEntered{0};
std::atomic<int> g_bInitialised{0};

cMainWnd g_MainWindow;

LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_MainWindow.WndProc(hwnd, message, wParam, lParam);
}

void cMainWnd::Init() {
  cWndMain::Init(0, nullptr, nullptr);
  if (m_hWnd) SetMainWindow(m_hWnd);
}

ATOM RegisterGameWindowClass(HINSTANCE instance) {
  // Once per process: a second start in the same process (tests) finds the class.
  static ATOM atom = 0;
  if (atom) return atom;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = g_szGameClassName;
  atom = RegisterClassExA(&wc);
  return atom;
}

HWND CreateGameWindow(HINSTANCE instance) {
  cMainWnd& w = g_MainWindow;
  w.SetWindowInfo(640, 480, 100, 100, 640, 480, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0,
                  0, 0, 0, 0);
  HWND hwnd = CreateWindowExA(0, g_szGameClassName, "", w.m_dwStyle, 100, 100, w.m_nWindowW, w.m_nWindowH, nullptr,
                              nullptr, instance, nullptr);
  if (hwnd) {
    w.m_hWnd = hwnd;
    SetMainWindow(hwnd);
  }
  return hwnd;
}

void SuspendWorkerThreads() {
  thGame.Suspend();
  thPause.Suspend();
  thRankingView.Suspend();
  thStageLoad.Suspend();
}

void ResumeWorkerThreads() {
  thGame.Resume();
  thPause.Resume();
  thRankingView.Resume();
  thStageLoad.Resume();
}

int SendGameRequest(UINT message, WPARAM wParam, LPARAM lParam) {
  std::atomic<int>& done = message == WM_GAME_NAMEENTRY ? g_bNameEntered : g_bRequestDone;
  done = 0;
  // A send to a window that is closing answers at once; the quit flag ends the wait.
  SendMessageA(GetMainWindow(), message, wParam, lParam);
  while (!done.load()) {
    if (g_bQuit.load() || !GetMainWindow()) return 0;
    Sleep(1);
  }
  if (message == WM_GAME_NAMEENTRY) return 1;
  return g_bRequestOk.load();
}

void cMainWnd::NotifyEditor(DWORD dwData, int value) {
  if (!g_GameValues.bStartedByEditor) return;
  m_EditorLink.Notify(dwData, value);
}

void cMainWnd::OnClose(HWND hwnd) {
  if (m_nServing > 0) {
    // The game thread waits for the answer to its request, and ends only after it: the
    // request's dialog ends as cancelled, and the close comes again once it is answered.
    WriteEC("WM_CLOSE during a request");
    m_bCloseAsked = true;
    UiCancelModalDialogs();
    return;
  }
  if (GameServices().IsWindowMode() && g_bInitialised.load()) {
    const POINT pos = GetPos();
    if (!IsIconic(hwnd)) {
      m_WindowData.m_nX = pos.x;
      m_WindowData.m_nY = pos.y;
      m_WindowData.m_nWidth = m_rcClient.right - m_rcClient.left;
      m_WindowData.m_nHeight = m_rcClient.bottom - m_rcClient.top;
      m_WindowData.m_bZoomed = IsZoomed(hwnd) ? 1 : 0;
      // The game is closing: the window's place not kept is worth a report line only.
      if (m_szWindowDataFile && !m_WindowData.Save(m_szWindowDataFile))
        WriteReport("%s could not be saved%s", m_szWindowDataFile, SaveFailureReason().c_str());
    }
  }
  if (thPause.m_hThread) {
    // The pause loop ends first; the play scene, seeing its quit flag, closes again.
    WriteEC("WM_CLOSE thPause.m_hThread");
    GameServices().QuitPlay();
    PostThreadMessageA(thPause.m_dwThreadId, WM_QUIT, 0, 0);
    return;
  }
  WriteEC("WM_CLOSE 成功！");
  m_bCloseAsked = false;
  m_bClosePosted = false;
  g_bQuit = 1;
  GameServices().StopMusic();
  thStageLoad.Exit();
  thPause.Exit();
  thRankingView.Exit();
  WriteEC("thPause.Exit()");
  thGame.Exit();
  WriteEC("thGame.Exit()");
  DestroyWindow(hwnd);
}

void cMainWnd::ServeRequest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Once the game closes, no dialog opens any more: the request is answered as cancelled.
  const bool closing = m_bCloseAsked || g_bQuit.load();
  ++m_nServing;
  switch (message) {
    case WM_GAME_NAMEENTRY:
      if (!closing) {
        SuspendWorkerThreads();
        GameServices().RequestNameEntry();
        ResumeWorkerThreads();
      }
      g_bNameEntered = 1;
      break;
    case WM_GAME_OPENSTAGE:
      g_bRequestOk = !closing && GameServices().RequestStageFile() ? 1 : 0;
      g_bRequestDone = 1;
      break;
    case WM_GAME_OPENREPLAY:
      g_bRequestOk = !closing && GameServices().RequestReplayLoad() ? 1 : 0;
      g_bRequestDone = 1;
      break;
    case WM_GAME_REPORTERROR:
      if (!closing) GameServices().ReportError(reinterpret_cast<const char*>(lParam));
      g_bRequestDone = 1;
      break;
    default:
      g_bRequestOk = closing ? 0 : GameServices().SaveReplay(wParam != 0);
      g_bRequestDone = 1;
      break;
  }
  --m_nServing;
  if (m_nServing == 0 && m_bCloseAsked && !m_bClosePosted) {
    m_bClosePosted = true;
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  }
}

namespace {

// The palette messages of an 8-bit display (their Windows numbers).
constexpr UINT kQueryNewPalette = 0x030F;
constexpr UINT kPaletteChanged = 0x0311;

bool DirectDrawRuns() { return lpDDraw != nullptr && !DDIsD3D(); }

IDirectDrawSurface7* PrimarySurface() { return PrimarySD.lpDD ? PrimarySD.lpDD->lpDDS : nullptr; }

}  // namespace

LRESULT cMainWnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  m_hWnd = hwnd;
  UpdateMouse(0, 7);
  switch (message) {
    case WM_CREATE:
      OnCreate(wParam, lParam);
      return 0;
    case WM_DESTROY:
      WriteEC("WM_DESTROY");
      m_hWnd = nullptr;
      SetMainWindow(nullptr);
      NotifyEditor(1);
      PostQuitMessage(0);
      return 0;
    case WM_MOVE: {
      RECT rc{};
      ::GetClientRect(hwnd, &rc);
      POINT a{rc.left, rc.top};
      POINT b{rc.right, rc.bottom};
      ClientToScreen(hwnd, &a);
      ClientToScreen(hwnd, &b);
      std::lock_guard<std::mutex> lock(m_PresentLock);
      m_rcScreenClient = {a.x, a.y, b.x, b.y};
      return 0;
    }
    case WM_SIZE:
      UpdateStyle();
      return 0;
    case WM_CLOSE:
      OnClose(hwnd);
      return 0;
    case WM_ACTIVATEAPP:
      g_bActive = static_cast<int>(wParam);
      return 0;
    case WM_PAINT: {
      // DirectDraw shows the last frame again; Direct3D repaints by itself.
      if (!DirectDrawRuns()) return DefWindowProcA(hwnd, message, wParam, lParam);
      PAINTSTRUCT ps{};
      BeginPaint(hwnd, &ps);
      IDirectDrawSurface7* primary = PrimarySurface();
      if (g_bInitialised.load() && primary) {
        // From where the last frame went to where the window now is (the same place
        // unless the window moved since).
        std::lock_guard<std::mutex> lock(m_PresentLock);
        RECT from = m_rcPresented.right > m_rcPresented.left ? m_rcPresented : m_rcScreenClient;
        primary->Blt(&m_rcScreenClient, primary, &from, DDBLT_WAIT, nullptr);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_GETMINMAXINFO:
      if (!DirectDrawRuns()) return DefWindowProcA(hwnd, message, wParam, lParam);
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case kPaletteChanged:
      if (reinterpret_cast<HWND>(wParam) == hwnd) return 0;
      [[fallthrough]];
    case kQueryNewPalette:
      if (DirectDrawRuns() && PrimarySurface() && lpDDPal) PrimarySurface()->SetPalette(lpDDPal);
      return 0;
    case WM_KEYDOWN:
      // The frame's poll sees the press even when the key is up again by then.
      g_KeyLatch.Press(static_cast<int>(wParam));
      if (wParam == VK_ESCAPE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    case WM_GAME_NAMEENTRY:
    case WM_GAME_OPENSTAGE:
    case WM_GAME_OPENREPLAY:
    case WM_GAME_SAVEREPLAY:
    case WM_GAME_REPORTERROR:
      ServeRequest(hwnd, message, wParam, lParam);
      return 0;
    case WM_GAME_PLAYSE:
      GameServices().PlaySound(static_cast<int>(wParam));
      return 0;
    case WM_GAME_PLAYBGM:
      if (wParam <= 4) GameServices().RequestBgm(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case WM_GAME_RESTOREDEVICE:
      DeviceHost().RestoreDevice();
      return 0;
    case WM_SYSCOMMAND:
      // The close box ends the game also over a dialog the game thread asked for (the
      // window waits disabled under it): the dialog ends as cancelled, then the game. Over
      // any other box the close waits for the box, as at every window.
      if ((wParam & 0xFFF0) == SC_CLOSE && m_nServing > 0) {
        OnClose(hwnd);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

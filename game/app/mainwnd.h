// The game's main window: the window procedure of the one top-level window, the private
// messages by which the worker threads ask the main thread for work, the close order of
// the worker threads, and the test-play notices to the editor.
#pragma once

#include <atomic>
#include <mutex>

#include "game/app/editorlink.h"
#include "game/state/playerfiles.h"
#include "runtime/wnd/wnd.h"

// Private messages of the worker threads.
constexpr UINT WM_GAME_NAMEENTRY = 1025;
constexpr UINT WM_GAME_OPENSTAGE = 1026;
constexpr UINT WM_GAME_OPENREPLAY = 1027;
constexpr UINT WM_GAME_SAVEREPLAY = 1028;
constexpr UINT WM_GAME_PLAYSE = 1029;
constexpr UINT WM_GAME_PLAYBGM = 1030;
// A worker thread's error told in a box over the game window (lParam: the text).
constexpr UINT WM_GAME_REPORTERROR = 1031;
constexpr UINT WM_GAME_RESTOREDEVICE = 1124;

extern const char* const g_szGameClassName;  // "Quillmoor"

// Flags between the main thread and a waiting worker: written by one side, polled by the
// other.
extern std::atomic<int> g_bRequestDone;
extern std::atomic<int> g_bRequestOk;
extern std::atomic<int> g_bNameEntered;
extern std::atomic<int> g_bInitialised;

class cMainWnd : public cWndMain {
 public:
  int m_bCreated = 0;
  RECT m_rcScreenClient{};
  // Under DirectDraw the game thread puts each finished frame onto the primary surface
  // holding m_PresentLock, and notes in m_rcPresented where it went (empty before the
  // first frame). WM_PAINT shows that frame again from the primary surface under the same
  // lock, never from the back buffer the next frame is being drawn into. WM_MOVE writes
  // m_rcScreenClient under it too, as the present reads it.
  std::mutex m_PresentLock;
  RECT m_rcPresented{};
  cWindowData m_WindowData;
  cEditorLink m_EditorLink;
  // Where WM_CLOSE saves the window record.
  const char* m_szWindowDataFile = nullptr;

  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCreate(WPARAM, LPARAM) override { m_bCreated = 1; }
  // Installs MainWndProc for this object and takes the window handle.
  void Init();
  void NotifyEditorStart() { NotifyEditor(1, 1); }
  void NotifyEditor(int value) { NotifyEditor(0, value); }

 private:
  void NotifyEditor(DWORD dwData, int value);
  void OnClose(HWND hwnd);
  // The game thread's requests that open a dialog or a box (1025-1028, 1031), answered
  // through their flags.
  void ServeRequest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // Requests being served now (a request may come while another one's dialog is open).
  int m_nServing = 0;
  // A close asked for while a request was served: its dialog ended as cancelled, and the
  // close posted again (m_bClosePosted) for when the last request has been answered, so
  // that the thread waiting for the answer can end. Every request that comes meanwhile
  // is answered at once, as cancelled.
  bool m_bCloseAsked = false;
  bool m_bClosePosted = false;
};

extern cMainWnd g_MainWindow;

LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the window class "Quillmoor" (0 on failure) and creates the 640x480 popup
// window with the given geometry (null on failure).
ATOM RegisterGameWindowClass(HINSTANCE instance);
HWND CreateGameWindow(HINSTANCE instance);

void SuspendWorkerThreads();
void ResumeWorkerThreads();

// A worker's request to the main thread: clears the done flag, sends the message and
// waits (1 ms polls) until the flag is set, or the program quits. For the file requests
// the result is g_bRequestOk, else 1; 0 when the program quit before the answer.
int SendGameRequest(UINT message, WPARAM wParam, LPARAM lParam);

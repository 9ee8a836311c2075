// The window base of both programs: every window and dialog object derives from cWnd.
// It turns window messages into calls of virtual handlers, keeps the window's geometry
// (client size, track sizes, frame sizes, tool-bar rows, status bar, a dialog's own
// scroll bars), keeps the mouse state, places windows near their owner and can trace
// the messages it receives.
#pragma once

#include <vector>

#include "platform/gfx/dib.h"
#include "platform/ui/winuser.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/wnd/bitmapdc.h"

class cWndList;

// The mouse as a window sees it: the cursor relative to the drawing area and the
// button states of the last update.
class cMouseState {
 public:
  int x = 0;
  int y = 0;
  int nUpdateFlags = 7;
  int bLeft = 0;
  int bRight = 0;
  int bLeftPush = 0;
  int bRightPush = 0;
  int bLeftRelease = 0;
  int bRightRelease = 0;

  // Flag 1 reads the held buttons, flag 2 the presses since the last update, flag 4
  // the releases. Returns 1.
  int Update(int flags);

  // Shared by all mouse states of the program.
  static int s_bPrevLeft;
  static int s_bPrevRight;
  static int s_bLeftLatch;
  static int s_bRightLatch;
};

class cWnd {
 public:
  // Members in the order of the window base.
  HWND m_hWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  WORD m_nResId = 0;
  HWND m_hParent = nullptr;
  DLGPROC m_lpDlgProc = nullptr;
  cWnd* m_lpEntry = nullptr;
  cWndList* m_lpWndList = nullptr;
  cBitmapDC m_Bitmap[2];
  int m_nWinX = 0, m_nWinY = 0;
  int m_nDrawX = 0, m_nDrawY = 0, m_nDrawW = 0, m_nDrawH = 0;
  cMouseState m_Mouse;
  int m_nMouseScrX = 0, m_nMouseScrY = 0;
  cMouseState m_PrevMouse;
  RECT m_rcRequest{};
  RECT m_rcClient{};
  int m_nMinTrackW = 0, m_nMinTrackH = 0;
  int m_nMaxTrackW = 0, m_nMaxTrackH = 0;
  int m_nInfo[6]{};
  int m_nWindowX = 0, m_nWindowY = 0, m_nWindowW = 0, m_nWindowH = 0;
  DWORD m_dwStyle = 0;
  int m_bMenu = 0;
  int m_nToolBarRows = 0;
  int m_nStatusBar = 0;
  int m_nExtra = 0;
  int m_nOwnScroll = 0;  // 1 horizontal, 2 vertical
  HWND m_hToolBar = nullptr;
  HWND m_hStatusBar = nullptr;
  int m_nFrameL = 0, m_nFrameR = 0, m_nFrameT = 0, m_nFrameB = 0;
  HMENU m_hMenu = nullptr;
  std::vector<std::pair<HACCEL, HWND>> m_Accels;
  int m_bKeepFocus = 0;
  int m_bCommandGuard = 0;
  cStr m_strTrace;
  int m_bTrace = 0;
  int m_nReqX = -1000, m_nReqY = -1000;
  HWND* m_lpOwnerHandle = nullptr;  // an object holding a window handle
  cWnd* m_lpOwner = nullptr;
  int m_bCenter = 0;

  cWnd() = default;
  cWnd(const cWnd&) = delete;
  cWnd& operator=(const cWnd&) = delete;
  virtual ~cWnd() = default;

  virtual void OnTick() {}
  virtual void OnCommand(WPARAM, LPARAM) {}
  virtual void OnMouseMove(WPARAM, LPARAM) {}
  virtual void OnLButtonDown(WPARAM, LPARAM) {}
  virtual void OnRButtonDown(WPARAM, LPARAM) {}
  virtual void OnLButtonDblClk(WPARAM, LPARAM) {}
  virtual void OnRButtonDblClk(WPARAM, LPARAM) {}
  virtual void OnLButtonUp(WPARAM, LPARAM) {}
  virtual void OnRButtonUp(WPARAM, LPARAM) {}
  virtual LRESULT MsgHook(HWND, UINT, WPARAM, LPARAM) { return 0; }
  // The base message processing; 1 when the message was handled.
  virtual LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void RedrawList() {}
  virtual void Redraw() {}

  void SetCreateInfo(WORD resId, HWND parent, cWndList* list);
  void SetWindowInfo(int width, int height, int minWidth, int minHeight, int maxWidth, int maxHeight, DWORD style,
                     int menu, int toolBarRows, int statusBar, int extra, int ownScroll);
  void CalcFrameSize();
  void UpdateStyle();
  void AddStyle(DWORD bits);
  void RemoveStyle(DWORD bits);
  void SetClientSize(int width, int height);
  void GetClientRect(RECT* rect);
  POINT GetPos();
  void SetPos(int x, int y);
  void CenterOnDesktop();
  void PlaceNearOwner();
  void OnGetMinMaxInfo(MINMAXINFO* info);
  int UpdateMouse(int force, int flags);
  void ClearCommandGuard() { m_bCommandGuard = 0; }
};

// A top-level window: the game's main window, the editor's frame window.
class cWndMain : public cWnd {
 public:
  LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnCreate(WPARAM, LPARAM) {}
  void Init(WORD resId, HWND parent, cWndList* list) { SetCreateInfo(resId, parent, list); }
};

// A program's modeless dialogs and other windows, which a modal dialog may hide or
// disable while it runs.
class cWndList {
 public:
  L<cWnd*> m_Dialogs;
  // Other windows (property sheets): the places holding their handles, which may be null.
  L<HWND*> m_Windows;

  void ShowAll(int show);
  void EnableAll(int enable);
};

// Installs the window calls that the lower runtime libraries leave replaceable: the
// drawing layer's cursor, show, client-rectangle and full-screen-style calls, and the
// fault reaction's window calls (post WM_CLOSE, destroy the main window).
void InstallWindowLayerCalls();

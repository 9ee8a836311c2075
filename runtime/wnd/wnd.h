// The window base of both programs: every window and dialog object derives from cWnd.
// It turns window messages into calls of virtual handlers, keeps the window's geometry
// (client size, track sizes, frame sizes, tool-bar rows, status bar, a dialog's own
// scroll bars), keeps the mouse state, places windows near their owner and can trace
// the messages it receives.
#pragma once

#include <vector>

#include "platform/gfx/dib.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/menu.h"
#include "platform/ui/winuser.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/wnd/bitmapdc.h"

class cWndList;

// A tool-bar button with its tip text.
struct TOOLBARBUTTON {
  TBBUTTON button;
  const char* lpTip;
};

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
  // the releases. The held buttons are the MK_ flags a mouse message carries, or with
  // -1 the buttons as of the last mouse message the thread took. Returns 1.
  int Update(int flags, int held = -1);

  // Shared by all mouse states of the program.
  static int s_bPrevLeft;
  static int s_bPrevRight;
  static int s_bLeftLatch;
  static int s_bRightLatch;
};

// The height that SetWindowInfo adds to a window for each tool-bar row and for a status
// bar; the editor takes them from its configuration at start-up.
extern int g_nToolBarHeight;
extern int g_nStatusBarHeight;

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
  // The drawing area shows its picture magnified this many times (the editor's map views at
  // a larger display scale); the mouse record is in the picture's dots.
  int m_nDrawZoom = 1;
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
  // The editor's: 2 marks a property page (whose sheet is m_hSheet); whether the right
  // button has been seen up since the window opened; whether the window's own
  // initialisation has run.
  int m_nKind = 0;
  HWND m_hSheet = nullptr;
  int m_bRightArmed = 0;
  int m_bInitialised = 0;

  cWnd() = default;
  // Placed at a requested screen point, or relative to the window an object holds
  // (centred on it with the flag).
  cWnd(int x, int y) : m_nReqX(x), m_nReqY(y) {}
  cWnd(HWND* ownerHandle, int center) : m_lpOwnerHandle(ownerHandle), m_bCenter(center) {}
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
  // The mouse state from the pointer where it is now, or from at (client coordinates: a
  // mouse message's own place); outside the drawing area it is kept unless force is set.
  int UpdateMouse(int force, int flags, int held = -1, const POINT* at = nullptr);
  // A point of the client area in the drawing area's picture dots (rounded down also left of
  // and above the area), as the mouse record keeps it; true when it lies in the drawing area.
  bool DrawingAreaPoint(POINT client, POINT* dots) const;
  // The same for a mouse message's own point (its lParam).
  bool MessagePoint(LPARAM lParam, POINT* dots) const;

  void Show(bool show);
  // Enabling removes WS_DISABLED, disabling adds it (the frame sizes are computed again).
  void Enable(bool enable);
  // Tool-bar buttons with the standard small images, or with the images of a bitmap
  // file (count images of 16 by 15 pixels side by side; none are added when it cannot be
  // loaded); each button is added alone and gets a tooltip of its own.
  void AddStdToolbarButtons(const TOOLBARBUTTON* buttons, int count);
  void AddToolbarButtons(const TOOLBARBUTTON* buttons, int count, const char* bitmapFile);
  // The tooltip of a tool-bar button; index -1: the last button.
  void CreateTooltip(const TOOLBARBUTTON& button, int index);
  // Appends an accelerator table resource with the window it is meant for (kept, and
  // skipped by the pre-translation, when it cannot be loaded).
  void AddAccelerator(HWND target, UINT resourceId);
  // True when a right click has just ended on this window while it is the active one
  // (a page: the current page of its sheet).
  bool IsActiveInput();
  // The popup at the pointer's screen position of the last mouse update.
  void TrackPopup(HMENU menu);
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

  // The editor's modeless property sheets: the sheet, where its window is kept, and the
  // variable of its owner that holds it.
  struct SHEETENTRY {
    void* lpKey;
    HWND* lpWindow;
    void* lpHolder;
    void (*lpfnDestroy)(void* key);    // destroys the sheet's window
    void (*lpfnDelete)(void* holder);  // deletes the sheet and clears the holder
  };
  L<SHEETENTRY> m_Sheets;

  void ShowAll(int show);
  void EnableAll(int enable);

  // Registers a modeless sheet (its constructor does). Sheet::Destroy destroys its window.
  template <class Sheet>
  void AddSheet(Sheet* sheet, HWND* sheetWindow, Sheet** holder) {
    m_Sheets.push_back(SHEETENTRY{sheet, sheetWindow, holder, [](void* key) { static_cast<Sheet*>(key)->Destroy(); },
                                  [](void* h) {
                                    auto** at = static_cast<Sheet**>(h);
                                    delete *at;
                                    *at = nullptr;
                                  }});
  }
  // Its destructor unregisters it; false when it was not registered.
  bool RemoveSheet(const void* sheet);
  // Run by the message loop for every message before it is translated and dispatched:
  // the accelerators of the active window (or of the active sheet's current page), then
  // a sheet the user has closed is destroyed and deleted, then the dialog keys of every
  // registered window and sheet. True when the message was consumed.
  bool PreTranslate(MSG* msg);
};

// Installs the window calls that the lower runtime libraries leave replaceable: the
// drawing layer's cursor, show, client-rectangle and full-screen-style calls, and the
// fault reaction's window calls (post WM_CLOSE, destroy the main window).
void InstallWindowLayerCalls();
// Puts the lower libraries' own stand-ins back (a program's wiring taken back).
void RemoveWindowLayerCalls();

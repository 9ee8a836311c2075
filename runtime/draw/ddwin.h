// The few window calls of the drawing layer: the cursor display count, showing and
// minimising the game window, and its client rectangle. The window layer installs the
// real calls; until then the layer keeps the count itself and assumes a client area of
// the screen size at the origin.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/ui/winuser.h"  // the show commands

struct DDWINDOWCALLS {
  int (*ShowCursor)(BOOL bShow);  // returns the new display count
  BOOL (*ShowWindow)(HWND hWnd, int nCmdShow);
  BOOL (*GetClientRectOnScreen)(HWND hWnd, RECT* lpRect);
  void (*SetFullScreenStyle)(HWND hWnd);  // WS_EX_TOPMOST and WS_POPUP
};
void DDSetWindowCalls(const DDWINDOWCALLS* calls);  // null: the layer's own stand-ins

int DDShowCursor(BOOL bShow);
// ShowCursor(FALSE) until the display count is negative.
void DDHideCursorFully();
// ShowCursor(TRUE) until the display count is not negative.
void DDShowCursorFully();
BOOL DDShowWindow(HWND hWnd, int nCmdShow);
BOOL DDGetClientRectOnScreen(HWND hWnd, RECT* lpRect);
void DDSetFullScreenStyle(HWND hWnd);
// The last show command given (tests).
int DDLastShowCommand();

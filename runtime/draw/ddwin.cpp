/*
 * Forwards cursor and window requests to an installed table of calls and, where the table or a
 * single entry is missing, answers from state kept here. DDSetWindowCalls copies the table, so the
 * caller's struct need not outlive the call.
 */
#include "runtime/draw/ddwin.h"

#include "runtime/draw/ddinit.h"

namespace {
DDWINDOWCALLS g_calls{};
bool g_bHaveCalls = false;
int g_nCursorCount = 0;
int g_nLastShow = 0;
}  // namespace

void DDSetWindowCalls(const DDWINDOWCALLS* calls) {
  g_bHaveCalls = calls != nullptr;
  g_calls = calls ? *calls : DDWINDOWCALLS{};
}

int DDShowCursor(BOOL bShow) {
  if (g_bHaveCalls && g_calls.ShowCursor) return g_calls.ShowCursor(bShow);
  g_nCursorCount += bShow ? 1 : -1;
  return g_nCursorCount;
}

void DDHideCursorFully() {
  while (DDShowCursor(FALSE) >= 0) {
  }
}

void DDShowCursorFully() {
  while (DDShowCursor(TRUE) < 0) {
  }
}

BOOL DDShowWindow(HWND hWnd, int nCmdShow) {
  g_nLastShow = nCmdShow;
  if (g_bHaveCalls && g_calls.ShowWindow) return g_calls.ShowWindow(hWnd, nCmdShow);
  return TRUE;
}

BOOL DDGetClientRectOnScreen(HWND hWnd, RECT* lpRect) {
  if (g_bHaveCalls && g_calls.GetClientRectOnScreen) return g_calls.GetClientRectOnScreen(hWnd, lpRect);
  *lpRect = RECT{0, 0, g_DD.nWidth, g_DD.nHeight};
  return TRUE;
}

void DDSetFullScreenStyle(HWND hWnd) {
  if (g_bHaveCalls && g_calls.SetFullScreenStyle) g_calls.SetFullScreenStyle(hWnd);
}

int DDLastShowCommand() { return g_nLastShow; }

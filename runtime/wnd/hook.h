// The keyboard hook of the dialogs: a thread-wide keyboard hook re-posts the keys of
// the active window to it when the window carries a hook object (window property
// "cHook"), so that every dialog sees its keys although they go to the focused control.
// A window that holds the focus itself gets each key once, as it comes (of the keys the
// dialog manager takes, the arrows come again as WM_HOOKKEY). Enter and the navigation
// keys stay with the input method while it composes.
#pragma once

#include "platform/ui/winuser.h"

// Posted by the hook for the navigation keys (wParam and lParam of the key).
constexpr UINT WM_HOOKKEY = WM_USER + 1000;

class cHook {
 public:
  HWND m_hWnd = nullptr;
  int m_bCtrlFilter = 0;

  cHook() = default;
  cHook(const cHook&) = delete;
  cHook& operator=(const cHook&) = delete;
  virtual ~cHook() = default;

  // Serves the window; installs the program's hook on the first call. True when the
  // hook is installed.
  bool Set(HWND hwnd, int ctrlFilter);
  static LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);
  static bool IsHookKey(WPARAM key);
  // The keys the dialog manager takes from a window for its moves between controls (the
  // arrows): the only ones a window that holds the focus itself gets a copy of.
  static bool IsNavigationKey(WPARAM key);
  static void UnhookAll();

  // Program-wide: the hook, and whether Ctrl was held as of the key the thread took last
  // (dialogs pass it to their controls).
  static HHOOK s_hHook;
  static int s_bCtrl;
};

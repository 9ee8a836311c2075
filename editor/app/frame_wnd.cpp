#include "editor/app/frame_wnd.h"

#include "editor/app/editorapp.h"
#include "editor/app/stage_wnd.h"
#include "editor/app/testplay.h"
#include "editor/services/shellfiles.h"
#include "editor/services/stage_editor.h"
#include "platform/core/time.h"

void cFrameWnd::Create(WORD id, HWND parent) {
  SetCreateInfo(id, parent, nullptr);
  m_lpDlgProc = nullptr;
}

LRESULT cFrameWnd::FrameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return FrameWnd.MsgHook(hwnd, message, wParam, lParam);
}

void cFrameWnd::OnCreate(WPARAM wParam, LPARAM lParam) {
  cWndMain::OnCreate(wParam, lParam);
  m_bInitialised = 1;
}

iFrontEditor* cFrameWnd::FrontEditor() {
  if (m_nFrontEditor == 1) return m_lpWorldMapEditor;
  return m_lpStageEditWnd;
}

LRESULT cFrameWnd::MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      // A stage being read on the loader thread stops at this quit message: the wait for
      // it takes WM_QUIT as the end of the load and posts it again for this loop.
      PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      if (ConfirmExit(hwnd)) DestroyWindow(hwnd);
      return 0;
    case WM_ACTIVATEAPP:
      OnActivateApp(wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      // The frame is never shown: when it becomes the active window (a box it owned
      // closed), the front editor's window takes the activation, and with it the
      // person's keys, once the activation is done.
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageA(hwnd, kPassActivation, 0, 0);
      return handled ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    case kPassActivation:
      PassActivation();
      return 0;
    case WM_WINDOWPOSCHANGING:
      SendMessageA(hwnd, WM_ACTIVATEAPP, 1, 0);
      return 0;
    case WM_COPYDATA:
      OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSCOMMAND:
      if (m_lpStageEditWnd && m_lpStageEditWnd->m_hWnd && (wParam & 0xFFF0) == SC_RESTORE) RestoreWindows();
      return 0;
    case WM_USER:
      RebuildMainWnd(wParam);
      return 0;
    case WM_MOVE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    default:
      return handled ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void cFrameWnd::OnActivateApp(WPARAM active, LPARAM otherThread) {
  bAppActive = static_cast<int>(active);
  if (!m_lpStageEditWnd || !m_lpStageEditWnd->m_hWnd || otherThread == 0) return;
  if (active) {
    RestoreWindows();
    return;
  }
  // The person minimised the editor and went to another program: everything stays hidden.
  iFrontEditor* front = FrontEditor();
  if (!front || !front->IsInitialised() || !front->MinimisedFlag()) return;
  front->HideAll();
  ShowWindow(m_hWnd, SW_MINIMIZE);
}

void cFrameWnd::PassActivation() {
  iFrontEditor* front = FrontEditor();
  const HWND window = front ? front->FrontWindow() : nullptr;
  // Only while nothing else took the activation meanwhile.
  if (GetActiveWindow() != m_hWnd || !window || !IsWindowVisible(window) || !IsWindowEnabled(window)) return;
  SetFocus(window);
}

void cFrameWnd::RestoreWindows() {
  ShowWindow(m_hWnd, SW_RESTORE);
  bRestoreFocus = 1;
  iFrontEditor* front = FrontEditor();
  if (!front || !front->FrontWindow() || !front->IsInitialised() || !front->MinimisedFlag()) return;
  front->ShowAll();
  front->MinimisedFlag() = 0;
}

bool cFrameWnd::CreateMainWnd() {
  delete m_lpStageEditWnd;
  m_lpStageEditWnd = nullptr;
  m_lpStageEditWnd = new cStageEditWnd(m_hWnd, &WndList);
  return m_lpStageEditWnd->CreateModeless(0, true);
}

void cFrameWnd::ActivateMainWnd() {
  lpCurStageEditWnd = m_lpStageEditWnd;
  m_lpStageEditWnd->CreateToolWindows();
  SetFocus(m_lpStageEditWnd->m_hWnd);
}

void cFrameWnd::RebuildMainWnd(WPARAM wParam) {
  // The windows that asked for the rebuild finish their own messages first.
  Sleep(100);
  delete m_lpStageEditWnd;
  m_lpStageEditWnd = nullptr;
  if (wParam != 1) return;
  // A fresh editing state that keeps the open stage, and whether it and the common
  // palette differ from their files: the command that asked for the rebuild set that (a
  // loaded stage palette is the stage's change, a common palette not saved stays one).
  const cStr path = g_StageEditor.m_strStagePath;
  const int32_t open = g_StageEditor.m_bOpen;
  const int32_t stageChanged = g_StageEditor.m_bStageChanged;
  const int32_t commonChanged = g_StageEditor.m_bCommonChanged;
  g_StageEditor.Reset();
  g_StageEditor.m_strStagePath = path;
  g_StageEditor.m_bOpen = open;
  g_StageEditor.m_bStageChanged = stageChanged;
  g_StageEditor.m_bCommonChanged = commonChanged;
  if (!CreateMainWnd()) return;
  ActivateMainWnd();
}

void cFrameWnd::OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data) {
  EditorTestPlay().OnCopyData(wParam, reinterpret_cast<LPARAM>(data),
                              lpCurStageEditWnd ? lpCurStageEditWnd->m_hWnd : nullptr);
}

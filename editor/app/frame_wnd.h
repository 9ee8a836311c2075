// The editor's frame window: an invisible top-level window of the class
// "Quillmoor_Editor" that the host never shows. It holds the application's activation and
// the exit, and owns the stage editing window, which it makes again after the project
// changed. The game finds the editor by its class.
#pragma once

#include "editor/services/editor_shell.h"
#include "runtime/wnd/wnd.h"

class cStageEditWnd;

class cFrameWnd : public cWndMain {
 public:
  // The stage editing window it owns; null until made, deleted before every rebuild and
  // at the end of the run (not by the frame's destructor: the objects it reaches, such as
  // the configuration, may be gone by then).
  cStageEditWnd* m_lpStageEditWnd = nullptr;
  // The editor in front: 0 the stage editing window, 1 the world map editor window.
  int m_nFrontEditor = 0;
  // The world map editor window while it is open (it registers itself through the
  // editor's shell).
  iFrontEditor* m_lpWorldMapEditor = nullptr;

  // The creation information (id 0, no parent, no list) and the window procedure.
  void Create(WORD id, HWND parent);
  static LRESULT FrameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCreate(WPARAM wParam, LPARAM lParam) override;
  // Brings the editor back after it was minimised.
  void RestoreWindows();
  // Posted to itself when it became the active window: the front editor's window takes
  // the activation (the frame is never shown).
  static constexpr UINT kPassActivation = WM_USER + 1;
  void PassActivation();
  // (Re)makes the stage editing window, modeless and shown; false when it could not be made.
  bool CreateMainWnd();
  // Makes the stage editing window again after the project changed (wParam 1), keeping
  // the open stage, with its tool windows and the focus.
  void RebuildMainWnd(WPARAM wParam);
  // The test play's notices.
  void OnCopyData(WPARAM wParam, const COPYDATASTRUCT* data);
  // The stage editing window gets its tool windows and the focus, and becomes the window
  // in charge.
  void ActivateMainWnd();

 private:
  void OnActivateApp(WPARAM active, LPARAM otherThread);
  iFrontEditor* FrontEditor();
};

// The editor's one frame window.
extern cFrameWnd FrameWnd;

// The stage editing window, as far as the program shell needs it today: dialog 104 with
// its canvas and its own scroll bars and a status bar, titled with the open stage, a
// modeless window of the registry that carries the editor's task-bar entry. Its tool
// windows are small stand-ins until the palette windows come. Closing it ends the editor.
#pragma once

#include <vector>

#include "editor/app/frame_wnd.h"
#include "runtime/wnd/dlg.h"

class cPropSheet;

// The canvas's size when no placement is stored.
constexpr int STAGE_CANVAS_W = 640;
constexpr int STAGE_CANVAS_H = 480;

class cStageEditWnd : public cDlg, public iFrontEditor {
 public:
  // The window the dialog procedure forwards to.
  static cStageEditWnd* s_lpThis;
  // Set when the window minimised the editor itself; the frame clears it on restore.
  int m_bMinimised = 0;
  // The tool windows, in the order the idle step redraws them.
  std::vector<cWnd*> m_ToolWnds;

  // Template 104, the frame as its parent, modeless, in the window list.
  cStageEditWnd(HWND parent, cWndList* list);
  ~cStageEditWnd() override;

  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;

  // Makes the tool windows (each again when it existed), shown.
  void CreateToolWindows();
  // The window and its tool windows shown; hidden, the window iconified (it keeps the
  // task-bar entry); the flag set, hidden and the frame minimised.
  void ShowAll() override;
  void HideAll() override;
  void MinimizeAll();
  // "Quillmoor  <stage path>", or "Quillmoor" without a stage.
  void UpdateTitle();
  // The data sheets the tool windows hold open, which the idle step redraws.
  std::vector<cPropSheet*> OpenDataSheets();

  HWND FrontWindow() override { return m_hWnd; }
  bool IsInitialised() override { return m_bInitialised != 0; }
  int& MinimisedFlag() override { return m_bMinimised; }

 private:
  void PlaceCanvas();
  void DestroyToolWindows();
  int m_bShowingAll = 0;
};

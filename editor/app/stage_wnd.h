// The stage editing window: dialog 104 with the canvas of the open stage, its own scroll
// bars, menu 128, tool bar 124 and a status bar, titled with the open stage. It owns the
// six palette windows and shows those of the edit layer, keeps its menu and buttons in
// step with the editing state, and is the modeless window of the registry that carries
// the editor's task-bar entry. Closing it (after the save question) ends the editor.
//
// The window hands its menu's, tool bar's and keys' commands to its stage commands first,
// and runs those they do not serve itself.
#pragma once

#include <memory>
#include <vector>

#include "controls/canvas.h"
#include "data/global/globals.h"
#include "editor/app/frame_wnd.h"
#include "editor/app/stage_canvas.h"
#include "editor/app/stage_commands.h"
#include "editor/data_windows/group_wnd.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/stage_editor.h"
#include "editor/world_map/world_map_wnd.h"
#include "runtime/wnd/dlg.h"

class cPropSheet;
class cPrjOptionSheet;
class cStageSettingsSheet;
class cSystemSheet;
class cDbSheet;

// The canvas's size in dots at 100 % when no placement is stored, its smallest and its largest
// (at 150 % half as large again, cStageEditWnd::Spanned).
constexpr int STAGE_CANVAS_W = 640;
constexpr int STAGE_CANVAS_H = 480;
constexpr int STAGE_CANVAS_MIN_W = 384;
constexpr int STAGE_CANVAS_MIN_H = 160;
// Where the window opens when no placement is stored.
constexpr int STAGE_WND_X = 50;
constexpr int STAGE_WND_Y = 50;

// The controls the stage editing window makes itself (its dialog, menu and keys are named
// in resources/editor_app.rc).
constexpr WORD IDC_STAGE_TOOLBAR = 124;
constexpr WORD IDC_STAGE_STATUS = 1;

class cStageEditWnd : public cDlg,
                      public iFrontEditor,
                      public iPaletteHost,
                      public iStageEditorView,
                      public iStageCommandWindow {
 public:
  // The window the dialog procedure and the program's shell forward to, from its making
  // to its end.
  static cStageEditWnd* s_lpThis;
  // Set when the window minimised the editor itself; the frame clears it on restore.
  int m_bMinimised = 0;

  // The view of the stage: the first visible column and row, and the canvas size in dots.
  int m_nScrollX = 0;
  int m_nScrollY = 0;
  int m_nCanvasW = STAGE_CANVAS_W;
  int m_nCanvasH = STAGE_CANVAS_H;
  // How much of the stage the canvas shows at the display's scale, in percent of what a
  // canvas of the same size shows at 100 % (150 at 150 %, drawn at 1:1; else 100).
  int m_nCanvasSpan = 100;
  // The canvas control IDC_STAGE_CANVAS with its back buffer, bound with the largest canvas so that
  // the buffer never grows.
  V<cCtrlCanvasItem> m_vCanvas;
  // The canvas's drawing and mouse editing, attached to the window at its initialisation.
  cStageCanvas m_StageCanvas{g_Stage, g_StageEditor};
  // The stage and palette commands, the test play and the save question.
  cStageCommands m_Commands{*this};
  // The commands and the save question go to a test's stand-in instead (null: to the
  // stage commands again).
  void UseCommandsForTest(iStageCommands* commands) { m_lpCommands = commands ? commands : &m_Commands; }

  // The palette windows by scope (common, stage) and kind (block, chara, item).
  cPaletteWnd* m_lpPalette[2][3] = {};
  // The character group window, a tool window of the character layer.
  cCharaGroupWnd* m_lpGroupWnd = nullptr;
  // The open system settings window (one at a time), cleared by the window list once the
  // user closed it.
  cSystemSheet* m_lpSystemSheet = nullptr;
  // The open database window (one at a time), cleared by the window list once the user
  // closed it.
  cDbSheet* m_lpDbSheet = nullptr;
  // The world map window of the last 40064 (its window may have closed since).
  std::unique_ptr<cWorldMapWnd> m_lpWorldMap;

  // Template 104, the frame as its parent, modeless, in the window list.
  cStageEditWnd(HWND parent, cWndList* list);
  ~cStageEditWnd() override;

  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTick() override;
  void Redraw() override;

  // Makes the six palette windows and the group window (each again when it existed),
  // those of the edit layer shown by their shown flags while a stage is open.
  void CreateToolWindows();
  // The window shown with the tool windows of the edit layer; hidden, the window
  // iconified (it keeps the task-bar entry); the flag set, hidden and the frame minimised.
  void ShowAll() override;
  void HideAll() override;
  void MinimizeAll();
  // While a stage is open: the palette windows of one layer shown by their flags, the
  // others hidden.
  void ShowBlockPalettes();
  void ShowCharaPalettes();
  void ShowItemPalettes();
  // The palette windows of the edit layer drawn again.
  void RedrawPalettes() override;

  // "Quillmoor  <stage path>", or "Quillmoor" without a stage.
  void UpdateTitle() override;
  void UpdateMenuEnable();
  void UpdateToolbarState();
  void UpdateLayerButtons();
  void UpdateLayerMenu();
  void UpdateToolWindowMenu();
  void UpdateUndoButtons();
  void UpdateUndoMenu();
  // The scroll bars' ranges and pages from the stage and the canvas size; the view read
  // back from them.
  void UpdateScrollRanges();

  // The system settings window, made anew with the other windows hidden and disabled.
  void OpenSystemSheet();
  // 40063: the database window with the other windows hidden and disabled; one that is
  // open already comes to the front.
  void OpenDatabase();

  // The save question before the window closes: false keeps it open.
  bool ConfirmSaveChanges();
  // Closes the window, and with it the windows it owns, as the editor ends. From here on
  // the notices of the windows going with it are not taken: what they would redraw or
  // show on their close may be gone already.
  void End();
  bool IsEnding() const { return m_bEnding; }

  // What the other windows call when they close (through the editor's shell).
  void OnBlockDataClose() { OnDataClose(LAYER_BLOCK); }
  void OnCharaDataClose() { OnDataClose(LAYER_CHARA); }
  void OnItemDataClose() { OnDataClose(LAYER_ITEM); }
  void OnStageSettingsChanged();
  void OnWorldMapClose();
  // 40064: the world map window in front, the other windows hidden and disabled.
  void OpenWorldMap();
  void OnDatabaseClose();
  void OnSystemClose() { OnDatabaseClose(); }
  void OnPrjOptionClose();

  // The tool windows in the order the idle step redraws them: the palette windows, then
  // the group window.
  std::vector<cWnd*> ToolWindows() const;
  // The data sheets the tool windows hold open, which the idle step redraws.
  std::vector<cPropSheet*> OpenDataSheets();
  // The canvas's data window of a placed cell of a kind (0 block, 1 chara, 2 item), for
  // the cell the editing state names: the other windows disabled, the data window made and
  // held by the stage palette window of the kind. False when none could be made (the
  // windows are then enabled again).
  bool OpenCellDataWindow(int kind);
  // The project options sheet (40062) and the stage settings sheet (40013), modeless over
  // this window with the other windows hidden and disabled; the one still held goes first.
  void OpenPrjOptions();
  void OpenStageSettings();
  cPrjOptionSheet* m_lpPrjOptionSheet = nullptr;
  cStageSettingsSheet* m_lpStageSettingsSheet = nullptr;

  HWND FrontWindow() override { return m_hWnd; }
  bool IsInitialised() override { return m_bInitialised != 0; }
  int& MinimisedFlag() override { return m_bMinimised; }

  // iPaletteHost
  void RedrawStage() override { Redraw(); }
  // iStageCommandWindow
  cDlg& CommandWindow() override { return *this; }
  void UpdateUndo() override {
    UpdateUndoButtons();
    UpdateUndoMenu();
  }
  bool RunNewStageDialog(bool askDiscard) override;
  // iStageEditorView
  void OnEditLayerChanged(int layer) override;
  void OnPenToolChanged(int layer, int tool) override;
  void OnUndoChanged() override;

 private:
  void MakeBars();
  // A canvas size counted at 100 % as the canvas shows it at the display's scale, and back
  // (the stored placement counts it at 100 %).
  int Spanned(int dots) const;
  int Unspanned(int dots) const;
  // The window's size set-up for its canvas, with the bar heights in force.
  void SizeForCanvas();
  void PlaceCanvas();
  void DestroyToolWindows();
  // The six palette windows that exist.
  std::vector<cPaletteWnd*> Palettes() const;
  // The group window shows with the chara layer of an open stage, by its shown flag.
  bool GroupWindowShown(int layer) const;
  // The palette windows of the edit layer shown by their flags, the others hidden.
  void ShowLayerPalettes(int layer);
  void OnDataClose(int kind);
  // Hides and disables the registered windows while a settings sheet is open (its close
  // notice gives them back).
  void HideForSheet();
  // The commands the window runs itself (Space's layer switch, the stage options, the tool
  // windows shown or hidden, and the windows it opens: the world map, the bitmap tool, the
  // system settings, the project options, the stage settings and the database) when the
  // stage commands do not serve them; false for others.
  bool RunOwnCommand(WORD id);
  void SetButtonState(WORD id, BYTE state);
  int m_bShowingAll = 0;
  bool m_bEnding = false;
  std::unique_ptr<iCanvasHost> m_pCanvasHost;
  iStageCommands* m_lpCommands = &m_Commands;
};

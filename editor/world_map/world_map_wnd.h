// The world map window: dialog 152 with the picture of the story mode's map (the chips
// over the background colour or picture, the placed events, the grid and the cursor
// frame), menu 155, tool bar 132, a status bar and its own scroll bars. The left button
// paints the brush of chips or places the chosen event template; in map chip mode the
// right button picks a rectangle of the map up as the brush, in event mode it opens
// popup 163 over the cell. One of its two palettes is open at a time, by mode. The map
// itself (g_WorldMap) is edited in place; closing the window asks whether to save and
// reads the file again, so that unsaved edits never outlive it.
#pragma once

#include <memory>

#include "controls/canvas.h"
#include "editor/services/editor_shell.h"
#include "editor/world_map/world_map_editor.h"
#include "resources/editor_world_map_ids.h"
#include "runtime/wnd/dlg.h"

class cMapChipPaletteWnd;
class cWorldEventPaletteWnd;

constexpr WORD IDC_WORLD_MAP_TOOLBAR = 132;
// The map's file.
constexpr char WORLD_MAP_FILE[] = "data\\WorldMap.dat";

class cWorldMapWnd : public cDlg, public iFrontEditor {
 public:
  static constexpr int kCell = 32;
  static constexpr int kViewW = 640, kViewH = 480;
  static constexpr int kMinViewW = 192, kMinViewH = 160;

  // Owned by the stage editing window (owner) and registered in the window list.
  cWorldMapWnd(cDlg* owner, cWndList* list);
  ~cWorldMapWnd() override;
  // The window while it exists, else null.
  static cWorldMapWnd* Instance() { return s_lpThis; }

  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTick() override;
  void Redraw() override;

  // Mode 0 map chips, 1 events: the mode's state swapped in, the mode's menu item and
  // button checked and its palette shown.
  void SetMode(int mode);
  // A step of the map as it is now on the undo side, the redo side emptied, the undo and
  // redo buttons and menu items refreshed.
  void RecordStep();
  void UpdateUndo();
  // The palette of the mode drawn again (the event palette's list refilled).
  void RefreshPalette();
  void ShowChipPalette();
  void ShowEventPalette();
  // Saves the map to its file: true when written (the changed flag cleared), else the
  // failure told and the flag kept.
  bool Save();
  // The save question when the map may have changed: false for Cancel.
  bool ConfirmSave();
  // The map read again from its file (the edits since the last save dropped).
  void ReloadMap();
  void EnableAll(bool enable);

  // iFrontEditor
  HWND FrontWindow() override { return m_hWnd; }
  bool IsInitialised() override { return m_bInitialised != 0; }
  int& MinimisedFlag() override { return m_bMinimised; }
  void HideAll() override;
  void ShowAll() override;

  // The cursor cell (map coordinates) and its place in the view, from a point of the
  // client area (clamped into it).
  void UpdateCursor(int x, int y);

  cMapChipPaletteWnd* ChipPalette() const { return m_lpChipPalette.get(); }
  cWorldEventPaletteWnd* EventPalette() const { return m_lpEventPalette.get(); }

  int m_nScrollX = 0, m_nScrollY = 0;  // first visible column and row
  int m_nViewW = kViewW, m_nViewH = kViewH;
  int m_nCursorX = 0, m_nCursorY = 0;  // the cursor cell
  int m_nCursorPX = 0, m_nCursorPY = 0;
  // The cell a popup command acts on, frozen while the popup menu is open.
  int m_nMenuX = 0, m_nMenuY = 0;
  cWorldEvent* m_lpEventUnderCursor = nullptr;
  int m_bMinimised = 0;         // stays 0: the window refuses to be minimised
  int m_bStroke = 0;            // the left button is held over the map and its step is taken
  bool m_bPressBeside = false;  // the buttons held were pressed beside the map's view
  cWorldEvent m_WorkEvent;
  V<cCtrlCanvasItem> m_vCanvas;
  HMENU m_hPopupBar = nullptr;
  HMENU m_hPopup = nullptr;

 private:
  void MakeBars();
  void SizeForView();
  void PlaceView();
  void UpdateScrollRanges();
  void UpdateModeControls();
  void SetButtonState(WORD id, BYTE state);
  void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  // The left button's paint or placing at the cursor cell, only over the view.
  void PaintAtCursor(UINT message, WPARAM wParam, bool inView);
  void SelectAtCursor(UINT message);
  // Places the current template at the cell (event mode's left button).
  void PlaceEvent(int x, int y);
  void ShowEventPopup();
  void PopupCommand(WORD id);
  void RunSettings();
  void ClearAll(bool chips);
  void Exit();
  void StorePlacement();
  void DrawView(cBitmapDC& back);

  std::unique_ptr<cMapChipPaletteWnd> m_lpChipPalette;
  std::unique_ptr<cWorldEventPaletteWnd> m_lpEventPalette;
  static cWorldMapWnd* s_lpThis;
};

// Runs the event dialog on an event (modal, the window list disabled meanwhile): IDOK
// when the person confirmed it, which records a step of the map first and writes the
// event; 0 otherwise. list: the list the event stands in, when it is a template.
int RunWorldEventDialog(cDlg* parent, cWndList* windows, cWorldEvent* event);
// Records a step of the map through the world map window when it is open (its undo
// buttons refreshed), else on the editing state alone.
void RecordWorldMapStep();
// What an edit calls once it is done: the step recorded for it is given back when the
// map's chips and events did not change (the undo buttons refreshed).
void GiveBackUnchangedWorldMapStep();
// Opens the world map window over the stage editing window (owner), the other windows
// hidden and disabled meanwhile; null when it could not be made.
std::unique_ptr<cWorldMapWnd> OpenWorldMapWindow(cDlg* owner, cWndList* list);
// The keys of the map that act in every window of the world map (Ctrl+S, Ctrl+Z and
// Ctrl+Y of the map window's table) attached to one of its palettes, which passes their
// commands on with PassMapKey; its other keys stay the palette's own.
void AttachMapKeys(cWnd& palette);
// A command of those keys sent on to the world map window: true when it was one.
bool PassMapKey(WORD id);

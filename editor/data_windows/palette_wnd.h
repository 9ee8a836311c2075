// The palette windows: one per palette kind (block, chara, item) and scope (the common
// palette, the open stage's palette), six in all. Each shows its palette as a grid of
// 32-dot chips, eight to a row; a click picks the entry the canvas paints, the tool bar
// chooses the pen tool and what a right click does, and the popup menu and menu 168 edit
// the palette itself. The pen tool, the pen, the current entry and the palette clipboard
// live in the stage editing state, which the canvas reads.
//
// Entry 0 of every palette is the fixed empty entry: it can be picked, but it is never
// edited, cut, copied over, moved, deleted or used as a place of insertion here.
#pragma once

#include <memory>

#include "controls/canvas.h"
#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "editor/data_windows/beside_stage.h"
#include "resources/editor_data_windows_ids.h"
#include "runtime/base/containers.h"
#include "runtime/wnd/dlg.h"

// Palette scopes.
enum ePaletteWndScope : int { PLTSCOPE_COMMON = 0, PLTSCOPE_STAGE = 1 };

// The tool bar a palette window makes itself (the chips' picture is its template's
// IDC_PALETTE_PICTURE).
constexpr WORD IDC_PALETTE_TOOLBAR = 122;

class cPropSheet;

// A data window (block, chara or item data sheet) that a palette window opened and keeps
// until it opens the next one of the kind or is deleted.
class iDataWindow {
 public:
  virtual ~iDataWindow() = default;
  // The sheet while it is open (the idle step redraws it); null once it closed.
  virtual cPropSheet* OpenSheet() { return nullptr; }
};

// Makes and shows the data window of a kind (0 block, 1 chara, 2 item) for the entry
// under edit of the stage editing state, with the parent window; null when none could be
// made. The program installs one for each kind whose data window is written; without one
// no data window opens.
using DataWindowMaker = std::unique_ptr<iDataWindow> (*)(int kind, cDlg* parent, cWndList* list);
void SetDataWindowMaker(int kind, DataWindowMaker maker);
DataWindowMaker GetDataWindowMaker(int kind);

// What the palette windows ask of the stage editing window beyond its window, which is
// their parent: the parent takes the commands and keys they pass on and gives their
// default place.
class iPaletteHost {
 public:
  virtual ~iPaletteHost() = default;
  // The canvas draws again: the palette, the pen or the clipboard changed.
  virtual void RedrawStage() = 0;
};
// The program installs the host at start-up; it hands each call to the stage editing
// window (null: nobody is told).
void SetPaletteHost(iPaletteHost* host);
iPaletteHost* GetPaletteHost();

// A palette window's place (screen coordinates), for a window of that size beside the
// stage window's outer rectangle on the work area: a stage palette below its common twin
// (twin: the twin's place, null for none); else right of the stage window, a little below
// its top; else left of it; else below it; else above it clear of a title bar of that
// height. Never over the stage window, its title bar or the twin where any of these has
// room; where none has, the one that covers least of them. Kept on the work area.
RECT PaletteWindowPlace(const RECT& stage, const RECT* twin, int width, int height, const RECT& work, int titleBar);

class cPaletteWnd : public cDlg {
 public:
  // On template 103 with the parent (the stage editing window) and the window list; the
  // palette list of the kind and scope. The stage editing window then creates it with
  // CreateModeless. A window made for a slot (scope, kind) that is taken replaces it as
  // the slot's instance.
  cPaletteWnd(cDlg* parent, cWndList* list, V<cEdBlock>* palette, int scope);
  cPaletteWnd(cDlg* parent, cWndList* list, V<cEdChara>* palette, int scope);
  cPaletteWnd(cDlg* parent, cWndList* list, V<cEdItem>* palette, int scope);
  ~cPaletteWnd() override;

  // The window of a slot, null when there is none.
  static cPaletteWnd* Instance(int scope, int kind);

  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
  void OnRButtonDown(WPARAM wParam, LPARAM lParam) override;
  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Redraw() override;
  void OnInit(WPARAM wParam, LPARAM lParam) override;
  // Moves the window beside the stage window (its parent; PaletteWindowPlace): as it
  // opens (`opening`) when it lies over it, a place stored at another scale; as it shows
  // again only when the stage window grew over it since (cStageSeen).
  void KeepBesideStage(bool opening = false);

  // The scroll range (rows - 1), the page and the largest height after the list changed;
  // the window is moved back on screen where its top went above it.
  void UpdateScrollRange();
  // The tool buttons of the twin window (same kind, other scope) show the tool pressed.
  void UpdatePenButtons(int tool);
  // The right-click mode buttons of the twin window show the mode pressed.
  void UpdateClickModeButtons(int mode);

  int GetListSize() const;
  // The entry index under the cursor: column + (row + first visible row) x 8.
  int GetCellIndex() const;
  // Makes the entry under the cursor the current entry when it exists, and loads the pen.
  void PickAtCursor();
  // The pen entry of the kind from the current entry: a plain copy of entry 0 when the
  // current entry is past the end (which then becomes entry 0), else a copy that inherits
  // from the current entry by the placing defaults of this scope. The pen is 1 x 1.
  void LoadPenEntry();
  // The data window of an entry, made by its kind's maker; true when one opened.
  bool OpenDataWindow(int index);
  void CopyToClip(int index);
  void PasteEntry(int index);
  // A copy of the project's default entry before index (appended past the end).
  void InsertNew(int index);
  // InsertNew and PasteEntry; a cut's source is deleted and the clipboard emptied.
  void InsertCopied(int index);
  void DeleteEntry(int index);
  // The entry count (entry 0 left out) as the person sets it with the value question.
  void ChangeEntryCount();
  // Keeps a data window in the kind's slot, deleting the one held before (the canvas
  // keeps the data window of a placed cell in the common palette window of its kind).
  void HoldDataWindow(int kind, std::unique_ptr<iDataWindow> window);
  iDataWindow* DataWindow(int kind) const { return m_lpDataWindow[kind].get(); }

  // What Redraw would draw, as one number.
  size_t PictureLook(int count) const;
  int m_nTopRow = 0;        // first visible row
  size_t m_nDrawnLook = 0;  // what the picture shows (Redraw), valid with m_bDrawn
  bool m_bDrawn = false;
  int m_nScope;
  int m_nKind;
  V<cEdBlock>* m_lpBlocks = nullptr;
  V<cEdChara>* m_lpCharas = nullptr;
  V<cEdItem>* m_lpItems = nullptr;
  int m_nMaxHeight = 0;  // the largest client height the entries need
  HMENU m_hPopup = nullptr;
  HMENU m_hPopupBar = nullptr;  // menu 179, whose first submenu is the popup
  V<cCtrlCanvasItem> m_vCanvas;

  // Each window's place and size while it lives, from the picture's size.
  static constexpr int kCell = 32;
  static constexpr int kColumns = 8;
  static constexpr int kWidth = kCell * kColumns;
  static constexpr int kMinHeight = kCell;
  static constexpr int kMaxRows = 30;
  static constexpr int kMaxHeight = kCell * kMaxRows;

 private:
  void Construct(cDlg* parent, cWndList* list, int scope, int kind);
  // The palette list of the window's kind handed to f.
  template <class F>
  decltype(auto) WithList(F&& f);
  template <class F>
  decltype(auto) WithList(F&& f) const;
  // The palette of a scope differs from its file now.
  static void MarkChanged(int scope);
  // The update after an edit of the list: marked modified, inheritance again, references
  // checked, the scroll range, the canvas, and the pen unless told otherwise.
  void AfterEdit(bool reloadPen);
  // The stage's and the common palette's references checked (sources outside their
  // palette are dropped).
  static void ValidateRefs();
  // The placement record of the window's slot in EditConfig.
  int ConfigSlot() const;
  // The window set up for a picture of that height under that many tool-bar rows.
  // The window's size for a picture `height` of the entries' own dots high.
  void SizeWindow(int height, int toolBarRows);
  // Binds the picture control to the drawing area, magnified to the display's scale.
  void AttachPicture();
  void StorePlacement();
  void MakeBars();
  void ShowPopup();
  void SetToolState(WORD command, bool pressed);
  // The window's own command routing, after the base's.
  void Command(WORD id);

  cStageSeen m_StageSeen;
  std::unique_ptr<iDataWindow> m_lpDataWindow[3];
  static cPaletteWnd* s_lpInstance[2][3];
};

// The commands of the stage window's accelerators that its tool windows pass on to it
// unchanged: new, open, save, the test plays, redo, undo and the next layer (Space).
bool IsStageShortcut(WORD id);
// The commands of a palette window's menu that may edit a palette (the count, the move,
// the data window, paste, insert, append and delete).
bool IsPaletteEdit(WORD id);

// One tool bar button description: bitmap index, command, state, style and tip; the rest
// zero.
TOOLBARBUTTON SetToolButton(int bitmap, int command, BYTE state, BYTE style, const char* text);

// What the stage canvas does to the stage, the pen and the editing state, without its
// window: painting cells with the pen tools, the fill, taking a selection into the pen and
// the keys of a selection, the cursor cell, the drag beyond the canvas edge, the wheel and
// the first view of a stage. The canvas window calls these with its own scroll positions
// and mouse record; the state's undo history records the steps.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/services/stage_editor.h"
#include "runtime/wnd/wnd.h"

class cStage;

constexpr int32_t CELL_DOTS = 32;
// A line walk ends after this many cells even when it never reaches its target.
constexpr int LINE_MAX_CELLS = 200;

// The canvas: its size in dots and the first visible column and row.
struct sCanvasView {
  int32_t nWidth = 640;
  int32_t nHeight = 480;
  int32_t nScrollX = 0;
  int32_t nScrollY = 0;
};

// The cell under the pointer and its top-left corner in the canvas.
struct sCursorCell {
  int32_t x = 0;
  int32_t y = 0;
  int32_t nCornerX = 0;
  int32_t nCornerY = 0;
  // The pointer is over this cell of the stage. When it is not (beside the stage's cells in
  // the canvas, or beyond the canvas), the cell is the stage's nearest one in view, which a
  // drag begun on the stage follows; a press there paints, erases and picks nothing.
  bool bOnStage = false;
  sCellPoint Cell() const { return {x, y}; }
};

// The cursor follows the pointer over the cells of the stage; beside them (in the canvas
// beyond the stage's last column or row, or outside the canvas) it sticks to the stage's
// nearest cell in view and is not on the stage.
void UpdateCursorCell(sCursorCell& cursor, int32_t px, int32_t py, const sCanvasView& view, const cStage& stage);

// Pen entry e (column + row x pen width) into a cell: with Shift into each layer whose pen
// holds that entry, else into the edit layer. Charas are placed keeping one player. A
// cell that holds the entry's value already stays as it is. The paints below each say
// whether a cell changed (true), so that a paint of what the cells hold marks nothing.
bool PaintCell(cStage& stage, const cStageEditor& editor, int32_t cell, int32_t e, bool shift);
// The undo step before an edit: all three layers with Shift, else the edit layer.
void PushUndoForEdit(cStage& stage, cStageEditor& editor, bool shift);

// The normal pen: the whole pen with its top-left entry on the cell, cut at the stage.
bool StampPen(cStage& stage, const cStageEditor& editor, sCellPoint at, bool shift);

// One cell of a line walk and the pen column it is painted with.
struct sLineCell {
  int32_t x;
  int32_t y;
  int32_t nPenColumn;
};
// The cells a line from the centre of `from` to the cell `to` passes, in order, with the
// pen column advancing and wrapping at the pen width; at most LINE_MAX_CELLS, the target
// last when it is reached. Cells outside the stage are included (they are not painted).
std::vector<sLineCell> LineCells(sCellPoint from, sCellPoint to, int32_t penWidth);
// The line tool's paint on release: row 0 of the pen along the line, inside the stage.
bool PaintLine(cStage& stage, const cStageEditor& editor, sCellPoint from, sCellPoint to, bool shift);

struct sCellRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t nWidth = 1;
  int32_t nHeight = 1;
};
// The rectangle between a drag's anchor and the cursor, both included.
sCellRect DragRect(sCellPoint anchor, sCellPoint cursor);
// The rectangle tool's paint: the pen tiles the rectangle from its top-left corner.
bool PaintRect(cStage& stage, const cStageEditor& editor, const sCellRect& rect, bool shift);

// The fill of the edit layer from a cell: every cell connected to it (left, right, up,
// down) that equals it takes the pen entry aligned to the start cell (pen column
// (x - start x) mod pen width, row likewise). On the chara layer one player stays. False
// when no cell changed, the visited map cannot be had (the editor is asked to close) or
// the cell lies outside the stage.
bool FloodFill(cStage& stage, const cStageEditor& editor, sCellPoint start);

// A right-button selection: begun at the cursor (the pen then comes from the stage,
// entry index -1), resized by the drag, and on release taken into the pen, after which
// the drawing mode is the pen tool's again.
void BeginSelection(cStageEditor& editor, sCellPoint cursor);
void DragSelection(cStageEditor& editor, sCellPoint cursor);
void EndSelection(const cStage& stage, cStageEditor& editor, sCellPoint cursor, bool shift);
// The selection's cells become the pen: with Shift all three pens, else the edit layer's.
void CopySelectionToPen(const cStage& stage, cStageEditor& editor, sCellPoint cursor, bool shift);
// The selection's cells are emptied (with Shift on all three layers); true when one was
// not empty.
bool EraseSelection(cStage& stage, const cStageEditor& editor, sCellPoint cursor, bool shift);
// The charas of the selection face the other way, unless their facing is inherited; only
// on the chara layer or with Shift. True when one turned.
bool FlipSelectionCharas(cStage& stage, const cStageEditor& editor, sCellPoint cursor, bool shift);
// A key during a selection: Q erases, D cuts into the pen (and ends the selection), R
// turns the charas; each after an undo step (given back when the key changed no cell),
// marking the stage modified when a cell changed. False for any other key or outside a
// selection.
bool SelectionKey(cStage& stage, cStageEditor& editor, int key, sCellPoint cursor, bool shift);

// The pen tools' handling of a canvas mouse message (WM_LBUTTONDOWN, WM_MOUSEMOVE,
// WM_LBUTTONUP) once the window has moved the cursor cell; leftHeld is the mouse record's
// left button. Each takes its undo step before it paints, and gives it back when the
// paint changed no cell. True when a cell changed: the window then marks the stage and
// redraws the palette windows; a paint of what the cells hold is no change.
// Normal: on the press a step of all three layers; the pen is stamped on the press and on
// every move while the button is held; the step is looked at when the stroke ends.
bool PenNormal(cStage& stage, cStageEditor& editor, UINT message, bool leftHeld, sCellPoint cursor, bool shift);
// Line: the press anchors it, the release paints it.
bool PenLine(cStage& stage, cStageEditor& editor, UINT message, sCellPoint cursor, bool shift);
// Rectangle: the press anchors it, the drag sizes it, the release tiles it.
bool PenRect(cStage& stage, cStageEditor& editor, UINT message, bool leftHeld, sCellPoint cursor, bool shift);
// Fill: on the press, a step of the edit layer and the fill (Shift does not apply).
bool PenFill(cStage& stage, cStageEditor& editor, UINT message, sCellPoint cursor);
// The right button: WM_RBUTTONDOWN begins a selection, WM_MOUSEMOVE sizes it,
// WM_RBUTTONUP takes it into the pen. True when a selection ended so.
bool SelectionMouse(const cStage& stage, cStageEditor& editor, UINT message, sCellPoint cursor, bool shift);
// The layer whose data window a parameter edit opens for a cell: the edit layer when the
// cell is occupied there, else the first other layer where it is (from blocks: charas,
// items; from charas: items, blocks; from items: charas, blocks); -1 when the cell is empty
// on every layer or lies outside the stage.
int CellDataLayer(const cStage& stage, int layer, sCellPoint cell);

// What the idle tick does while a drag runs with the pointer beyond the canvas.
enum eEdgeAction : int {
  EDGE_NONE,         // the pointer is over the canvas, or no drag runs
  EDGE_CANCEL,       // a new press of the dragging button: the drag ends, nothing else
  EDGE_SELECT_MOVE,  // the selection gets WM_MOUSEMOVE
  EDGE_SELECT_UP,    // the selection gets WM_RBUTTONUP
  EDGE_TOOL_MOVE,    // the line or rectangle tool gets WM_MOUSEMOVE
  EDGE_TOOL_UP,      // the line or rectangle tool gets WM_LBUTTONUP
  EDGE_CURSOR_ONLY,  // only the cursor cell follows
};
struct sEdgeTick {
  int nAction = EDGE_NONE;
  bool bScroll = false;  // the view scrolls toward the pointer (AutoScroll)
};
sEdgeTick EdgeTick(const cStageEditor& editor, const cMouseState& mouse, const sCanvasView& view);

// The scroll of one wheel message, in cells: one notch away from the user scrolls -1
// (left or up), toward the user +1, horizontally for direction 0 ("水平方向") and
// vertically for 1 ("垂直方向").
void WheelScroll(int delta, int wheelDir, int32_t* dx, int32_t* dy);

// The first visible column and row of a stage: the placed player at (10, 7) of the view,
// within the stage (a 20 x 15 view); (0, 0) without a player.
sCellPoint FirstView(const cStage& stage);

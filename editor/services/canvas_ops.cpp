/*
 * Turns mouse messages and keys on the stage canvas into changes of the stage's block, character
 * and item cells. The pen is a small grid kept row by row in one array per layer, entry column +
 * row * pen width, and a selection drag both sizes it and fills it from the stage. The tools push
 * an undo step before they paint and give it back when no cell changed. The editor object holds
 * the state between messages, and its one drag flag serves the selection, the line and the
 * rectangle alike. Shift widens most edits from the current layer to all three.
 */
#include "editor/services/canvas_ops.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "data/stage/stage.h"
#include "editor/services/edmisc.h"
#include "runtime/base/helpers.h"

namespace {

bool CellInStage(const cStage& stage, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < stage.m_nWidth && y < stage.m_nHeight;
}

// Copies pen entry e into a cell of one layer; nothing when the pen has no entry e, the
// layer no such cell or the cell holds the entry's value already. True when the cell
// changed.
template <class T>
bool PaintLayerCell(cCellLayer<T>& layer, const V<T>& pen, int32_t cell, int32_t e) {
  // A pen array may be shorter than the pen's width x height, as only the layers last copied are
  // resized, so e is checked here and not by the callers.
  if (e < 0 || e >= pen.Size() || cell < 0 || cell >= layer.Size()) return false;
  const T& value = pen[static_cast<size_t>(e)];
  if (SameCellValue(std::as_const(layer)[static_cast<size_t>(cell)], value)) return false;
  layer.Set(static_cast<size_t>(cell), value);
  return true;
}

// The same tests as PaintLayerCell, but the write goes through the stage's SetCharaCell instead of
// straight into the layer.
bool PaintCharaCell(cStage& stage, const V<cEdChara>& pen, int32_t cell, int32_t e) {
  if (e < 0 || e >= pen.Size() || cell < 0 || cell >= stage.m_vChara.Size()) return false;
  const cEdChara& value = pen[static_cast<size_t>(e)];
  if (SameCellValue(std::as_const(stage.m_vChara)[static_cast<size_t>(cell)], value)) return false;
  stage.SetCharaCell(cell, value);
  return true;
}

// Empties a cell, leaving a cell that is empty already as it is; true when it was not.
template <class T>
bool EmptyCell(cCellLayer<T>& layer, size_t i) {
  if (std::as_const(layer)[i].IsEmpty()) return false;
  T empty;
  if constexpr (std::is_same_v<T, cEdChara>) {
    empty.SetEmpty();
  } else {
    empty.SetDefault();  // the default block and item are empty (graphic 0)
  }
  layer.Set(i, empty);
  return true;
}

// The non-negative remainder: the pen column of a cell dx columns from the fill's start.
int32_t WrapPen(int32_t v, int32_t n) {
  // The remainder of a negative number is negative in C++: for v = -1 and n = 3, r is -1 and the
  // result 2, so the pattern runs on unbroken to the left of and above the start. n must be above
  // 0, which FloodFill sees to.
  const int32_t r = v % n;
  return r < 0 ? r + n : r;
}

// The iterative fill of one layer: an explicit stack of cells to look at and a visited
// map, so an area of any size is filled (a recursion would need a depth per cell).
template <class T>
bool FillLayer(cCellLayer<T>& layer, const V<T>& pen, const cStage& stage, sCellPoint start, int32_t penW,
               int32_t penH) {
  // A copy, not a reference: the start cell is the first one painted, and the rest of the area is
  // still compared with its old value. The start must lie in the stage, which FloodFill checks.
  const T compare = std::as_const(layer)[static_cast<size_t>(stage.CellIndex(start.x, start.y))];
  // Each pen entry is looked up once: the filled cells share the layer's object of it.
  std::vector<typename cCellLayer<T>::cShared> values;
  values.reserve(pen.size());
  for (const T& entry : pen) values.push_back(layer.Intern(entry));
  // Needed because a cell whose pen entry equals the old value, or is missing, keeps that value
  // and would otherwise be taken up again without end.
  std::vector<uint8_t> visited(layer.size(), 0);
  std::vector<sCellPoint> todo;
  todo.push_back(start);
  bool changed = false;
  while (!todo.empty()) {
    const sCellPoint p = todo.back();
    todo.pop_back();
    const auto i = static_cast<size_t>(stage.CellIndex(p.x, p.y));
    // A cell can be on the stack several times, once for each neighbour that pushed it; the
    // repeats are dropped here.
    if (i >= layer.size() || visited[i] || std::as_const(layer)[i] != compare) continue;
    // With a pen of 3 x 2 and the start at (5,5), cell (4,6) gets column 2 and row 1, so entry 2 +
    // 1 * 3 = 5.
    const int32_t e = WrapPen(p.x - start.x, penW) + WrapPen(p.y - start.y, penH) * penW;
    if (e < pen.Size() && !SameCellValue(compare, *values[static_cast<size_t>(e)])) {
      layer.Put(i, values[static_cast<size_t>(e)]);
      changed = true;
    }
    visited[i] = 1;
    // Only the four direct neighbours, so the fill does not pass through a diagonal gap. The
    // bounds are tested before pushing because CellIndex takes a column past the edge for a cell
    // of another row.
    if (p.x - 1 >= 0) todo.push_back({p.x - 1, p.y});
    if (p.x + 1 < stage.m_nWidth) todo.push_back({p.x + 1, p.y});
    if (p.y - 1 >= 0) todo.push_back({p.x, p.y - 1});
    if (p.y + 1 < stage.m_nHeight) todo.push_back({p.x, p.y + 1});
  }
  return changed;
}

// The cells of the selection rectangle inside the stage: from min(anchor, cursor), pen
// width x pen height (the drag sizes the pen).
template <class Each>
void ForSelection(const cStage& stage, const cStageEditor& editor, sCellPoint cursor, Each each) {
  // The size comes from the pen, not from the cursor, so the pen must have been sized by the drag
  // before. Anchor (6,4) and cursor (3,5) with a pen of 4 x 2 visit columns 3 to 6 of rows 4 and
  // 5. c and r count from the corner even where cells outside the stage are skipped, so they still
  // name the right pen entry.
  const int32_t left = std::min(editor.m_ptSelect.x, cursor.x);
  const int32_t top = std::min(editor.m_ptSelect.y, cursor.y);
  for (int32_t r = 0; r < editor.m_nPenHeight && top + r < stage.m_nHeight; ++r) {
    for (int32_t c = 0; c < editor.m_nPenWidth && left + c < stage.m_nWidth; ++c) {
      if (left + c < 0 || top + r < 0) continue;
      each(static_cast<size_t>(stage.CellIndex(left + c, top + r)), c, r);
    }
  }
}

template <class T>
void TakeIntoPen(V<T>& pen, const cCellLayer<T>& layer, size_t cell, int32_t e) {
  // An entry whose cell does not exist stays as Reset left it.
  if (cell < layer.size() && e < pen.Size()) pen[static_cast<size_t>(e)] = layer[cell];
}

int32_t ClampCell(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The pointer is first clamped into the view, so a drag that has left the canvas still gets a cell
// at its edge, while bOnStage tells that it is not really over one. With a scroll of 5, view
// column 3 is stage column 8; a stage 7 wide gives x = 6 and bOnStage false. The corner is in the
// view's dots, so the scroll is not added to it.
void UpdateCursorCell(sCursorCell& cursor, int32_t px, int32_t py, const sCanvasView& view, const cStage& stage) {
  const bool inView = px >= 0 && py >= 0 && px < view.nWidth && py < view.nHeight;
  const int32_t cx = ClampCell(px, 0, view.nWidth - 1) / CELL_DOTS;
  const int32_t cy = ClampCell(py, 0, view.nHeight - 1) / CELL_DOTS;
  cursor.bOnStage = inView && view.nScrollX + cx < stage.m_nWidth && view.nScrollY + cy < stage.m_nHeight;
  cursor.x = std::min(view.nScrollX + cx, stage.m_nWidth - 1);
  cursor.y = std::min(view.nScrollY + cy, stage.m_nHeight - 1);
  cursor.nCornerX = cx * CELL_DOTS;
  cursor.nCornerY = cy * CELL_DOTS;
}

bool PaintCell(cStage& stage, const cStageEditor& editor, int32_t cell, int32_t e, bool shift) {
  const int layer = editor.m_nEditLayer;
  bool changed = false;
  // The painting call stands left of || on purpose: with changed first, a change on one layer
  // would keep the next layer from being painted at all.
  if (shift || layer == LAYER_BLOCK) changed = PaintLayerCell(stage.m_vBlock, editor.m_vPenBlock, cell, e) || changed;
  if (shift || layer == LAYER_CHARA) changed = PaintCharaCell(stage, editor.m_vPenChara, cell, e) || changed;
  if (shift || layer == LAYER_ITEM) changed = PaintLayerCell(stage.m_vItem, editor.m_vPenItem, cell, e) || changed;
  return changed;
}

// The step has to cover every layer the edit can touch, so this choice must match the one in
// PaintCell: all layers with shift, else the edit layer.
void PushUndoForEdit(cStage& stage, cStageEditor& editor, bool shift) {
  if (shift) {
    editor.PushUndo(stage, UNDO_MASK_ALL);
  } else {
    editor.PushUndoForLayer(stage, editor.m_nEditLayer);
  }
}

bool StampPen(cStage& stage, const cStageEditor& editor, sCellPoint at, bool shift) {
  bool changed = false;
  // A pen hanging over the left or top edge is cropped, not moved: at x = -1 a pen 3 wide loses
  // its column 0 and puts columns 1 and 2 on cells 0 and 1.
  for (int32_t r = 0; r < editor.m_nPenHeight && at.y + r < stage.m_nHeight; ++r) {
    for (int32_t c = 0; c < editor.m_nPenWidth && at.x + c < stage.m_nWidth; ++c) {
      if (!CellInStage(stage, at.x + c, at.y + r)) continue;
      changed =
          PaintCell(stage, editor, stage.CellIndex(at.x + c, at.y + r), c + r * editor.m_nPenWidth, shift) || changed;
    }
  }
  return changed;
}

std::vector<sLineCell> LineCells(sCellPoint from, sCellPoint to, int32_t penWidth) {
  std::vector<sLineCell> cells;
  // Starts at the centre of the first cell, and the cast below cuts each position down to its
  // cell.
  double x = from.x + 0.5, y = from.y + 0.5;
  int32_t c = 0;
  bool reached = false;
  for (int i = 0; i < LINE_MAX_CELLS; ++i) {
    cells.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), c});
    // The break comes after the push, so the cell at which StepLine reports the end is in the line
    // too. A line that has not ended after LINE_MAX_CELLS cells is cut off there.
    if (reached) break;
    if (StepLine(&x, &y, to.x, to.y, 1.0)) reached = true;
    if (++c >= penWidth) c = 0;
  }
  return cells;
}

// The pen column alone serves as the entry number, so a line is drawn with the top row of the pen,
// repeated along it: a pen 3 wide gives 0, 1, 2, 0 and so on.
bool PaintLine(cStage& stage, const cStageEditor& editor, sCellPoint from, sCellPoint to, bool shift) {
  bool changed = false;
  for (const sLineCell& cell : LineCells(from, to, editor.m_nPenWidth)) {
    if (CellInStage(stage, cell.x, cell.y))
      changed = PaintCell(stage, editor, stage.CellIndex(cell.x, cell.y), cell.nPenColumn, shift) || changed;
  }
  return changed;
}

// Both end cells count, hence the + 1: anchor 7 and cursor 4 give x = 4 and width 4, and a press
// without a move is one cell. The order of the two points does not matter.
sCellRect DragRect(sCellPoint anchor, sCellPoint cursor) {
  return {std::min(anchor.x, cursor.x), std::min(anchor.y, cursor.y), std::abs(cursor.x - anchor.x) + 1,
          std::abs(cursor.y - anchor.y) + 1};
}

bool PaintRect(cStage& stage, const cStageEditor& editor, const sCellRect& rect, bool shift) {
  bool changed = false;
  int32_t pr = 0;
  for (int32_t r = 0; r < rect.nHeight && rect.y + r < stage.m_nHeight; ++r) {
    int32_t pc = 0;
    for (int32_t c = 0; c < rect.nWidth && rect.x + c < stage.m_nWidth; ++c) {
      if (CellInStage(stage, rect.x + c, rect.y + r)) {
        changed =
            PaintCell(stage, editor, stage.CellIndex(rect.x + c, rect.y + r), pc + pr * editor.m_nPenWidth, shift) ||
            changed;
      }
      // The pen column moves on for cells outside the stage as well, so the pattern stays tied to
      // the rectangle's corner. A pen 2 wide over 5 columns gives 0, 1, 0, 1, 0.
      if (++pc >= editor.m_nPenWidth) pc = 0;
    }
    if (++pr >= editor.m_nPenHeight) pr = 0;
  }
  return changed;
}

bool FloodFill(cStage& stage, const cStageEditor& editor, sCellPoint start) {
  if (!CellInStage(stage, start.x, start.y)) return false;
  // At least 1 each, since WrapPen divides by them.
  const int32_t w = std::max(editor.m_nPenWidth, 1), h = std::max(editor.m_nPenHeight, 1);
  try {
    switch (editor.m_nEditLayer) {
      case LAYER_BLOCK:
        return FillLayer(stage.m_vBlock, editor.m_vPenBlock, stage, start, w, h);
      case LAYER_CHARA: {
        const bool changed = FillLayer(stage.m_vChara, editor.m_vPenChara, stage, start, w, h);
        // The fill repeats the pen's entries over the area and writes them straight into the
        // layer, so a player in the pen could land in many cells.
        if (changed) stage.KeepOnePlayer();
        return changed;
      }
      case LAYER_ITEM:
        return FillLayer(stage.m_vItem, editor.m_vPenItem, stage, start, w, h);
      default:
        return false;
    }
  } catch (const std::bad_alloc&) {
    OutOfMemory();
    return false;
  }
}

// The mode and the drag flag are set before DragSelection, which returns at once without them; the
// call then makes the pen 1 x 1, the size of a selection not yet dragged.
void BeginSelection(cStageEditor& editor, sCellPoint cursor) {
  editor.m_ptSelect = cursor;
  editor.m_nDrawMode = DRAW_SELECT;
  editor.m_nCurIndex = -1;
  editor.m_bDrag = 1;
  DragSelection(editor, cursor);
}

void DragSelection(cStageEditor& editor, sCellPoint cursor) {
  if (editor.m_nDrawMode != DRAW_SELECT || !editor.m_bDrag) return;
  const sCellRect rect = DragRect(editor.m_ptSelect, cursor);
  editor.m_nPenWidth = rect.nWidth;
  editor.m_nPenHeight = rect.nHeight;
}

// The cells are copied while the mode is still DRAW_SELECT, because CopySelectionToPen does
// nothing in another mode. Without an open drag the call has no effect, so a stray release leaves
// the pen alone.
void EndSelection(const cStage& stage, cStageEditor& editor, sCellPoint cursor, bool shift) {
  if (editor.m_nDrawMode != DRAW_SELECT || !editor.m_bDrag) return;
  CopySelectionToPen(stage, editor, cursor, shift);
  editor.SetPenKind(editor.m_nPenKind);
  editor.m_bDrag = 0;
}

void CopySelectionToPen(const cStage& stage, cStageEditor& editor, sCellPoint cursor, bool shift) {
  if (editor.m_nDrawMode != DRAW_SELECT) return;
  const sCellRect rect = DragRect(editor.m_ptSelect, cursor);
  // Set before ForSelection runs, which takes the selection's size from the pen. The arrays of
  // layers not copied keep their old entries and length.
  editor.m_nPenWidth = rect.nWidth;
  editor.m_nPenHeight = rect.nHeight;
  const int n = rect.nWidth * rect.nHeight;
  const int layer = editor.m_nEditLayer;
  if (shift || layer == LAYER_BLOCK) editor.m_vPenBlock.Reset(n);
  if (shift || layer == LAYER_CHARA) editor.m_vPenChara.Reset(n);
  if (shift || layer == LAYER_ITEM) editor.m_vPenItem.Reset(n);
  ForSelection(stage, editor, cursor, [&](size_t cell, int32_t c, int32_t r) {
    const int32_t e = c + r * rect.nWidth;
    if (shift || layer == LAYER_BLOCK) TakeIntoPen(editor.m_vPenBlock, stage.m_vBlock, cell, e);
    if (shift || layer == LAYER_CHARA) TakeIntoPen(editor.m_vPenChara, stage.m_vChara, cell, e);
    if (shift || layer == LAYER_ITEM) TakeIntoPen(editor.m_vPenItem, stage.m_vItem, cell, e);
  });
}

bool EraseSelection(cStage& stage, const cStageEditor& editor, sCellPoint cursor, bool shift) {
  const int layer = editor.m_nEditLayer;
  bool changed = false;
  ForSelection(stage, editor, cursor, [&](size_t cell, int32_t, int32_t) {
    // Tested against the layer's own size because EmptyCell reads the cell without a check.
    if ((shift || layer == LAYER_BLOCK) && cell < stage.m_vBlock.size())
      changed = EmptyCell(stage.m_vBlock, cell) || changed;
    if ((shift || layer == LAYER_CHARA) && cell < stage.m_vChara.size())
      changed = EmptyCell(stage.m_vChara, cell) || changed;
    if ((shift || layer == LAYER_ITEM) && cell < stage.m_vItem.size())
      changed = EmptyCell(stage.m_vItem, cell) || changed;
  });
  return changed;
}

bool FlipSelectionCharas(cStage& stage, const cStageEditor& editor, sCellPoint cursor, bool shift) {
  if (!shift && editor.m_nEditLayer != LAYER_CHARA) return false;
  bool changed = false;
  constexpr size_t kFacingFlag = 5;
  ForSelection(stage, editor, cursor, [&](size_t cell, int32_t, int32_t) {
    // An empty cell would turn unseen (painting or taking it copies it whole); it is left
    // alone so that the layer makes no object for it.
    if (cell >= stage.m_vChara.size() || std::as_const(stage.m_vChara)[cell].IsEmpty()) return;
    // Changed in a copy and put back with Set, because cells with equal contents may share one
    // object of the layer, and a change made in place could show in all of them.
    cEdChara chara = std::as_const(stage.m_vChara)[cell];
    // A character that inherits its facing keeps it, as its own value is not the one in force.
    if (chara.m_bbInherit.size() > kFacingFlag && chara.m_bbInherit[kFacingFlag]) return;
    chara.m_cRight = chara.m_cRight ? 0 : 1;
    stage.m_vChara.Set(cell, chara);
    changed = true;
  });
  return changed;
}

// True means that the key was used, not that a cell changed, so the stage's changed flag is set
// here instead of by the caller.
bool SelectionKey(cStage& stage, cStageEditor& editor, int key, sCellPoint cursor, bool shift) {
  if (editor.m_nDrawMode != DRAW_SELECT || (key != 'Q' && key != 'D' && key != 'R')) return false;
  PushUndoForEdit(stage, editor, shift);
  bool changed = false;
  if (key == 'Q') {
    changed = EraseSelection(stage, editor, cursor, shift);
  } else if (key == 'D') {
    // D cuts: the copy has to come before the erasing, or the pen would take the emptied cells.
    // Sizing the pen is no change of the stage, so only the erasing counts.
    CopySelectionToPen(stage, editor, cursor, shift);
    changed = EraseSelection(stage, editor, cursor, shift);
    editor.SetPenKind(editor.m_nPenKind);
  } else {
    changed = FlipSelectionCharas(stage, editor, cursor, shift);
  }
  if (changed) editor.m_bStageChanged = 1;
  editor.GiveBackUnchangedStep(stage);
  return true;
}

// One stroke runs from the press to the first message without the button held, and is one undo
// step however many moves it has. m_ptStroke is the cell of the last stamp, valid only while
// m_bStroke is set; the result tells whether this message changed a cell.
bool PenNormal(cStage& stage, cStageEditor& editor, UINT message, bool leftHeld, sCellPoint cursor, bool shift) {
  if (message == WM_LBUTTONDOWN) {
    // All layers, because shift is given anew with each message and may be pressed in the middle
    // of a stroke.
    editor.PushUndo(stage, UNDO_MASK_ALL);
    editor.m_bStroke = 0;
  }
  if ((message != WM_LBUTTONDOWN && message != WM_MOUSEMOVE) || !leftHeld) {
    // The stroke ends: a stroke that painted nothing new is no step.
    if (std::exchange(editor.m_bStroke, 0)) editor.GiveBackUnchangedStep(stage);
    return false;
  }
  // A drag pressed in another window starts its stroke on its first move here: the stroke
  // is a step of the history all the same.
  if (message == WM_MOUSEMOVE && !editor.m_bStroke) editor.PushUndo(stage, UNDO_MASK_ALL);
  // Deliberately: a stroke is a line of stamps. A pointer moved fast skips cells between
  // its steps; they are stamped too, each cell of the line from the last stamp on.
  bool changed = false;
  if (message == WM_MOUSEMOVE && editor.m_bStroke) {
    const std::vector<sLineCell> cells = LineCells(editor.m_ptStroke, cursor, 1);
    // From 1, as cell 0 is where the last stamp was made.
    for (size_t i = 1; i < cells.size(); ++i)
      changed = StampPen(stage, editor, {cells[i].x, cells[i].y}, shift) || changed;
    // The line may stop short of the cursor, for one when LINE_MAX_CELLS cut it, so the cursor's
    // own cell is stamped separately.
    if (cells.back().x != cursor.x || cells.back().y != cursor.y)
      changed = StampPen(stage, editor, cursor, shift) || changed;
  } else {
    changed = StampPen(stage, editor, cursor, shift);
  }
  editor.m_ptStroke = cursor;
  editor.m_bStroke = 1;
  return changed;
}

// The press only notes the start; painting and its undo step wait for the release, so the shift
// state at that moment decides the layers. A release without a press here is ignored.
bool PenLine(cStage& stage, cStageEditor& editor, UINT message, sCellPoint cursor, bool shift) {
  if (message == WM_LBUTTONDOWN) {
    editor.m_ptLine = cursor;
    editor.m_bDrag = 1;
    return false;
  }
  if (message != WM_LBUTTONUP || !editor.m_bDrag) return false;
  PushUndoForEdit(stage, editor, shift);
  const bool changed = PaintLine(stage, editor, editor.m_ptLine, cursor, shift);
  editor.GiveBackUnchangedStep(stage);
  editor.m_bDrag = 0;
  return changed;
}

// Until the release m_ptRect is the cell of the press, and the moves only update the size shown
// for it.
bool PenRect(cStage& stage, cStageEditor& editor, UINT message, bool leftHeld, sCellPoint cursor, bool shift) {
  if (message == WM_LBUTTONDOWN) {
    editor.m_ptRect = cursor;
    editor.m_bDrag = 1;
  }
  if ((message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE) && leftHeld && editor.m_bDrag) {
    const sCellRect rect = DragRect(editor.m_ptRect, cursor);
    editor.m_nRectWidth = rect.nWidth;
    editor.m_nRectHeight = rect.nHeight;
  }
  if (message != WM_LBUTTONUP || !editor.m_bDrag) return false;
  PushUndoForEdit(stage, editor, shift);
  const sCellRect rect = DragRect(editor.m_ptRect, cursor);
  // Now the top left corner instead of the press, so the rectangle must be worked out from the old
  // value first.
  editor.m_ptRect = {rect.x, rect.y};
  editor.m_nRectWidth = rect.nWidth;
  editor.m_nRectHeight = rect.nHeight;
  const bool changed = PaintRect(stage, editor, rect, shift);
  editor.GiveBackUnchangedStep(stage);
  editor.m_bDrag = 0;
  return changed;
}

// The step covers the edit layer alone, which is enough because FloodFill takes no shift and fills
// no other.
bool PenFill(cStage& stage, cStageEditor& editor, UINT message, sCellPoint cursor) {
  if (message != WM_LBUTTONDOWN) return false;
  editor.PushUndoForLayer(stage, editor.m_nEditLayer);
  const bool filled = FloodFill(stage, editor, cursor);
  editor.GiveBackUnchangedStep(stage);
  return filled;
}

// True only when a release has finished a selection and the pen holds its cells. The open drag is
// tested here too, since EndSelection gives no result to tell by.
bool SelectionMouse(const cStage& stage, cStageEditor& editor, UINT message, sCellPoint cursor, bool shift) {
  switch (message) {
    case WM_RBUTTONDOWN:
      BeginSelection(editor, cursor);
      return false;
    case WM_MOUSEMOVE:
      DragSelection(editor, cursor);
      return false;
    case WM_RBUTTONUP:
      if (editor.m_nDrawMode != DRAW_SELECT || !editor.m_bDrag) return false;
      EndSelection(stage, editor, cursor, shift);
      return true;
    default:
      return false;
  }
}

// The layer whose data a cell offers: the asked layer when it is occupied, else the first occupied
// one in its row of the table. Asked for characters on a cell with only a block and an item, it
// gives the item. -1 stands for an empty cell, a cell outside the stage or an unknown layer.
int CellDataLayer(const cStage& stage, int layer, sCellPoint cell) {
  if (!CellInStage(stage, cell.x, cell.y)) return -1;
  const auto i = static_cast<size_t>(stage.CellIndex(cell.x, cell.y));
  auto occupied = [&](int l) {
    switch (l) {
      case LAYER_BLOCK:
        return i < stage.m_vBlock.size() && !stage.m_vBlock[i].IsEmpty();
      case LAYER_CHARA:
        return i < stage.m_vChara.size() && !stage.m_vChara[i].IsEmpty();
      case LAYER_ITEM:
        return i < stage.m_vItem.size() && !stage.m_vItem[i].IsEmpty();
      default:
        return false;
    }
  };
  static const int kOrder[3][3] = {{LAYER_BLOCK, LAYER_CHARA, LAYER_ITEM},
                                   {LAYER_CHARA, LAYER_ITEM, LAYER_BLOCK},
                                   {LAYER_ITEM, LAYER_CHARA, LAYER_BLOCK}};
  // The layer is the row number in kOrder, so it is checked before the table is read.
  if (layer < LAYER_BLOCK || layer > LAYER_ITEM) return -1;
  for (int l : kOrder[layer]) {
    if (occupied(l)) return l;
  }
  return -1;
}

// Decides what an open drag does while the pointer is outside the view; inside it, or with no
// drag, the tick stays as it was made. A new press of the drag's own button cancels, as the drag
// it belonged to should have ended before.
sEdgeTick EdgeTick(const cStageEditor& editor, const cMouseState& mouse, const sCanvasView& view) {
  sEdgeTick tick;
  const bool inside = mouse.x >= 0 && mouse.y >= 0 && mouse.x < view.nWidth && mouse.y < view.nHeight;
  if (inside || !editor.m_bDrag) return tick;
  tick.nAction = EDGE_CURSOR_ONLY;
  if (editor.m_nDrawMode == DRAW_SELECT) {
    if (mouse.bRightPush) return {EDGE_CANCEL, false};
    if (mouse.bRight) {
      tick.nAction = EDGE_SELECT_MOVE;
    } else if (mouse.bRightRelease) {
      tick.nAction = EDGE_SELECT_UP;
    }
  } else if (editor.m_nPenKind == PEN_LINE || editor.m_nPenKind == PEN_RECT) {
    if (mouse.bLeftPush) return {EDGE_CANCEL, false};
    if (mouse.bLeft) {
      tick.nAction = EDGE_TOOL_MOVE;
    } else if (mouse.bLeftRelease) {
      tick.nAction = EDGE_TOOL_UP;
    }
  }
  // Follows the buttons held now, so the tick of a release does not scroll unless the other button
  // is still down.
  tick.bScroll = mouse.bLeft || mouse.bRight;
  return tick;
}

// Turning the wheel up gives a negative amount, towards the stage's start: a delta of 240 gives
// -2. wheelDir picks the axis, 0 for columns and 1 for rows; with another value nothing scrolls.
void WheelScroll(int delta, int wheelDir, int32_t* dx, int32_t* dy) {
  *dx = 0;
  *dy = 0;
  const int32_t amount = delta > 0 ? -(delta / 120) : (delta < 0 ? 1 : 0);
  if (wheelDir == 0) *dx = amount;
  if (wheelDir == 1) *dy = amount;
}

// Puts the player 10 columns and 7 rows into a view of 20 x 15 cells, kept inside the stage. In a
// stage of 100 x 100 a player at (50,30) gives (40,23), and one at (95,30) gives (80,23), as 85 is
// past the last start column. Without a player the view starts at the corner.
sCellPoint FirstView(const cStage& stage) {
  if (stage.m_vChara.empty()) return {0, 0};
  int32_t px = -1, py = -1;
  stage.FindPlayer(&px, &py);
  if (px < 0) return {0, 0};
  // The lower bound is tested first: a stage narrower than the view starts at 0.
  return {ClampCell(px - 10, 0, stage.m_nWidth - 20), ClampCell(py - 7, 0, stage.m_nHeight - 15)};
}

/*
 * Holds the world map window's editing state: mode, tool, brush, drag selection and the undo
 * history. FinishSelection lifts a block of cells from the map into the brush, and PaintChips lays
 * the brush down again. RecordStep is to be called before an edit, as it copies all cells and
 * events; Undo and Redo then exchange such copies with the map, and GiveBackUnchangedStep
 * withdraws the copy if the edit changed nothing. Cells and events sit in separate queues that
 * must be pushed and popped together, since equal positions form one step.
 */
#include "editor/world_map/world_map_editor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "editor/services/edmisc.h"

cWorldMapEditor g_WorldMapEditor;
// The methods here leave this flag alone; PaintChips, Undo and Redo report a change only by their
// return value.
int bWorldMapChanged = 0;

// PushStep asks this function for the free memory; if it is null the answer counts as 0 and no
// step is recorded.
cWorldMapEditor::cWorldMapEditor() : m_FreeMemory(&GetFreePhysMemory) {}

void cWorldMapEditor::Reset(const cWorldMap& map) {
  m_nMode = WORLDMODE_CHIP;
  m_nTool = 0;
  m_bSelecting = 0;
  m_nCurIndex = 0;
  m_nListSel = 0;
  m_nBrushW = m_nBrushH = 1;
  m_nDragX = m_nDragY = -1;
  m_bDragging = 0;
  m_bClipFilled = 0;
  // Chip mode is the live one after a reset, so event mode's start is prepared in its saved state,
  // for SwapModeState to load.
  sWorldModeState& events = m_Saved[WORLDMODE_EVENT];
  events = sWorldModeState{};
  if (map.m_vTemplate.empty()) {
    events.nCurIndex = events.nListSel = -1;
    events.nBrushW = events.nBrushH = 0;
  } else {
    m_CurTemplate = map.m_vTemplate[0];
  }
  // The old steps hold another map's cells and must not be restored into this one.
  ClearHistory();
}

void cWorldMapEditor::SwapModeState(int mode) {
  // The mode indexes m_Saved, so other values are refused.
  if (mode != WORLDMODE_CHIP && mode != WORLDMODE_EVENT) return;
  if (mode == m_nMode) return;
  // Only the brush's size is kept per mode; the chips in m_Brush and the current template are not
  // swapped.
  m_Saved[m_nMode] = sWorldModeState{m_nTool, m_bSelecting, m_nCurIndex, m_nListSel, m_nBrushW, m_nBrushH};
  const sWorldModeState& s = m_Saved[mode];
  m_nTool = s.nTool;
  m_bSelecting = s.bSelecting;
  m_nCurIndex = s.nCurIndex;
  m_nListSel = s.nListSel;
  m_nBrushW = s.nBrushW;
  m_nBrushH = s.nBrushH;
  m_nMode = mode;
}

void cWorldMapEditor::SetTool(int tool) {
  m_nTool = tool;
  if (tool == 0) m_bSelecting = 0;
}

uint64_t cWorldMapEditor::EstimateStepSize(const V<int32_t>& chips, const V<cWorldEvent>& events) {
  // A rough figure that leaves out the length of texts: 100 cells and one event with two pages
  // give 400 + 76 + 32 = 508.
  uint64_t size = 4 * static_cast<uint64_t>(chips.size());
  for (const cWorldEvent& ev : events) size += 76 + 16 * static_cast<uint64_t>(ev.m_vPage.size());
  return size;
}

int cWorldMapEditor::PushStep(bool undoSide, const V<int32_t>& chips, const V<cWorldEvent>& events) {
  m_Taken = sTaken();
  const uint64_t free = m_FreeMemory ? m_FreeMemory() : 0;
  if (free <= EstimateStepSize(chips, events)) {
    // Too little memory empties both sides, not just the one being pushed to, and callers must
    // expect their steps to be gone.
    ClearHistory();
    return 0;
  }
  auto& sideChips = undoSide ? m_UndoChips : m_RedoChips;
  auto& sideEvents = undoSide ? m_UndoEvents : m_RedoEvents;
  if (sideChips.size() >= HISTORY_STEPS) {
    sideChips.pop_front();
    sideEvents.pop_front();
  }
  sideChips.push_back(chips);
  sideEvents.push_back(events);
  return 1;
}

int cWorldMapEditor::RecordStep(const cWorldMap& map) {
  // The oldest step the new one pushes out and the redo side are kept aside with it, for
  // an edit that changes nothing.
  sTaken taken;
  // Moving the oldest step out leaves an emptied one at the front. It never stays there: PushStep
  // either drops it for the limit or clears the whole history.
  if (m_UndoChips.size() >= HISTORY_STEPS && !m_UndoEvents.empty()) {
    taken.bDropped = true;
    taken.DroppedChips = std::move(m_UndoChips.front());  // PushStep drops it
    taken.DroppedEvents = std::move(m_UndoEvents.front());
  }
  const int recorded = PushStep(true, map.m_vCell, map.m_vEvent);
  if (recorded) {
    taken.bValid = true;
    taken.RedoChips = std::move(m_RedoChips);
    taken.RedoEvents = std::move(m_RedoEvents);
    // Assigned after PushStep, which resets m_Taken.
    m_Taken = std::move(taken);
  }
  m_RedoChips.clear();
  m_RedoEvents.clear();
  return recorded;
}

bool cWorldMapEditor::GiveBackUnchangedStep(const cWorldMap& map) {
  // Taken out at once, so one recorded step can be given back only once.
  sTaken taken = std::exchange(m_Taken, sTaken());
  if (!taken.bValid || m_UndoChips.empty() || m_UndoEvents.empty()) return false;
  if (!(m_UndoChips.back() == map.m_vCell) || !(m_UndoEvents.back() == map.m_vEvent)) return false;
  m_UndoChips.pop_back();
  m_UndoEvents.pop_back();
  // The step just removed made room, so the oldest one returns to the front and the history is
  // full again.
  if (taken.bDropped) {
    m_UndoChips.push_front(std::move(taken.DroppedChips));
    m_UndoEvents.push_front(std::move(taken.DroppedEvents));
  }
  m_RedoChips = std::move(taken.RedoChips);
  m_RedoEvents = std::move(taken.RedoEvents);
  return true;
}

bool cWorldMapEditor::Step(bool undo, cWorldMap& map) {
  m_Taken = sTaken();
  auto& fromChips = undo ? m_UndoChips : m_RedoChips;
  auto& fromEvents = undo ? m_UndoEvents : m_RedoEvents;
  if (fromChips.empty() || fromEvents.empty()) return false;
  // Deliberately: a failed push has emptied the history, the step to restore with it;
  // nothing is restored rather than reading what is gone.
  if (!PushStep(!undo, map.m_vCell, map.m_vEvent)) return false;
  // The current map already lies on the other side, so its cells can be overwritten by a move.
  map.m_vCell = std::move(fromChips.back());
  fromChips.pop_back();
  map.m_vEvent = std::move(fromEvents.back());
  fromEvents.pop_back();
  return true;
}

bool cWorldMapEditor::Undo(cWorldMap& map) { return Step(true, map); }
bool cWorldMapEditor::Redo(cWorldMap& map) { return Step(false, map); }

void cWorldMapEditor::ClearHistory() {
  m_Taken = sTaken();
  m_UndoChips.clear();
  m_UndoEvents.clear();
  m_RedoChips.clear();
  m_RedoEvents.clear();
}

bool cWorldMapEditor::PaintChips(cWorldMap& map, int column, int row) const {
  bool changed = false;
  const int height = std::min(m_nBrushH, BRUSH_H);
  const int width = std::min(m_nBrushW, BRUSH_W);
  const auto chipTypes = static_cast<unsigned>(map.m_vChip.size());
  for (int i = 0; i < height; ++i) {
    const int y = row + i;
    // Rows only grow, so past the bottom the work is done, while a row above the map may be
    // followed by one inside. Columns work alike: a brush 3 wide at column -1 paints columns 0 and
    // 1.
    if (y >= map.m_nHeight) break;
    if (y < 0) continue;
    for (int j = 0; j < width; ++j) {
      const int x = column + j;
      if (x >= map.m_nWidth) break;
      if (x < 0) continue;
      const int32_t chip = m_Brush[static_cast<size_t>(i)][static_cast<size_t>(j)];
      // The unsigned comparison also skips negative chips, as -1 becomes a huge number.
      if (static_cast<unsigned>(chip) >= chipTypes) continue;
      // Rows start at multiples of a power of two: with a shift of 5, column 3 of row 2 is cell 2
      // * 32 + 3 = 67.
      const size_t at = (static_cast<size_t>(y) << map.m_nPitchShift) + static_cast<size_t>(x);
      if (at >= map.m_vCell.size() || map.m_vCell[at] == chip) continue;
      map.m_vCell[at] = chip;
      changed = true;
    }
  }
  return changed;
}

void cWorldMapEditor::BeginSelection(int column, int row) {
  m_nDragX = column;
  m_nDragY = row;
  m_bSelecting = 1;
  m_nCurIndex = -1;
  m_bDragging = 1;
}

void cWorldMapEditor::FinishSelection(const cWorldMap& map, int column, int row) {
  // The drag may run in any direction: from (5, 4) to (3, 7) the block starts at (3, 4) and is 3
  // wide and 4 high.
  const int left = std::min(column, m_nDragX);
  const int top = std::min(row, m_nDragY);
  // Deliberately: the brush is bounded by its array as well as by the map, so that a map
  // larger than the editor makes can never write past it.
  m_nBrushW = std::min(std::abs(column - m_nDragX) + 1, BRUSH_W);
  m_nBrushH = std::min(std::abs(row - m_nDragY) + 1, BRUSH_H);
  for (int i = 0; i < m_nBrushH; ++i) {
    for (int j = 0; j < m_nBrushW; ++j) {
      const int x = left + j, y = top + i;
      // A cell outside the map leaves its brush entry as it was.
      if (x < 0 || y < 0 || x >= map.m_nWidth || y >= map.m_nHeight) continue;
      m_Brush[static_cast<size_t>(i)][static_cast<size_t>(j)] = map.GetCell(x, y);
    }
  }
  // With tool 0 this ends the selecting; with another tool m_bSelecting stays set.
  SetTool(m_nTool);
  m_bDragging = 0;
}

// The world map's editing state: the mode (map chips or events), the brush of chips the
// left button paints, the right-button selection that picks a brush up from the map, the
// event template to place, the event clipboard, and the undo and redo history of the
// chip grid and the placed events (three steps a side, each recorded only while the free
// memory can hold one more copy). It outlives the world map window; the window resets it
// when it opens.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

#include "data/stage/worldmap.h"

// The mode's own tool, selection, current index, list selection and brush size, kept
// while the other mode is active.
struct sWorldModeState {
  int nTool = 0;
  int bSelecting = 0;
  int nCurIndex = 0;
  int nListSel = 0;
  int nBrushW = 1;
  int nBrushH = 1;
};

enum eWorldMapMode : int { WORLDMODE_CHIP = 0, WORLDMODE_EVENT = 1 };

class cWorldMapEditor {
 public:
  static constexpr int BRUSH_W = 200;
  static constexpr int BRUSH_H = 150;
  static constexpr size_t HISTORY_STEPS = 3;

  int m_nMode = WORLDMODE_CHIP;
  int m_nTool = 0;  // 0 pen, the only tool
  int m_bSelecting = 0;
  // Chip type indexes, row-major; a brush of w x h uses the top-left w x h cells.
  std::array<std::array<int32_t, BRUSH_W>, BRUSH_H> m_Brush{};
  cWorldEvent m_CurTemplate;
  int m_bClipFilled = 0;
  cWorldEvent m_ClipEvent;
  int m_nCurIndex = 0;  // the chip type or the template chosen; -1 none
  int m_nListSel = 0;   // the event palette's selected line
  int m_nDragX = -1, m_nDragY = -1;
  int m_nBrushW = 1, m_nBrushH = 1;
  int m_bDragging = 0;
  sWorldModeState m_Saved[2];
  std::deque<V<int32_t>> m_UndoChips, m_RedoChips;
  std::deque<V<cWorldEvent>> m_UndoEvents, m_RedoEvents;
  // The free physical memory a step is measured against (tests give their own).
  std::function<uint64_t()> m_FreeMemory;

  cWorldMapEditor();

  // The state of a freshly opened window over the map: map chip mode, a 1 x 1 brush, no
  // drag, an empty clipboard and history; the event mode's saved state on the first
  // template (copied into the current template), or on none when the list is empty. The
  // brush contents and the map chip mode's saved state stay.
  void Reset(const cWorldMap& map);
  // Saves the current mode's state and restores that of mode m (0 or 1).
  void SwapModeState(int mode);
  void SetTool(int tool);

  // The bytes one step of the history takes for these chips and events.
  static uint64_t EstimateStepSize(const V<int32_t>& chips, const V<cWorldEvent>& events);
  // Records a step on the undo (true) or redo side, dropping the side's oldest step past
  // three; with too little free memory the whole history is emptied and nothing is
  // recorded (0).
  int PushStep(bool undoSide, const V<int32_t>& chips, const V<cWorldEvent>& events);
  // A step of the map as it is now on the undo side; the redo side emptied in any case.
  int RecordStep(const cWorldMap& map);
  // What an edit calls once it is done: the step RecordStep took for it is given back
  // when the map's chips and events are as the step holds them, so that Ctrl+Z never
  // undoes nothing: the history is as before the step (the oldest step it pushed out
  // too, and the redo side). True when it was given back; nothing when the history
  // changed otherwise since that step.
  bool GiveBackUnchangedStep(const cWorldMap& map);
  // The newest step of a side made the map's, the map as it was going to the other side.
  // When that push fails for memory the history is gone: nothing is restored (false).
  bool Undo(cWorldMap& map);
  bool Redo(cWorldMap& map);
  void ClearHistory();
  int UndoCount() const { return static_cast<int>(m_UndoChips.size()); }
  int RedoCount() const { return static_cast<int>(m_RedoChips.size()); }

  // The brush painted with its top-left cell at (column, row): cells past the map's edge
  // and brush cells that name no chip type are left alone. True when a cell took another
  // chip.
  bool PaintChips(cWorldMap& map, int column, int row) const;
  // The right button went down on a cell: a selection starts (no chip is current).
  void BeginSelection(int column, int row);
  // The right button came up on a cell: the rectangle from the start becomes the brush,
  // its cells inside the map copied (the brush never grows past 200 x 150).
  void FinishSelection(const cWorldMap& map, int column, int row);

 private:
  bool Step(bool undo, cWorldMap& map);
  // The last RecordStep, until the history changes otherwise: the oldest step it pushed
  // out (if any) and the redo side it emptied.
  struct sTaken {
    bool bValid = false;
    bool bDropped = false;
    V<int32_t> DroppedChips;
    V<cWorldEvent> DroppedEvents;
    std::deque<V<int32_t>> RedoChips;
    std::deque<V<cWorldEvent>> RedoEvents;
  } m_Taken;
};

extern cWorldMapEditor g_WorldMapEditor;
// The world map may differ from its file (set by every edit, cleared by a save or a load).
extern int bWorldMapChanged;

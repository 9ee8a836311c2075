// The palette data move dialog: rearranges one palette list as a whole, moving a range of
// entries to another place, inserting a copy of it elsewhere, or deleting it. Entry 0 is
// never part of the range and never moves.
//
// Nothing is renumbered: placed cells and stage palette entries keep the numbers of their
// inheritance sources, and take their inherited fields from whatever entry stands at that
// number afterwards.
#pragma once

#include "data/palette/edblock.h"
#include "data/palette/edchara.h"
#include "data/palette/editem.h"
#include "editor/pages/page_base.h"
#include "resources/editor_data_windows_ids.h"

class cPaletteWnd;

// What the dialog does with the range.
enum ePaletteMoveOp : int { PLTMOVE_MOVE = 0, PLTMOVE_COPY = 1, PLTMOVE_DELETE = 2 };

// The operation on a list with the range first .. last (n = last - first + 1 entries) and
// the destination (a number up to the list's size, the size meaning after the last entry):
// - a range with last before first, or outside 1 .. size - 1, changes nothing;
// - move: the range goes before the entry that had the number destination; a destination
//   on the range's own place or inside it (first .. last + 1) moves nothing;
// - copy: copies of the range are inserted before destination, the range stays;
// - delete: the range is erased.
template <class T>
void MovePaletteRange(V<T>& list, int first, int last, int destination, int operation);

class cPltMoveDlg final : public cRecordPage {
 public:
  // For the palette list of the window's kind and scope, opening at (x, y).
  cPltMoveDlg(cDlg* parent, cWndList* list, V<cEdBlock>* blocks, V<cEdChara>* charas, V<cEdItem>* items, int scope,
              int kind, int x, int y);

  // OK: the operation on the range stored (Apply); the dialog ends with IDOK (1).
  int OnStored() override;

  int m_nScope;
  int m_nKind;
  V<cEdBlock>* m_lpBlocks;
  V<cEdChara>* m_lpCharas;
  V<cEdItem>* m_lpItems;
  int m_nCount;  // the list's size when the dialog was made
  int m_nFirst = 1;
  int m_nLast = 1;
  int m_nDestination = 1;
  int m_nOperation = PLTMOVE_MOVE;

 private:
  // The operation, the current entry kept in the list, inheritance again, the palette
  // clipboard emptied and the palette flagged as changed.
  void Apply();
};

// Registers the runner of the move dialog for the palette windows' command (the palette
// window hands itself on) and the item effect chooser for the item effect list; called once
// at start-up.
void RegisterDataWindowDialogs();

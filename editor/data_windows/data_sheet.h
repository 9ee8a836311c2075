// What the data windows of blocks, characters and items share: the editor-wide clipboard
// of appearance conditions, the holder in which a palette window (or the stage window, for
// a placed cell) keeps the sheet it opened, and the way a sheet's Apply reaches the entry
// under edit by the edit context.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "data/flow/condition.h"
#include "data/global/globals.h"
#include "data/stage/cell_layer.h"
#include "data/stage/cell_values.h"
#include "editor/data_windows/palette_wnd.h"
#include "editor/services/propsheet_wnd.h"
#include "editor/services/stage_editor.h"
#include "runtime/base/containers.h"
#include "runtime/base/helpers.h"
#include "runtime/base/log.h"

// The clipboard of the appearance-condition lists of the block, character and item pages:
// a page takes a copy when its window is made and gives its own back when it goes, so a
// condition copied in one data window pastes into the next.
V<cEdCondition>& CondClipboard();

// The holder of a data sheet: the sheet registers the holder's slot with the window list,
// which deletes a sheet the person closed and clears the slot; a sheet still open when its
// holder goes is deleted with it.
template <class Sheet>
class cHeldSheet final : public iDataWindow {
 public:
  Sheet* m_lpSheet = nullptr;

  cHeldSheet() = default;
  cHeldSheet(const cHeldSheet&) = delete;
  cHeldSheet& operator=(const cHeldSheet&) = delete;
  ~cHeldSheet() override {
    // Taken out of the slot first: the sheet's going may ask the holder again.
    Sheet* sheet = std::exchange(m_lpSheet, nullptr);
    delete sheet;
  }
  cPropSheet* OpenSheet() override { return m_lpSheet; }
};

// Makes a data sheet in a holder and shows it: the data window makers' common part. Null
// when the sheet could not be made (told, as cPropSheet::Create and OutOfMemory tell it).
template <class Sheet>
std::unique_ptr<iDataWindow> MakeHeldSheet(cDlg* parent, cWndList* list) {
  auto held = std::make_unique<cHeldSheet<Sheet>>();
  held->m_lpSheet = new (std::nothrow) Sheet(parent, list, &held->m_lpSheet);
  if (!held->m_lpSheet) {
    OutOfMemory();
    return nullptr;
  }
  if (!held->m_lpSheet->Create()) return nullptr;
  return held;
}

// The cell of a stage layer that a pointer names, found without touching the layer: the
// canvas hands a placed cell over as a pointer, and a write must go through the layer's
// own access so that the undo history sees it. -1 when no cell of the layer is at it.
template <class T>
int CellIndexOf(const cCellLayer<T>& layer, const T* cell) {
  for (size_t i = 0; i < layer.size(); ++i) {
    if (layer.HasOwn(i) && &layer[i] == cell) return static_cast<int>(i);
  }
  return -1;
}

// The palette copy's entry at the index replaced by the working entry (nothing for an
// index outside the copy or for entry 0).
template <class T>
void StoreInPaletteCopy(V<T>& copy, int index, const T& work) {
  if (index >= 1 && index < copy.Size()) copy[static_cast<size_t>(index)] = work;
}

// Whether two entries are stored alike: every stored field and the cell position. An
// entry's operator== takes two empty entries as equal whatever else they hold, which
// would lose an edit of an empty entry's other fields.
template <class T>
bool SameStoredEntry(const T& a, const T& b) {
  return SameCellValue(a, b) && a.m_sCellX == b.m_sCellX && a.m_sCellY == b.m_sCellY;
}

// The store of a data sheet's Apply, by the edit context (StoreByEditContext marks what
// the store changed), so that an unchanged OK leaves the editor with nothing to save.
//
// The working copy into the placed cell under edit, with an undo step of the cell's layer
// first; a cell that holds its value already stays as it is (no step to undo; the
// position is the layer's, not the value's). False when nothing changed or the cell is
// not one of the layer's.
template <class T>
bool StoreInCell(cCellLayer<T>& cells, const T* edited, int layer, const T& work) {
  const int cell = CellIndexOf(cells, edited);
  if (cell < 0) {
    WriteReportEC("編集中のセルが見つかりません");
    return false;
  }
  if (SameCellValue(std::as_const(cells)[static_cast<size_t>(cell)], work)) return false;
  g_StageEditor.PushUndoForLayer(g_Stage, layer);
  cells[static_cast<size_t>(cell)] = work;
  return true;
}

// The working copy into the palette copy at the index, then the whole copy (every entry
// visited with "←"/"→") into the palette when it differs from it in anything stored: true
// when the palette changed (the caller brings its inheriting entries up to date and marks
// it).
template <class T>
bool StoreInPalette(V<T>& palette, V<T>& copy, int index, const T& work) {
  StoreInPaletteCopy(copy, index, work);
  if (std::equal(palette.begin(), palette.end(), copy.begin(), copy.end(), SameStoredEntry<T>)) return false;
  palette = copy;
  return true;
}

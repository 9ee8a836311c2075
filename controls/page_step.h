// Stepping a data page from the palette entry it shows to the previous or next one,
// with the wrapping index step that every such step uses.
#pragma once

#include "runtime/base/containers.h"
#include "runtime/wnd/dlg.h"

// Adds the step to the index; below first it becomes last, above last first. An
// empty range (last < first) makes no step. Returns the index.
int StepWrap(int* index, int step, int first, int last);

// Writes "No.<index>" into the label (null: none).
void SetNoText(HWND label, int index);

// Moves a page from the palette entry at *index to its neighbour (entry 0 is never
// shown): the page's controls write into its copy of the entry, the copy goes back to
// the palette, the index steps, the new entry is loaded into the page and shown. The
// page offers Palette() (the list it was opened on), Copy() (its working copy) and
// SetRecord(entry) besides the dialog's CtrlToData, DataToCtrl and Redraw. A palette
// without an entry after entry 0, or an index outside it, changes nothing: 0.
template <class Page, class Rec>
int MovePageRecord(Rec** record, int* index, int step, Page* page, HWND label) {
  V<Rec>* palette = page ? page->Palette() : nullptr;
  if (!palette || palette->Size() < 2 || *index < 1 || *index >= palette->Size()) return 0;
  page->CtrlToData();
  (*palette)[static_cast<size_t>(*index)] = page->Copy();
  StepWrap(index, step, 1, palette->Size() - 1);
  *record = &(*palette)[static_cast<size_t>(*index)];
  page->SetRecord(*record);
  page->DataToCtrl();
  SetNoText(label, *index);
  page->Redraw();
  return 1;
}

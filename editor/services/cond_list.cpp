/*
 * Inserts, edits and pastes conditions in a record list. Inserting and editing share Open, which
 * hands the edit dialog a pointer to the list's current entry, with the new-entry and distance
 * flags in its context. Inserting adds the entry first and takes it out again when Open answers 0.
 */
#include "editor/services/cond_list.h"

#include "resources/editor_flows_ids.h"
#include "runtime/base/helpers.h"

sEditContext CondEditContext(cEdCondition* cond, int isNew, int distanceOk) {
  sEditContext context;
  context.lpRecord = cond;
  context.bInserted = isNew;
  context.nWord[kCondContextDistanceOk] = distanceOk;
  return context;
}

namespace {

cEdCondition* Current(cCtrlList<cEdCondition>& list) {
  const int index = list.GetCurIndex();
  // An empty list or no selection gives null, which Open turns into 0 without showing a dialog.
  if (!list.m_lpWork || index < 0 || index >= list.m_lpWork->Size()) return nullptr;
  return &(*list.m_lpWork)[static_cast<size_t>(index)];
}

int Open(cCtrlList<cEdCondition>& list, int isNew, int distanceOk, cWndList* windows) {
  cEdCondition* cond = Current(list);
  if (!cond) return 0;
  sEditContext context = CondEditContext(cond, isNew, distanceOk);
  // Over the list, centred on it; no other window is hidden or disabled.
  return list.EditCurrent(IDD_COND_EDIT, &context, windows, 0, 1, nullptr);
}

}  // namespace

int InsertCondition(cCtrlList<cEdCondition>& list, int distanceOk, cWndList* windows) {
  if (!list.Insert()) return 1;
  if (Open(list, 1, distanceOk, windows) == 0) {
    list.Delete(list.m_nCurSel, 1);
    // Set after Delete, so a cancelled insertion still reads as an insert.
    list.m_nLastOp = LIST_OP_INSERT;
    return 0;
  }
  list.m_nLastOp = LIST_OP_INSERT;
  list.SelectNext(1);
  return 1;
}

int EditCondition(cCtrlList<cEdCondition>& list, int distanceOk, cWndList* windows) {
  return Open(list, 0, distanceOk, windows);
}

int PasteConditions(cCtrlList<cEdCondition>& list, bool refuseDistance) {
  if (refuseDistance) {
    // One distance condition on the clipboard refuses the whole paste, before the list changes.
    for (const cEdCondition& cond : list.m_vClipboard) {
      if (cond.m_cKind == condDistance) {
        ErrorBoxf("「距離条件」の貼り付けはできません！");
        return 0;
      }
    }
  }
  return list.Paste();
}

/*
 * Passes the condition dialog's id and the distance flag to the general record list functions, and
 * adds a paste check where the distance condition is not allowed.
 */
#include "editor/pages/cond_list.h"

#include "resources/editor_flows_ids.h"
#include "runtime/base/helpers.h"

static_assert(kCondContextDistanceOk == 0, "a record list row hands its dialog word 0 of the edit context");

int InsertCondition(cCtrlList<cEdCondition>& list, int distanceOk, cWndList* windows) {
  return InsertListRecord(list, IDD_COND_EDIT, distanceOk, windows);
}

int EditCondition(cCtrlList<cEdCondition>& list, int distanceOk, cWndList* windows) {
  return OpenListRecord(list, IDD_COND_EDIT, 0, distanceOk, windows);
}

// The first distance condition found refuses the whole paste, so the person sees one box however
// many there are.
bool MayPasteWithoutDistance(const V<cEdCondition>& clipboard) {
  for (const cEdCondition& cond : clipboard) {
    if (cond.m_cKind == condDistance) {
      ErrorBoxf("「距離条件」の貼り付けはできません！");
      return false;
    }
  }
  return true;
}

sRecordListRow<cEdCondition> CondListRow(const sRecordListIds& ids, bool distanceOk) {
  sRecordListRow<cEdCondition> row;
  row.ids = ids;
  row.nDialog = IDD_COND_EDIT;
  row.nContextWord = distanceOk ? 1 : 0;
  // A list that allows the distance condition keeps the row's default for mayPaste.
  if (!distanceOk) row.mayPaste = &MayPasteWithoutDistance;
  return row;
}

// The condition lists of the block, character and item data pages and of the flow page:
// inserting and editing a condition through the condition dialog (which the flows library
// registers in the dialog registry), and pasting into a list that refuses the distance
// condition.
#pragma once

#include "controls/list.h"
#include "data/flow/condition.h"
#include "editor/pages/record_list_row.h"

// Word 0 of the edit context that a condition list hands the condition dialog: whether
// the list allows the distance condition (the flow page's does, the appearance lists do
// not). The dialog's handed-on object is the condition list, over which it opens.
constexpr int kCondContextDistanceOk = 0;

// Inserts a condition before the current row and opens the condition dialog on it: a
// cancelled dialog takes the condition out again (0); after OK the selection moves past it
// (1). At the list's maximum the list refuses with a beep and nothing opens (1).
int InsertCondition(cCtrlList<cEdCondition>& list, int distanceOk, cWndList* windows);
// Opens the condition dialog on the current condition: its result; 0 without one.
int EditCondition(cCtrlList<cEdCondition>& list, int distanceOk, cWndList* windows);
// Whether conditions may be pasted into a list that refuses the distance condition: not
// when the clipboard holds one ("「距離条件」の貼り付けはできません！").
bool MayPasteWithoutDistance(const V<cEdCondition>& clipboard);

// The record list row of a condition list with these controls: inserted and edited
// through the condition dialog; a list without the distance condition refuses to paste
// one.
sRecordListRow<cEdCondition> CondListRow(const sRecordListIds& ids, bool distanceOk);

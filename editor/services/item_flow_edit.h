// The flow list of an item's "フローの変更" command while the flow page edits it as
// "フローデータ": the item command's page fills it and runs the flow page modally; the flow
// page works on the list and stores its flows back on OK. Outside that edit the list is
// null, and the flow page edits a character's flows.
#pragma once

#include "data/flow/flow.h"

class cDlg;

struct sItemFlowEdit {
  V<cEdFlow>* lpFlows = nullptr;  // the flow list under edit; null when none
  cDlg* lpPage = nullptr;         // the flow page, set by the page itself
  int nOperation = 0;             // the command's operation ("変更" shows the ID fixed)
  int nId = 0;                    // the command's flow ID
};

inline sItemFlowEdit ItemFlowEdit;

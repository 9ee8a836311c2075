// Opens a dialog of the flow library as a record list does: through the dialog registry,
// with the record, whether the list has just inserted it, and the list handed on (null:
// none).
#pragma once

#include "controls/list_dialogs.h"
#include "editor/services/dialog_registry.h"

inline int OpenFromList(WORD dialogId, cDlg* parent, cWndList* windows, void* record, bool isNew, void* list = nullptr,
                        int centred = 0) {
  sEditContext context;
  context.lpRecord = record;
  context.bInserted = isNew ? 1 : 0;
  sListDialogRequest request;
  request.nDialogId = dialogId;
  request.lpParent = parent;
  request.lpContext = &context;
  request.lpWndList = windows;
  request.lpHandedOn = list;
  request.bHandedOn = centred;
  return DialogRegistry().RunListDialog(request);
}

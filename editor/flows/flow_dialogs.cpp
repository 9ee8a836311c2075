/*
 * Runs the registration function of each flow dialog, one after the other.
 */
#include "editor/flows/flow_dialogs.h"

#include "editor/flows/cmd_edit.h"
#include "editor/flows/cond_edit.h"
#include "editor/flows/keycond_dlg.h"

void RegisterFlowDialogs() {
  RegisterCondDialog();
  RegisterKeyCondDialog();
  RegisterCommandDialog();
}

/*
 * Holds the one runner all lists share; it is not owned here.
 */
#include "controls/list_dialogs.h"

namespace {
iListDialogRunner* g_lpListDialogRunner = nullptr;
}

void SetListDialogRunner(iListDialogRunner* runner) { g_lpListDialogRunner = runner; }
iListDialogRunner* GetListDialogRunner() { return g_lpListDialogRunner; }

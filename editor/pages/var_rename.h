// Renaming a common or stage variable from a page's "_" button (the condition pages, the
// status operation, message and code pages).
#pragma once

#include "runtime/wnd/dlg.h"

// The longest variable name: characters, a double-byte character counting as one.
constexpr int kVarNameChars = 12;

// Renames variable `number` of the scope (0 the common variables, 1 the open stage's)
// through the string question "変数名の入力" beside the button. Nothing chosen (0), a
// number without a variable or another scope: a beep and 0. With writeNames, the common
// names are written to "data\GValInfo.dat" at once; a failed write is shown, and the new
// name stays in memory (the editor writes the names again when it ends). 1 when renamed.
int RenameVariable(int scope, int number, cDlg* page, cWndList* windows, cCtrl* button, bool writeNames);

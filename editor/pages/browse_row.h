// The browse row of the editor's dialogs: a path edit and its "参照" button, which lets
// the person choose a file for the edit.
//
// Every path a project stores is relative to the project folder (the current folder), so
// that the project stays whole when its folder moves. A file outside the project folder
// has no such path: the person is told so and the edit keeps what it had.
#pragma once

#include "platform/core/wintypes.h"

class cDlg;
class cPageEngine;

struct sBrowseRow {
  WORD nEdit;            // the path edit
  WORD nButton;          // its button
  const char* lpFolder;  // the folder the chooser starts in
  const char* lpTitle;   // the chooser's title
  const char* lpFilter;  // pairs of description and patterns, NUL-separated
  const char* lpDefExt;  // the extension a name typed without one gets
};

// Runs the row's chooser over the dialog; true when the edit got the chosen path (a
// cancel or a file outside the project folder leaves it unchanged).
bool BrowseRow(HWND dialog, const sBrowseRow& row);

// A press of the row's button runs BrowseRow over the page.
void BindBrowseRow(cPageEngine& rows, cDlg& page, const sBrowseRow& row);

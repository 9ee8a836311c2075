// The seam through which a record list opens the edit dialog of one element. The
// dialogs belong to libraries above this one (the data windows, flows and database),
// so the list only names a dialog by its resource id; the runner that the editor
// installs at start-up makes the dialog, runs it modally and destroys it.
#pragma once

#include "runtime/wnd/dlg.h"

// What an element edit dialog gets from its list: the record to edit (word 0), whether
// the page has just inserted it (word 1), and the words the dialog's own page fills.
struct sEditContext {
  void* lpRecord = nullptr;
  int bInserted = 0;
  int nWord[4]{};
};

struct sListDialogRequest {
  WORD nDialogId = 0;
  cDlg* lpParent = nullptr;                 // the list's owner dialog
  const sEditContext* lpContext = nullptr;  // null for dialogs without an edit context
  cWndList* lpWndList = nullptr;
  void* lpHandedOn = nullptr;  // the list, a list of the page, or nothing
  int bHandedOn = 0;
};

class iListDialogRunner {
 public:
  virtual ~iListDialogRunner() = default;
  // Runs the dialog to its end: its end code; -1 when no dialog could be made.
  virtual int RunListDialog(const sListDialogRequest& request) = 0;
};

// The runner that the lists use (null: none, and nothing opens).
void SetListDialogRunner(iListDialogRunner* runner);
iListDialogRunner* GetListDialogRunner();

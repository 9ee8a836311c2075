// The dialog-runner registry: the libraries above the services register, at start-up,
// one runner per dialog id for the dialogs that lower libraries open (a record list
// opening its element's edit dialog, a palette window opening the move dialog). The
// program installs the registry as the runner that the record lists call.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "controls/list_dialogs.h"

class cDialogRegistry : public iListDialogRunner {
 public:
  // Makes the dialog, runs it modally, destroys it and returns its end code; -1 when
  // the dialog could not be made.
  using Runner = std::function<int(const sListDialogRequest&)>;

  // Registers the runner of the dialog id, replacing an earlier one.
  void Register(WORD dialogId, Runner runner);
  void Unregister(WORD dialogId);
  bool IsRegistered(WORD dialogId) const;
  // The registered dialog ids, in ascending order.
  std::vector<WORD> Ids() const;
  // The registered runner's result; an id nobody registered is logged and gives -1.
  int RunListDialog(const sListDialogRequest& request) override;

 private:
  std::map<WORD, Runner> m_Runners;
};

// The editor's registry.
cDialogRegistry& DialogRegistry();

/*
 * Runs small handlers through the registry: a request's dialog id picks the handler, whose return
 * value comes back to the caller, and an id without a handler, whether never registered or already
 * removed, gives -1.
 */
#include "editor/services/dialog_registry.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DialogRegistry, RunsTheRegisteredDialogAndAnswersUnknownIdsWithMinusOne) {
  cDialogRegistry& registry = DialogRegistry();
  std::vector<WORD> opened;
  // The dialogs that record lists open, as the higher libraries register them.
  for (WORD id : {136, 161, 170, 204, 205, 216, 221, 223, 236}) {
    registry.Register(id, [&opened, id](const sListDialogRequest& r) {
      opened.push_back(r.nDialogId);
      return r.lpContext && r.lpContext->bInserted ? 2 : id == 136 ? 0 : 1;
    });
  }
  sEditContext inserted;
  inserted.bInserted = 1;
  sListDialogRequest request;
  request.nDialogId = 205;
  EXPECT_EQ(registry.RunListDialog(request), 1);
  request.lpContext = &inserted;
  EXPECT_EQ(registry.RunListDialog(request), 2);
  request.nDialogId = 136;
  request.lpContext = nullptr;
  EXPECT_EQ(registry.RunListDialog(request), 0);
  EXPECT_EQ(opened, (std::vector<WORD>{205, 205, 136}));
  request.nDialogId = 999;
  EXPECT_EQ(registry.RunListDialog(request), -1);
  registry.Unregister(205);
  EXPECT_FALSE(registry.IsRegistered(205));
  request.nDialogId = 205;
  EXPECT_EQ(registry.RunListDialog(request), -1);
  // The handlers hold a reference to the local opened, so none may stay registered once the test
  // returns; 205 is already gone.
  for (WORD id : {136, 161, 170, 204, 216, 221, 223, 236}) registry.Unregister(id);
}

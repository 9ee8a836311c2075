// Making a modal dialog and running it, as the runners of the dialog registry do.
#pragma once

#include <memory>
#include <new>
#include <utility>

#include "runtime/base/helpers.h"

// Makes the dialog from its constructor's arguments and runs it to its end: its result;
// -1 when it could not be made (the person is told that no memory is left).
template <class Dialog, class... Args>
int RunNewDialog(Args&&... args) {
  auto dialog = std::unique_ptr<Dialog>(new (std::nothrow) Dialog(std::forward<Args>(args)...));
  if (!dialog) {
    OutOfMemory();
    return -1;
  }
  return dialog->DoModal(0);
}

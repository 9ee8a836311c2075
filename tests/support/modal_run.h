// A dialog run modally by a test, with the test's hands acting inside its loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_script.h"

// Runs the dialog with the hands acting inside its loop on the dialog of the template id,
// its template's resources registered meanwhile (then those given as after): the dialog's
// result. With boxes, message boxes are expected (answered by default and recorded).
template <class Dialog>
int RunWithHands(Dialog& dialog, const UiResourceModule* resources, const UiResourceModule* after, int id,
                 const std::function<void(HWND)>& act, bool boxes) {
  UiRegisterResources(nullptr, resources);
  UiSetModalScript([&](UiModalLoop& loop) {
    if (boxes && loop.kind == UiModalKind::MessageBox) return true;
    if (loop.kind != UiModalKind::Dialog || loop.templateId != id) return false;
    act(loop.window);
    return true;
  });
  const int result = dialog.DoModal(0);
  UiSetModalScript(nullptr);
  EXPECT_TRUE(UiTakeModalScriptFailures().empty());
  UiRegisterResources(nullptr, after);
  return result;
}

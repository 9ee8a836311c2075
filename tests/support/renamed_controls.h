// Whether a page's bindings cover every control of its dialog: each control the page
// binds, renamed in a copy of the dialog's template, must be a binding fault that names
// it when the page opens. A control a page binds by hand and never checks goes unnoticed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/pages/page_engine.h"
#include "platform/ui/dialog.h"

namespace renamed_controls {

// The ids of the controls of a dialog template that its page binds: every control but its
// static texts and its OK and Cancel buttons (which the page base takes by their ids).
inline std::vector<WORD> BoundIds(const UiDialogTemplate& dialog) {
  std::vector<WORD> ids;
  for (WORD k = 0; k < dialog.itemCount; ++k) {
    const UiDialogItem& item = dialog.items[k];
    if (item.id == 0xFFFF || item.id == 1000 || item.id == 1001 || std::string(item.className) == "Static") continue;
    ids.push_back(item.id);
  }
  return ids;
}

// For each control of the dialog of the module that its page binds, the module is
// installed with that control renamed to an id the template lacks and open() opens the
// page and ends it. The ids whose renaming the page took without a binding fault naming
// them; the module is installed as it was afterwards.
inline std::vector<WORD> UnnoticedRenamings(const UiResourceModule& module, WORD dialog,
                                            const std::function<void()>& open) {
  std::vector<UiDialogTemplate> dialogs(module.dialogs, module.dialogs + module.dialogCount);
  auto found =
      std::find_if(dialogs.begin(), dialogs.end(), [dialog](const UiDialogTemplate& t) { return t.id == dialog; });
  EXPECT_NE(found, dialogs.end()) << "no dialog " << dialog;
  if (found == dialogs.end()) return {};
  const UiDialogTemplate original = *found;
  constexpr WORD kNowhere = 0xFFF0;
  std::vector<WORD> unnoticed;
  for (WORD id : BoundIds(original)) {
    std::vector<UiDialogItem> items(original.items, original.items + original.itemCount);
    for (UiDialogItem& item : items) {
      if (item.id == id) item.id = kNowhere;
    }
    found->items = items.data();
    UiResourceModule renamed = module;
    renamed.dialogs = dialogs.data();
    UiRegisterResources(nullptr, &renamed);
    std::vector<std::string> faults;
    PageBindingFaultHandler before =
        SetPageBindingFaultHandler([&faults](const char* text) { faults.emplace_back(text); });
    open();
    SetPageBindingFaultHandler(std::move(before));
    UiRegisterResources(nullptr, &module);
    const std::string named = "【" + std::to_string(id) + "】";
    if (std::none_of(faults.begin(), faults.end(),
                     [&named](const std::string& f) { return f.find(named) != std::string::npos; })) {
      unnoticed.push_back(id);
    }
  }
  found->items = original.items;
  return unnoticed;
}

}  // namespace renamed_controls

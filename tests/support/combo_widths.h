// The layout check of a shown dialog's combo boxes: each one, with the items the program
// filled it with, wide enough for its longest item at 100 % and 200 %.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "tools/gallery/layout_check.h"

// The faults of the dialog made from the template (empty when every combo box is wide enough).
inline std::vector<std::string> ComboWidthFaults(HWND dialog, WORD templateId) {
  const UiDialogTemplate* t = UiFindDialogTemplate(nullptr, MAKEINTRESOURCEA(templateId));
  if (!t || !dialog) return {"no dialog " + std::to_string(templateId)};
  return gallery::CheckLayout(*t, gallery::ComboItemsOf(dialog));
}

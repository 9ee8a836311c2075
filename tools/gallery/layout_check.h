// The layout check of dialog templates: controls that overlap, texts wider than their
// controls in the template's font at 100 % and at 200 %, ids given twice in one dialog,
// controls outside the dialog; given the items a program fills its combo boxes with, a
// combo box too narrow for them. Every template of the programs passes it (a test runs it
// over them all, and the gallery over every script of the game and the editor).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace gallery {

// One line per fault ("dialog 103: ..."), empty for a sound template.
std::vector<std::string> CheckLayout(const UiDialogTemplate& dialog);
// The items of a dialog's combo boxes by control id: a program fills them at run time.
using ComboItems = std::map<int, std::vector<std::string>>;
// The faults above, and a combo box of the items too narrow for its longest item at 100 %
// or 200 % (its text beside its arrow).
std::vector<std::string> CheckLayout(const UiDialogTemplate& dialog, const ComboItems& items);
// What the combo boxes of a made dialog list.
ComboItems ComboItemsOf(HWND dialog);
// Every dialog of a module.
std::vector<std::string> CheckLayout(const UiResourceModule& module);

}  // namespace gallery

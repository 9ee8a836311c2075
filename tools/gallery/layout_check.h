// The layout check of dialog templates: controls that overlap, texts wider than their
// controls in the template's font, ids given twice in one dialog, controls outside the
// dialog. Every template of the programs passes it (a test runs it over them all).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace gallery {

// One line per fault ("dialog 103: ..."), empty for a sound template.
std::vector<std::string> CheckLayout(const UiDialogTemplate& dialog);
// Every dialog of a module.
std::vector<std::string> CheckLayout(const UiResourceModule& module);

}  // namespace gallery

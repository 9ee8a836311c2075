// The scale the editor takes on the screen it starts on: every dialog of the editor and
// every property sheet it opens lies whole on the screen's work area, their buttons in a
// person's reach. The window layer's scale (QM_UI_SCALE) is the person's choice; where it
// makes a dialog larger than the work area, the editor takes the largest scale below it
// at which every one fits and the dialogs are laid out as the templates are checked.
#pragma once

#include <vector>

#include "platform/ui/dialog.h"

// The editor's property sheets.
enum eEditorSheet {
  EDSHEET_SYSTEM,
  EDSHEET_DATABASE,
  EDSHEET_STAGE_SETTINGS,
  EDSHEET_PROJECT_OPTIONS,
  EDSHEET_BLOCK,
  EDSHEET_CHARA,
  EDSHEET_ITEM,
  EDSHEET_COUNT
};
// The dialogs of a sheet's pages, in tab order.
const std::vector<WORD>& EditorSheetPages(int sheet);

// Whether every dialog of the module, and every sheet of its pages (each a list of dialog
// ids of the module), fits a work area of the size at the window layer's scale.
bool DialogsFit(const UiResourceModule& module, const std::vector<std::vector<WORD>>& sheets, SIZE work);
// `chosen` where they all fit the work area at it; else the largest scale below it at which
// a dialog unit is a whole number of dots (a multiple of 50 %, where the dialogs' texts
// are laid out as at 100 %) and they all fit; never below 100 % or `chosen` if smaller.
// The layer's scale is left as it was.
int LargestFittingScale(const UiResourceModule& module, const std::vector<std::vector<WORD>>& sheets, SIZE work,
                        int chosen);

// At the start, before any window is made or a window's placement read: where the layer's
// scale makes one of the editor's dialogs or sheets larger than the work area, says so on
// standard error and in the report and sets the largest scale at which all fit (not below
// 100 %).
void FitScaleToScreen();

// The page of a settings sheet (the project options, the stage settings): a modeless
// property page whose controls are bound through the page engine straight to the fields
// they edit, which the sheet's Apply stores. The concrete page binds its rows and rules in
// its constructor; all else is the sheet page base's.
#pragma once

#include "editor/pages/page_base.h"
#include "editor/services/propsheet_wnd.h"
#include "platform/ui/commctrl.h"
#include "runtime/wnd/dlg.h"

using cSettingsPage = cSheetPage;

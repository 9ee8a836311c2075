// The modal script of tests: a function the layer calls on a modal loop's own thread
// each time a modal loop starts (a dialog, a message box, a file chooser, a popup
// menu), once the loop's window is ready and before it takes any input. It does what a
// user would: sets texts, presses buttons, picks a menu item. A loop the script does
// not expect (it answers false) is recorded as a failure and closed as cancelled.
//
// Without a script, message boxes answer as platform/core/msgbox.h scripts them, file
// choosers without a host are cancelled, and a popup menu without a host and without
// queued input is dismissed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/winuser.h"

enum class UiModalKind { Dialog, MessageBox, FileChooser, FolderChooser, PopupMenu };

struct UiModalLoop {
  UiModalKind kind = UiModalKind::Dialog;
  HWND window = nullptr;  // the dialog, box or chooser; null for a popup menu
  HWND owner = nullptr;
  WORD templateId = 0;   // the resource id of a dialog made from a template, else 0
  HMENU menu = nullptr;  // the popup menu
  UINT pick = 0;         // a popup menu's choice (an item's id; 0 dismisses it)
};

// False: the loop was not expected.
using UiModalScript = std::function<bool(UiModalLoop& loop)>;
// Installs the script for every thread (null: none).
void UiSetModalScript(UiModalScript script);
bool UiModalScriptInstalled();
// The failures recorded since the last call (one line each), which it forgets.
std::vector<std::string> UiTakeModalScriptFailures();

// A script's hands: a control's text, and a press of a button (a WM_COMMAND of the id
// when the dialog has no such control, as Esc sends IDCANCEL).
void UiModalSetText(HWND dialog, int id, const char* cp932);
void UiModalPress(HWND dialog, int id);

// The demo's frame window: a menu bar, a tool bar with tooltips, a list that takes files
// dropped on it, a status bar, and a modeless property sheet of two pages that the
// frame opens.
#pragma once

#include "platform/ui/commctrl.h"

// Command ids of the frame's menu bar and tool bar.
enum : int {
  kCmdNew = 40079,
  kCmdOpen = 40074,
  kCmdSave = 40077,
  kCmdUndo = 40052,
  kCmdRedo = 40053,
  kCmdPen = 40044,
  kCmdLine = 40045,
  kCmdRect = 40046,
  kCmdSheet = 40122,
  kCmdControls = 40061,
  kCmdPaste = 40056,  // grayed: nothing to paste
  kCmdClearFiles = 40126,
  kCmdExit = 40002,
};
constexpr int kDemoToolbarId = 124;
constexpr int kDemoStatusId = 1;
constexpr int kDemoFilesId = 125;  // the list of dropped files

// The frame (hidden until shown), its client area sized for the theme's scale; null when
// it cannot be made.
// onControls runs for the "controls" command.
HWND DemoMakeFrame(void (*onControls)());
// Opens the sheet beside the frame (or brings the open one back); null on failure.
HWND DemoOpenSheet(HWND frame);
// The open sheet, null when none.
HWND DemoSheet();
// The sheet's share of the message loop: its keyboard interface, and a sheet the user
// closed is destroyed. True when the message was taken.
bool DemoSheetMessage(MSG* msg);
// The id of the last command the newest frame received (0: none yet).
int DemoLastCommand();

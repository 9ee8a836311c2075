// The program's main window, as the runtime's fault paths need it: index errors,
// out-of-memory and fatal log lines ask it to close.
#pragma once

#include "platform/core/wintypes.h"

void SetMainWindow(HWND hwnd);
HWND GetMainWindow();

// How a fault closes the main window. The game and the runtime library post WM_CLOSE
// (an orderly shut-down); the editor's own code destroys its frame window. Keep leaves
// the window open: the fault is only logged and the operation refused, so the editor
// never loses unsaved work to a bad index. One program chooses one reaction at start-up.
enum class eFaultClose { PostClose, Destroy, Keep };
void SetFaultCloseReaction(eFaultClose reaction);
eFaultClose GetFaultCloseReaction();

// The window calls the reactions use. Posting goes through the platform's PostMessageA
// unless replaced; destroying a window needs the window layer, which installs it at
// start-up (this base library does not depend on it). Every request is counted.
void SetWindowCloseCalls(BOOL (*postMessage)(HWND, UINT, WPARAM, LPARAM), BOOL (*destroyWindow)(HWND));
// Posts WM_CLOSE (wParam 0, lParam 0) to the window, without waiting.
void PostCloseTo(HWND hwnd);
// Closes the main window with the program's fault reaction.
void CloseMainWindowOnFault();
// Number of close requests made so far (for tests).
int GetCloseRequestCount();

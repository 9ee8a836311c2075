// Shell and file helpers of the editor: the folder chooser, the question asked before
// the editor closes, the wait cursor, and the files of a folder by extension.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// Lets the user choose a folder, starting at startFolder (made absolute); the chosen
// folder goes to path (MAX_PATH bytes, cleared first). 1 when a folder was chosen, 0 on
// cancel.
int BrowseFolder(HWND owner, char* path, const char* startFolder, const char* title);
// The chooser's callback: selects the start folder (data) when the chooser stands, and
// shows the path of each newly selected folder as its status text.
int BrowseFolderProc(HWND window, UINT message, LPARAM lParam, LPARAM data);

// "終了しますか？" with Yes and No; true for Yes.
bool ConfirmExit(HWND owner);

// The system's wait and arrow cursors, around long operations.
void SetWaitCursor();
void SetArrowCursor();

// Appends "folder\name" for every file "folder\*.extension" in the order the file system
// gives them; 1 when at least one matched, 0 otherwise (out then unchanged).
int ListFiles(std::vector<std::string>& out, const char* folder, const char* extension);

// The open and save file dialogs of both programs. Over a game drawing in 8-bit palette
// mode, palette entry 0 is black while a dialog is open and the game's colour 0 comes
// back afterwards.
#pragma once

#include "platform/ui/filedlg.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"

// The open dialog. The path buffer is cleared first; with an out list, the chosen
// files are added to it as full paths. 1 when the user chose, else 0.
int SelectFileDialog(HWND owner, char* path, int size, const char* initialDir, const char* title, const char* filter,
                     const char* defExt, int multiSelect, V<cStr>* list);
// The save dialog over a path buffer of MAX_PATH bytes, cleared first unless keep is set.
int SelectFileDialogEx(HWND owner, char* path, const char* initialDir, const char* title, const char* filter,
                       const char* defExt, int keep);
// The hook of both dialogs: default processing for every message.
UINT_PTR SelectFileHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

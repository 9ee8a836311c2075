// The folder browser (SHBrowseForFolderA) and the item lists it answers with.
//
// The browser is the layer's own chooser in a folders-only mode: the title given by the
// caller above a list of the current folder's sub-folders (".." first), a status line and
// OK and Cancel. A click on a sub-folder selects it, a double click goes into it; the
// selection is the highlighted sub-folder, else the folder shown. The caller's callback
// hears BFFM_INITIALIZED once the browser stands and BFFM_SELCHANGED with the new
// selection's item list whenever it changes, and may send BFFM_SETSELECTIONA (a path
// when wParam is TRUE) and BFFM_SETSTATUSTEXTA to the browser. Headless, the browser
// runs only for a test's modal script (a FolderChooser loop: it may select a folder with
// BFFM_SETSELECTIONA and press OK), else it is cancelled.
#pragma once

#include "platform/ui/winuser.h"

// An item list: here always a folder of the file system, freed with CoTaskMemFree.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOA {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // null: the browser starts in the current folder
  LPSTR pszDisplayName;        // MAX_PATH bytes: the chosen folder's name, or null
  LPCSTR lpszTitle;            // the text above the list
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;  // handed to the callback
  int iImage;
};

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;

// Callback notices and the messages a callback sends to the browser.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;

// The chosen folder's item list (null on cancel).
PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* bi);
// The path (CP932, at most MAX_PATH bytes with the NUL) of an item list; FALSE (and an
// empty path) for null or a path that does not fit.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR path);
void CoTaskMemFree(void* p);

// The browser's control ids (tests drive it through them).
constexpr WORD FOLDERCHOOSER_TITLE = 0x490;    // the caller's title
constexpr WORD FOLDERCHOOSER_PATH = 0x491;     // the folder shown
constexpr WORD FOLDERCHOOSER_FOLDERS = 0x492;  // its sub-folders, ".." first
constexpr WORD FOLDERCHOOSER_STATUS = 0x493;   // the status text the callback sets

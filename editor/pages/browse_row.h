// The browse row of the editor's dialogs: a path edit and its "参照" button, which lets
// the person choose a file for the edit.
//
// Every path a project stores is relative to the project folder (the current folder), so
// that the project stays whole when its folder moves. A file outside the project folder
// has no such path: the person is told so and the edit keeps what it had.
#pragma once

#include <functional>

#include "platform/core/wintypes.h"

class cDlg;
class cPageEngine;
class cStr;

// How a path went when made relative to the project folder.
enum class eProjectPath {
  Made,     // the path is now relative to the project folder
  Outside,  // the path lies outside the project folder
  Failed,   // no relative path could be made (too long, or no current folder)
};

// The path made relative to the project folder (the current folder), in place. Any path
// has a relative form that climbs out with "..", but a project keeps only the files
// inside its own folder: such a path counts as one that cannot be made relative. The
// path is changed only when the answer is Made.
eProjectPath MakeProjectRelative(char* path);
eProjectPath MakeProjectRelative(cStr& path);

// The error box that tells the person why a chosen path (or several, one a line) was not
// taken; what names the kind chosen ("ファイル" or "フォルダ"). Nothing for Made.
void SayPathRefused(HWND owner, eProjectPath why, const char* path, const char* what);

struct sBrowseRow {
  WORD nEdit;            // the path edit
  WORD nButton;          // its button
  const char* lpFolder;  // the folder the chooser starts in
  const char* lpTitle;   // the chooser's title
  const char* lpFilter;  // pairs of description and patterns, NUL-separated
  const char* lpDefExt;  // the extension a name typed without one gets
};

// Runs the row's chooser over the dialog; true when the edit got the chosen path (a
// cancel or a file outside the project folder leaves it unchanged).
bool BrowseRow(HWND dialog, const sBrowseRow& row);

// A press of the row's button runs BrowseRow over the page; the path it writes counts as
// the person's change of the page (a sheet's Apply follows it), and taken (when given)
// runs after the edit got it.
void BindBrowseRow(cPageEngine& rows, cDlg& page, const sBrowseRow& row, std::function<void()> taken = nullptr);

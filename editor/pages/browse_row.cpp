// The browse row: the chooser, the path made relative to the project folder, and the
// person told when it cannot be.
#include "editor/pages/browse_row.h"

#include <cstring>
#include <utility>

#include "editor/pages/page_engine.h"
#include "runtime/base/cstr.h"
#include "runtime/base/helpers.h"
#include "runtime/wnd/filedialog.h"

// All work is done on a copy, so a failure halfway leaves the caller's path as it was. The length
// test comes first because the copy into the fixed buffer has no limit of its own.
eProjectPath MakeProjectRelative(char* path) {
  char work[MAX_PATH];
  if (strnlen(path, MAX_PATH) >= MAX_PATH) return eProjectPath::Failed;
  std::strcpy(work, path);
  if (!PathToAbsolute(work) || !PathToRelative(work)) return eProjectPath::Failed;
  // The third character matters: "..\a.png" and ".." climb out, while "..data\a.png" is a folder
  // inside the project whose name begins with two dots.
  if (work[0] == '.' && work[1] == '.' && (work[2] == '\\' || work[2] == '\0')) return eProjectPath::Outside;
  std::strcpy(path, work);
  return eProjectPath::Made;
}

// Goes through a local buffer because the other overload writes in place; the string is assigned
// only on Made.
eProjectPath MakeProjectRelative(cStr& path) {
  char work[MAX_PATH];
  if (strnlen(path.c_str(), MAX_PATH) >= MAX_PATH) return eProjectPath::Failed;
  std::strcpy(work, path.c_str());
  const eProjectPath result = MakeProjectRelative(work);
  if (result == eProjectPath::Made) path = work;
  return result;
}

void SayPathRefused(HWND owner, eProjectPath why, const char* path, const char* what) {
  switch (why) {
    case eProjectPath::Made:
      return;
    case eProjectPath::Outside:
      ErrorBoxOwnerf(owner,
                     "選択した%sはプロジェクトのフォルダの外にあるため、相対パスで指定出来ません！\n%s\n"
                     "プロジェクトで使うファイルはプロジェクトのフォルダ内に置いて下さい。",
                     what, path);
      return;
    case eProjectPath::Failed:
      ErrorBoxOwnerf(owner, "選択した%sのパスを相対パスに出来ません！\n%s", what, path);
      return;
  }
}

bool BrowseRow(HWND dialog, const sBrowseRow& row) {
  char path[MAX_PATH] = {};
  if (!SelectFileDialog(dialog, path, MAX_PATH, row.lpFolder, row.lpTitle, row.lpFilter, row.lpDefExt, 0, nullptr)) {
    return false;
  }
  const eProjectPath made = MakeProjectRelative(path);
  if (made != eProjectPath::Made) {
    // A refused path is still in the chosen form here, so the box shows what the person picked.
    SayPathRefused(dialog, made, path, "ファイル");
    return false;
  }
  SetDlgItemTextA(dialog, row.nEdit, path);
  return true;
}

// The row is copied into the handler but its text pointers are not, so those texts, the rows and
// the page must outlive the handler. The change is noted before taken runs.
void BindBrowseRow(cPageEngine& rows, cDlg& page, const sBrowseRow& row, std::function<void()> taken) {
  rows.OnButton(row.nButton, [&rows, &page, row, taken = std::move(taken)] {
    if (!BrowseRow(page.m_hWnd, row)) return;
    rows.NoteChosen();
    if (taken) taken();
  });
}

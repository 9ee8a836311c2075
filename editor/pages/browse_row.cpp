// The browse row: the chooser, the path made relative to the project folder, and the
// person told when it cannot be.
#include "editor/pages/browse_row.h"

#include <cstring>

#include "editor/pages/page_engine.h"
#include "runtime/base/helpers.h"
#include "runtime/wnd/filedialog.h"

namespace {

enum class eRelative { Made, Outside, Failed };

// The path made relative to the project folder (the current folder), in place. Any path
// has a relative form that climbs out with "..", but a project keeps only the files
// inside its own folder: such a path counts as one that cannot be made relative.
eRelative MakeProjectRelative(char* path) {
  char work[MAX_PATH];
  if (strnlen(path, MAX_PATH) >= MAX_PATH) return eRelative::Failed;
  std::strcpy(work, path);
  if (!PathToAbsolute(work) || !PathToRelative(work)) return eRelative::Failed;
  if (work[0] == '.' && work[1] == '.' && (work[2] == '\\' || work[2] == '\0')) return eRelative::Outside;
  std::strcpy(path, work);
  return eRelative::Made;
}

}  // namespace

bool BrowseRow(HWND dialog, const sBrowseRow& row) {
  char path[MAX_PATH] = {};
  if (!SelectFileDialog(dialog, path, MAX_PATH, row.lpFolder, row.lpTitle, row.lpFilter, row.lpDefExt, 0, nullptr)) {
    return false;
  }
  switch (MakeProjectRelative(path)) {
    case eRelative::Made:
      SetDlgItemTextA(dialog, row.nEdit, path);
      return true;
    case eRelative::Outside:
      ErrorBoxOwnerf(dialog,
                     "選択したファイルはプロジェクトのフォルダの外にあるため、相対パスで指定出来ません！\n%s\n"
                     "プロジェクトで使うファイルはプロジェクトのフォルダ内に置いて下さい。",
                     path);
      return false;
    case eRelative::Failed:
      break;
  }
  ErrorBoxOwnerf(dialog, "選択したファイルのパスを相対パスに出来ません！\n%s", path);
  return false;
}

void BindBrowseRow(cPageEngine& rows, cDlg& page, const sBrowseRow& row) {
  rows.OnButton(row.nButton, [&page, row] { BrowseRow(page.m_hWnd, row); });
}

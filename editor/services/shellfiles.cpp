/*
 * Wraps the shell's folder chooser, a yes/no question, the system cursors and a file search.
 * BrowseFolder passes its start folder to BrowseFolderProc as callback data; no state is kept
 * between calls.
 */
#include "editor/services/shellfiles.h"

#include <cstring>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/ui/shlobj.h"
#include "platform/ui/winuser.h"
#include "runtime/base/helpers.h"

int BrowseFolder(HWND owner, char* path, const char* startFolder, const char* title) {
  if (!path) return 0;
  std::memset(path, 0, MAX_PATH);
  char start[MAX_PATH] = "";
  // A start folder of MAX_PATH (260) bytes or more is dropped whole, not cut, since 259 characters
  // and the terminator fill the buffer.
  if (startFolder && std::strlen(startFolder) < sizeof(start)) std::strcpy(start, startFolder);
  PathToAbsolute(start);
  BROWSEINFOA bi{};
  bi.hwndOwner = owner;
  bi.lpszTitle = title;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = &BrowseFolderProc;
  // The callback reads this local buffer, which outlives the chooser because SHBrowseForFolderA
  // returns only after it closes.
  bi.lParam = reinterpret_cast<LPARAM>(start);
  PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&bi);
  if (!item) return 0;
  SHGetPathFromIDListA(item, path);
  CoTaskMemFree(item);
  return 1;
}

int BrowseFolderProc(HWND window, UINT message, LPARAM lParam, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    // TRUE marks data as a path string, not an item list.
    SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
  } else if (message == BFFM_SELCHANGED) {
    char folder[MAX_PATH];
    if (SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), folder)) {
      SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(folder));
    }
  }
  return 0;
}

bool ConfirmExit(HWND owner) { return MessageBoxA(owner, "終了しますか？\n", "終了確認", MB_YESNO) == IDYES; }

void SetWaitCursor() {
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  // Shown at once: the long operation that follows may take no messages.
  UiPumpHostNow();
}

void SetArrowCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }

int ListFiles(std::vector<std::string>& out, const char* folder, const char* extension) {
  std::string pattern = std::string(folder ? folder : "") + "\\*." + (extension ? extension : "");
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    // The search yields bare names, so the folder is put in front again.
    out.push_back(std::string(folder ? folder : "") + "\\" + data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return 1;
}

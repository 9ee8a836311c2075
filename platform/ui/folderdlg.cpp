// The folder browser: the chooser in its folders-only mode and its item lists.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedlg.h"
#include "platform/ui/shlobj.h"
#include "platform/ui/uiinternal.h"

namespace {

// An item list is a block of our own: a mark, then the folder's CP932 path and a NUL.
constexpr char kMark[4] = {'Q', 'M', 'F', 'S'};

// The block comes from malloc because callers release it through CoTaskMemFree, which is plain
// free here. For a path of 4 bytes it takes 4 + 4 + 1 = 9 bytes. The caller owns the result, which
// is null when memory runs out.
PIDLIST_ABSOLUTE MakeIdList(const std::string& path) {
  auto* block = static_cast<char*>(std::malloc(sizeof kMark + path.size() + 1));
  if (!block) return nullptr;
  std::memcpy(block, kMark, sizeof kMark);
  std::memcpy(block + sizeof kMark, path.c_str(), path.size() + 1);
  return reinterpret_cast<PIDLIST_ABSOLUTE>(block);
}

// Returns a pointer into the block, not a copy, so it is good only while the item list lives. Null
// and blocks without the mark give null; a non-null pointer must have at least the mark's four
// bytes to read.
const char* PathOf(PCIDLIST_ABSOLUTE pidl) {
  const auto* block = reinterpret_cast<const char*>(pidl);
  if (!block || std::memcmp(block, kMark, sizeof kMark) != 0) return nullptr;
  return block + sizeof kMark;
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
const UiDialogItem kBrowserItems[] = {
    {"Static", "", FOLDERCHOOSER_TITLE, kChild | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 226, 16},
    {"Static", "", FOLDERCHOOSER_PATH, kChild | SS_LEFT | SS_NOPREFIX, 0, 7, 25, 226, 10},
    {"ListBox", "", FOLDERCHOOSER_FOLDERS, kTab | LBS_NOTIFY | WS_VSCROLL, 0, 7, 38, 226, 110},
    {"Static", "", FOLDERCHOOSER_STATUS, kChild | SS_LEFT | SS_NOPREFIX, 0, 7, 152, 226, 10},
    {"Button", "OK", IDOK, kTab | BS_DEFPUSHBUTTON, 0, 126, 166, 50, 14},
    {"Button", "キャンセル", IDCANCEL, kTab, 0, 183, 166, 50, 14},
};
const UiDialogTemplate kBrowser{0,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                0,
                                0,
                                0,
                                240,
                                187,
                                "フォルダーの参照",
                                "ＭＳ Ｐゴシック",
                                9,
                                kBrowserItems,
                                static_cast<WORD>(sizeof(kBrowserItems) / sizeof(kBrowserItems[0]))};

// The state of one run. It lives on RunBrowser's stack and the dialog procedure reaches it through
// a window property, so it must outlast the modal loop.
struct Browser {
  const BROWSEINFOA* bi = nullptr;
  std::string folder;    // the folder shown
  std::string reported;  // the selection the callback heard last
  std::string chosen;
};

// The highlighted sub-folder, else the folder shown.
std::string Selection(HWND dlg, const Browser& b) {
  // Without a highlighted row the list box answers LB_ERR, which is -1, hence the signed type.
  const int sel = static_cast<int>(SendDlgItemMessageA(dlg, FOLDERCHOOSER_FOLDERS, LB_GETCURSEL, 0, 0));
  if (sel < 0) return b.folder;
  const std::string name = ui::ListItemText(dlg, FOLDERCHOOSER_FOLDERS, sel);
  return name == ".." ? ui::ChooserParent(b.folder) : ui::ChooserJoin(b.folder, name);
}

// Tells the callback a selection it has not heard yet.
void Notify(HWND dlg, Browser& b) {
  const std::string now = Selection(dlg, b);
  if (now == b.reported) return;
  // Recorded before the callback runs: a callback that sends BFFM_SETSELECTIONA comes back here
  // through Go, and must be compared with the new selection.
  b.reported = now;
  if (!b.bi->lpfn) return;
  // The item list lives only for the length of the call; a callback that wants to keep the path
  // has to copy it.
  PIDLIST_ABSOLUTE pidl = MakeIdList(now);
  b.bi->lpfn(dlg, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl), b.bi->lParam);
  CoTaskMemFree(pidl);
}

void Fill(HWND dlg, const Browser& b) {
  std::vector<std::string> folders, files;
  ListFolder(b.folder, {}, folders, files);
  SetDlgItemTextA(dlg, FOLDERCHOOSER_PATH, b.folder.c_str());
  HWND list = GetDlgItem(dlg, FOLDERCHOOSER_FOLDERS);
  // This drops the highlight too, so after a fill Selection gives the folder shown.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // A folder that is its own parent gets no ".." row. The list has no LBS_SORT style, so rows keep
  // the order in which they are added.
  if (ui::ChooserParent(b.folder) != b.folder) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
  for (const std::string& f : folders) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

// Shows a folder (made absolute); false when it is none.
bool Go(HWND dlg, Browser& b, const char* path) {
  char full[MAX_PATH] = "";
  // On refusal nothing has changed yet: the folder, the list and the last reported selection stay
  // as they were.
  if (!path || !*path || GetFullPathNameA(path, sizeof full, full, nullptr) == 0 || !PathIsDirectoryA(full))
    return false;
  b.folder = full;
  Fill(dlg, b);
  // Entering a highlighted sub-folder is normally silent: with B highlighted in C:\A the callback
  // already heard C:\A\B, and that is the selection again once the folder is open.
  Notify(dlg, b);
  return true;
}

INT_PTR BrowserProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has set the property, so messages that can come earlier check it.
  auto* b = reinterpret_cast<Browser*>(GetPropA(dlg, "QmBrowser"));
  switch (message) {
    case WM_INITDIALOG: {
      b = reinterpret_cast<Browser*>(lParam);
      SetPropA(dlg, "QmBrowser", reinterpret_cast<HANDLE>(b));
      SetDlgItemTextA(dlg, FOLDERCHOOSER_TITLE, b->bi->lpszTitle ? b->bi->lpszTitle : "");
      Fill(dlg, *b);
      b->reported = b->folder;  // the first selection is told after BFFM_INITIALIZED
      // The list and the state are ready by now, so the callback may select another starting
      // folder from inside this call.
      if (b->bi->lpfn) b->bi->lpfn(dlg, BFFM_INITIALIZED, 0, b->bi->lParam);
      SetFocus(GetDlgItem(dlg, FOLDERCHOOSER_FOLDERS));
      // FALSE keeps the dialog manager from moving the focus just set.
      return FALSE;
    }
    // A nonzero wParam means lParam is a path string, zero an item list. A list without the mark
    // becomes null, which Go refuses.
    case BFFM_SETSELECTIONA:
      if (b)
        Go(dlg, *b, wParam ? reinterpret_cast<LPCSTR>(lParam) : PathOf(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam)));
      return TRUE;
    case BFFM_SETSTATUSTEXTA:
      SetDlgItemTextA(dlg, FOLDERCHOOSER_STATUS, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      return TRUE;
    case WM_COMMAND: {
      if (!b) return FALSE;
      const WORD id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK) {
        const std::string chosen = Selection(dlg, *b);
        if (!PathIsDirectoryA(chosen.c_str())) return TRUE;  // only folders of the file system
        // Stored before the dialog ends, as RunBrowser reads it once the modal loop returns.
        b->chosen = chosen;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      if (id == FOLDERCHOOSER_FOLDERS && code == LBN_SELCHANGE) {
        Notify(dlg, *b);
        return TRUE;
      }
      if (id == FOLDERCHOOSER_FOLDERS && code == LBN_DBLCLK) {
        // The temporary string lasts until Go returns, so the pointer into it holds.
        Go(dlg, *b, Selection(dlg, *b).c_str());
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      RemovePropA(dlg, "QmBrowser");
      return FALSE;
    default:
      return FALSE;
  }
}

// The chosen folder, empty when the browser was cancelled.
std::string RunBrowser(const BROWSEINFOA& bi) {
  // Without a host that shows windows nobody can answer (unless a test's modal script
  // does): the browser is cancelled.
  if (!ui::HostPumpInstalled() && !UiModalScriptInstalled()) return {};
  Browser b;
  b.bi = &bi;
  char current[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof current, current);
  b.folder = current;
  ui::ModalKindScope kind(UiModalKind::FolderChooser);
  INT_PTR r = DialogBoxIndirectParamA(nullptr, &kBrowser, bi.hwndOwner, &BrowserProc, reinterpret_cast<LPARAM>(&b));
  // Any result other than IDOK, a dialog that could not be created included, counts as cancelled.
  return r == IDOK ? b.chosen : std::string();
}

}  // namespace

// The caller owns the returned item list and frees it with CoTaskMemFree. Null stands for a
// cancelled browser as well as for a failure.
PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* bi) {
  if (!bi) return nullptr;
  const std::string folder = RunBrowser(*bi);
  if (folder.empty()) return nullptr;
  if (bi->pszDisplayName) {
    const size_t slash = ui::LastSeparator(folder);
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    // Leaves one byte for the NUL, so the caller's buffer must hold MAX_PATH bytes. The view
    // points into name, which has to stay alive until the copy is done.
    const std::string_view cut = Cp932Truncate(name, MAX_PATH - 1);
    std::memcpy(bi->pszDisplayName, cut.data(), cut.size());
    bi->pszDisplayName[cut.size()] = '\0';
  }
  return MakeIdList(folder);
}

// The buffer must hold MAX_PATH bytes. It is emptied first, so a failure leaves an empty string; a
// path that does not fit with its NUL is refused, not cut.
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR path) {
  if (!path) return FALSE;
  path[0] = '\0';
  const char* p = PathOf(pidl);
  if (!p || std::strlen(p) >= MAX_PATH) return FALSE;
  std::memcpy(path, p, std::strlen(p) + 1);
  return TRUE;
}

// Must stay the counterpart of the malloc in MakeIdList. Null is allowed and does nothing, which
// Notify relies on when no list could be made.
void CoTaskMemFree(void* p) { std::free(p); }

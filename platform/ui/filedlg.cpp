// The file dialogs: the scripted answer, the filter, the folder listing and the way a
// choice is written back into the caller's buffer.
#include "platform/ui/filedlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/core/files.h"
#include "platform/core/msgbox.h"
#include "platform/core/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/uiinternal.h"

namespace {

std::mutex g_scriptLock;
FileDialogScript g_script;
// One per thread, so a dialog on one thread does not overwrite the error another thread is about
// to ask for.
thread_local DWORD t_lastError = 0;

// Changes ASCII letters only and does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Wildcard match over CP932 bytes; a double-byte character is one '?' and never
// compared by case.
bool Match(const char* name, const char* pattern) {
  // The place to return to: the pattern just behind the last '*', and the name where that star's
  // share ends so far. On a mismatch the star takes one more character and matching resumes. For
  // "a.b.txt" and "*.txt" the first '.' fits, 'b' does not, and the star grows up to the second
  // '.'. Only the last star needs retrying.
  const char* starName = nullptr;
  const char* starPattern = nullptr;
  while (*name) {
    int len = (IsDBCSLeadByte(static_cast<BYTE>(*name)) && name[1]) ? 2 : 1;
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
      continue;
    }
    bool same = false;
    if (*pattern == '?') {
      same = true;
    } else if (len == 2) {
      // The second pattern byte is read only when the first equals the name's lead byte, so the
      // pattern has not ended there.
      same = pattern[0] == name[0] && pattern[1] == name[1];
    } else {
      same = *pattern && Lower(*pattern) == Lower(*name);
    }
    if (same) {
      // A '?' is one byte in the pattern even when the name moves on by a two-byte character.
      pattern += (*pattern == '?') ? 1 : len;
      name += len;
      continue;
    }
    if (!starPattern) return false;
    pattern = starPattern;
    // The star grows by whole characters; otherwise a trail byte could be compared as if it began
    // a character.
    int skip = (IsDBCSLeadByte(static_cast<BYTE>(*starName)) && starName[1]) ? 2 : 1;
    starName += skip;
    name = starName;
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

// The programs of this system carry no ".exe": a "*.exe" pattern stands for every
// executable regular file as well.
bool AsksForPrograms(const std::vector<std::string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(), [](const std::string& p) {
    return p.size() == 5 && p[0] == '*' && p[1] == '.' && Lower(p[2]) == 'e' && Lower(p[3]) == 'x' &&
           Lower(p[4]) == 'e';
  });
}

// Any one of the three execute bits is enough. A path that stat cannot read is not a program.
bool IsProgramFile(const std::string& windowsPath) {
  struct stat st {};
  if (stat(HostPath(windowsPath.c_str()).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// A typed name without an extension takes the default one: the name as it will be written.
// A default with wildcards names no file and is not added, nor is it added to the name of
// a file that exists as it is when one is opened (a program of this system, say).
std::string WithDefaultExtension(const OPENFILENAMEA& ofn, bool save, const std::string& folder,
                                 const std::string& name) {
  const char* ext = ofn.lpstrDefExt;
  // Any dot in the name counts as an extension: with a default of "txt", "memo" becomes "memo.txt"
  // and "memo.old" stays.
  if (!ext || !*ext || std::strpbrk(ext, "*?") || name.find('.') != std::string::npos) return name;
  if (!save) {
    const std::string path = IsAbsoluteWindowsPath(name.c_str()) ? name : ui::ChooserJoin(folder, name);
    if (PathFileExistsA(path.c_str()) && !PathIsDirectoryA(path.c_str())) return name;
  }
  return name + "." + ext;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

BOOL RunDialog(OPENFILENAMEA* ofn, bool save) {
  // Cleared first, so that after a cancelled dialog CommDlgExtendedError gives 0 and the caller
  // can tell cancelling from failing.
  t_lastError = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  FileDialogScript script;
  {
    std::lock_guard<std::mutex> g(g_scriptLock);
    // The script is copied and then called without the lock, so it may take its time or install
    // another script while it runs.
    script = g_script;
  }
  FileDialogAnswer answer;
  if (script) {
    answer = script(*ofn, save);
  } else {
    answer = ui::RunFileChooser(*ofn, save);
  }
  if (!answer.chosen || answer.names.empty()) return FALSE;
  if (!(ofn->Flags & OFN_ALLOWMULTISELECT) && answer.names.size() > 1) answer.names.resize(1);
  // The chooser on screen has already done this to a typed name, and doing it again changes
  // nothing: a name that got its extension has a dot. A scripted answer gets it here. Several
  // names are left as they are.
  if (answer.names.size() == 1) answer.names[0] = WithDefaultExtension(*ofn, save, answer.folder, answer.names[0]);
  if (!StoreFileChoice(ofn, answer.folder, answer.names)) {
    t_lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// The filter is a run of null-terminated pairs, description then patterns, ended by an empty
// string. "Text\0*.txt;*.log\0\0" gives one entry with two patterns.
std::vector<FileFilter> ParseFileFilter(LPCSTR filter) {
  std::vector<FileFilter> out;
  if (!filter) return out;
  const char* p = filter;
  while (*p) {
    FileFilter f;
    f.description = p;
    p += std::strlen(p) + 1;
    std::string patterns = p;
    // When the patterns are missing, p already stands on the closing null and must not move past
    // it; the loop then ends.
    if (*p) p += std::strlen(p) + 1;
    size_t start = 0;
    // Splits at the semicolons. The last piece sets start to one past the length, which ends the
    // loop; empty pieces are dropped.
    while (start <= patterns.size()) {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      std::string one = Trim(patterns.substr(start, end - start));
      if (!one.empty()) f.patterns.push_back(one);
      start = end + 1;
    }
    out.push_back(std::move(f));
  }
  return out;
}

bool FileNameMatches(const std::string& name, const std::vector<std::string>& patterns) {
  if (patterns.empty()) return true;
  for (const std::string& p : patterns) {
    if (p == "*.*" || Match(name.c_str(), p.c_str())) return true;
  }
  return false;
}

bool ListFolder(const std::string& windowsFolder, const std::vector<std::string>& patterns,
                std::vector<std::string>& folders, std::vector<std::string>& files) {
  folders.clear();
  files.clear();
  std::string pattern = windowsFolder;
  if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
  pattern += "*";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  // Nothing found can mean an empty folder or none at all; only an existing folder counts as
  // success. Both lists are already cleared.
  if (find == INVALID_HANDLE_VALUE) return PathIsDirectoryA(windowsFolder.c_str()) != FALSE;
  const bool programs = AsksForPrograms(patterns);
  do {
    std::string name = data.cFileName;
    // Leaves out "." and ".." together with every other name that begins with a dot.
    if (name.empty() || name[0] == '.' || (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Folders are listed whatever the patterns say, or the user could not walk through them.
      folders.push_back(name);
    } else if (FileNameMatches(name, patterns) || (programs && IsProgramFile(ui::ChooserJoin(windowsFolder, name)))) {
      files.push_back(name);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
  auto byName = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // Compared as unsigned bytes: with a signed char the bytes from 0x80 up would sort before
      // the ASCII names.
      return static_cast<BYTE>(Lower(x)) < static_cast<BYTE>(Lower(y));
    });
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  return true;
}

// Writes either the full path of one file, or the folder followed by each name, every part ended
// by a null and one more null closing the list. Returns false without a usable buffer, without
// names, or when the result does not fit.
bool StoreFileChoice(OPENFILENAMEA* ofn, const std::string& folder, const std::vector<std::string>& names) {
  if (!ofn || !ofn->lpstrFile || names.empty()) return false;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '\\' && !(base.size() == 3 && base[1] == ':')) base.pop_back();
  std::string out;
  if (names.size() == 1) {
    bool absolute = IsAbsoluteWindowsPath(names[0].c_str());
    out = absolute || base.empty() ? names[0] : base + (base.back() == '\\' ? "" : "\\") + names[0];
    size_t slash = ui::LastSeparator(out);
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = out.rfind('.');
    // For "C:\docs\memo.txt" the name starts at 8 and the extension at 13. Without a dot in the
    // name the extension offset is the length, where the null stands; a dot in a folder's name
    // does not count.
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameStart ? dot + 1 : out.size());
    out.push_back('\0');
  } else {
    out = base;
    out.push_back('\0');
    // The first name follows the folder's null: for "C:\docs" that is 8.
    ofn->nFileOffset = static_cast<WORD>(out.size());
    ofn->nFileExtension = 0;
    for (const std::string& n : names) {
      out += n;
      out.push_back('\0');
    }
  }
  out.push_back('\0');
  // The size includes the closing nulls, so a result that fills the buffer exactly still fits.
  if (out.size() > ofn->nMaxFile) {
    // The caller learns the size needed from the first two bytes, as the dialogs tell it.
    if (ofn->nMaxFile >= 2) {
      WORD need = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, 2);
    }
    return false;
  }
  std::memcpy(ofn->lpstrFile, out.data(), out.size());
  return true;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return RunDialog(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return RunDialog(ofn, true); }
DWORD CommDlgExtendedError() { return t_lastError; }

// An empty function removes the script, and RunDialog goes back to the chooser on screen.
void UiSetFileDialogScript(FileDialogScript script) {
  std::lock_guard<std::mutex> g(g_scriptLock);
  g_script = std::move(script);
}

// ---- the chooser on screen ----

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
// The order of the items is the order of the Tab key. The two labels share the number 0xFFFF
// because no code looks them up.
const UiDialogItem kChooserItems[] = {
    {"Static", "場所:", 0xFFFF, kChild | SS_LEFT, 0, 7, 7, 30, 10},
    {"Static", "", FILECHOOSER_PATH, kChild | SS_LEFT | SS_NOPREFIX, 0, 40, 7, 253, 10},
    {"ListBox", "", FILECHOOSER_FOLDERS, kTab | LBS_NOTIFY, 0, 7, 20, 100, 130},
    {"ListBox", "", FILECHOOSER_FILES, kTab | LBS_NOTIFY, 0, 112, 20, 181, 130},
    {"Static", "ファイル名:", 0xFFFF, kChild | SS_LEFT, 0, 7, 158, 45, 10},
    {"Edit", "", FILECHOOSER_NAME, kTab | ES_AUTOHSCROLL, 0, 55, 156, 150, 12},
    {"ComboBox", "", FILECHOOSER_FILTER, kTab | CBS_DROPDOWNLIST, 0, 55, 172, 150, 60},
    {"Button", "開く", IDOK, kTab | BS_DEFPUSHBUTTON, 0, 213, 156, 80, 14},
    {"Button", "キャンセル", IDCANCEL, kTab, 0, 213, 172, 80, 14},
};
// The caption and the button text are those for opening; WM_INITDIALOG replaces them for saving,
// and the caption also when the caller gives a title.
const UiDialogTemplate kChooser{0,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                0,
                                0,
                                0,
                                300,
                                190,
                                "ファイルを開く",
                                "ＭＳ Ｐゴシック",
                                9,
                                kChooserItems,
                                static_cast<WORD>(sizeof(kChooserItems) / sizeof(kChooserItems[0]))};

using ui::ChooserJoin;
using ui::ChooserParent;
using ui::ListItemText;

// Lives on the stack of RunFileChooser for as long as the modal dialog runs; the dialog only holds
// a pointer to it. ofn belongs to the caller, and answer is filled by Accept alone.
struct Chooser {
  const OPENFILENAMEA* ofn = nullptr;
  bool save = false;
  bool multi = false;
  std::vector<FileFilter> filters;
  std::string folder;
  FileDialogAnswer answer;
};

// Lists c.folder afresh, so it must run after each change of folder or filter. Without a selected
// filter the patterns stay empty and all files are shown.
void Fill(HWND dlg, Chooser& c) {
  int sel = static_cast<int>(SendDlgItemMessageA(dlg, FILECHOOSER_FILTER, CB_GETCURSEL, 0, 0));
  std::vector<std::string> patterns;
  if (sel >= 0 && sel < static_cast<int>(c.filters.size())) patterns = c.filters[static_cast<size_t>(sel)].patterns;
  std::vector<std::string> folders, files;
  ListFolder(c.folder, patterns, folders, files);
  SetDlgItemTextA(dlg, FILECHOOSER_PATH, c.folder.c_str());
  HWND fl = GetDlgItem(dlg, FILECHOOSER_FOLDERS), fi = GetDlgItem(dlg, FILECHOOSER_FILES);
  SendMessageA(fl, LB_RESETCONTENT, 0, 0);
  SendMessageA(fi, LB_RESETCONTENT, 0, 0);
  // At a root ChooserParent returns the folder itself, and ".." is left out because it would lead
  // nowhere.
  if (ChooserParent(c.folder) != c.folder) SendMessageA(fl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
  for (const std::string& f : folders) SendMessageA(fl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  for (const std::string& f : files) SendMessageA(fi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
}

// Deliberately: a name on disk with a character CP932 cannot hold is listed with '?' in
// its place, and that name leads nowhere (the programs keep every path in CP932, in their
// files too). No Windows name holds a '?', so a chosen name with one that does not exist
// is such a name: the person is told why it cannot be used, rather than "not found".
bool RefuseNameOutsideCp932(HWND dlg, const Chooser& c, const std::string& path, const std::string& name) {
  if (name.find('?') == std::string::npos || PathFileExistsA(path.c_str())) return false;
  const std::string text = path +
                           "\nこの名前には、シフトJISで表せない文字（一覧では「?」）が含まれているため使えません。"
                           "\nファイルやフォルダの名前を変えてから選んでください。";
  MessageBoxA(dlg, text.c_str(), c.save ? "名前を付けて保存" : "ファイルを開く", MB_OK | MB_ICONWARNING);
  return true;
}

void Enter(HWND dlg, Chooser& c, const std::string& name) {
  const std::string folder = name == ".." ? ChooserParent(c.folder) : ChooserJoin(c.folder, name);
  // Asked before c.folder changes, so a refused name leaves the dialog in the folder it shows.
  if (RefuseNameOutsideCp932(dlg, c, folder, name)) return;
  c.folder = folder;
  Fill(dlg, c);
}

// The names the user chose: the selected files (several where allowed), else the
// typed name. A typed folder is entered instead.
bool Accept(HWND dlg, Chooser& c) {
  // True means that c.answer is filled and the dialog may close; false keeps it open, after a
  // message, after entering a folder, or because no name was typed.
  std::vector<std::string> names;
  HWND fi = GetDlgItem(dlg, FILECHOOSER_FILES);
  if (c.multi) {
    int count = static_cast<int>(SendMessageA(fi, LB_GETSELCOUNT, 0, 0));
    // A single selected file goes through the name field, which the selection has filled, so that
    // what the user typed over it afterwards counts.
    if (count > 1) {
      std::vector<int> items(static_cast<size_t>(count));
      SendMessageA(fi, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
      for (int i : items) names.push_back(ListItemText(dlg, FILECHOOSER_FILES, i));
    }
  }
  std::string folder = c.folder;
  if (names.empty()) {
    char typed[MAX_PATH] = "";
    GetDlgItemTextA(dlg, FILECHOOSER_NAME, typed, sizeof typed);
    std::string name = Trim(typed);
    if (name.empty()) return false;
    std::string full = IsAbsoluteWindowsPath(name.c_str()) ? name : ChooserJoin(c.folder, name);
    char normal[MAX_PATH] = "";
    if (GetFullPathNameA(full.c_str(), sizeof normal, normal, nullptr) > 0) full = normal;  // "..", "."
    if (PathIsDirectoryA(full.c_str())) {
      c.folder = full;
      SetDlgItemTextA(dlg, FILECHOOSER_NAME, "");
      Fill(dlg, c);
      return false;
    }
    size_t slash = ui::LastSeparator(full);
    // The typed path may lie outside the folder shown. "C:\a.txt" gives the folder "C:" and the
    // name "a.txt", and joining them puts the backslash back.
    folder = slash == std::string::npos ? c.folder : full.substr(0, slash);
    // The questions below are about the file as it will be written.
    names.push_back(
        WithDefaultExtension(*c.ofn, c.save, folder, slash == std::string::npos ? full : full.substr(slash + 1)));
  }
  // Each name must pass every question before the answer is stored; the first refusal returns to
  // the dialog with nothing chosen.
  for (const std::string& n : names) {
    std::string path = ChooserJoin(folder, n);
    if (RefuseNameOutsideCp932(dlg, c, path, n)) return false;
    bool exists = PathFileExistsA(path.c_str()) != FALSE;
    if (!c.save && (c.ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
      MessageBoxA(dlg, (path + "\nファイルが見つかりません。").c_str(), "ファイルを開く", MB_OK | MB_ICONWARNING);
      return false;
    }
    if (c.save && (c.ofn->Flags & OFN_OVERWRITEPROMPT) && exists &&
        MessageBoxA(dlg, (path + " は既にあります。\n上書きしますか？").c_str(), "名前を付けて保存",
                    MB_YESNO | MB_ICONWARNING) != IDYES) {
      return false;
    }
  }
  c.answer = FileDialogAnswer{true, folder, names};
  return true;
}

INT_PTR ChooserProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, and messages can come before that; WM_COMMAND
  // checks for it.
  auto* c = reinterpret_cast<Chooser*>(GetPropA(dlg, "QmChooser"));
  switch (message) {
    case WM_INITDIALOG: {
      c = reinterpret_cast<Chooser*>(lParam);
      SetPropA(dlg, "QmChooser", reinterpret_cast<HANDLE>(c));
      if (c->ofn->lpstrTitle && *c->ofn->lpstrTitle) {
        SetWindowTextA(dlg, c->ofn->lpstrTitle);
      } else if (c->save) {
        SetWindowTextA(dlg, "名前を付けて保存");
      }
      if (c->save) SetDlgItemTextA(dlg, IDOK, "保存");
      if (c->multi) {
        HWND fi = GetDlgItem(dlg, FILECHOOSER_FILES);
        SetWindowLongA(fi, GWL_STYLE, GetWindowLongA(fi, GWL_STYLE) | LBS_EXTENDEDSEL);
      }
      for (const FileFilter& f : c->filters) {
        SendDlgItemMessageA(dlg, FILECHOOSER_FILTER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
      }
      // nFilterIndex counts from 1, and 0 also selects the first filter.
      int index = c->ofn->nFilterIndex > 0 ? static_cast<int>(c->ofn->nFilterIndex) - 1 : 0;
      SendDlgItemMessageA(dlg, FILECHOOSER_FILTER, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      if (c->ofn->lpstrFile && *c->ofn->lpstrFile) {
        std::string start = c->ofn->lpstrFile;
        size_t slash = ui::LastSeparator(start);
        SetDlgItemTextA(dlg, FILECHOOSER_NAME, slash == std::string::npos ? start.c_str() : start.c_str() + slash + 1);
        // The folder of a path passed in replaces the starting folder only if it exists. It must
        // be settled before Fill lists it.
        if (slash != std::string::npos && PathIsDirectoryA(start.substr(0, slash).c_str()))
          c->folder = start.substr(0, slash);
      }
      Fill(dlg, *c);
      SetFocus(GetDlgItem(dlg, FILECHOOSER_NAME));
      // FALSE tells the dialog manager that the focus has been set here and must not be moved to
      // the first control.
      return FALSE;
    }
    case WM_COMMAND: {
      if (!c) return FALSE;
      WORD id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK) {
        // Enter in the folder list goes into the folder.
        if (GetFocus() == GetDlgItem(dlg, FILECHOOSER_FOLDERS)) {
          int sel = static_cast<int>(SendDlgItemMessageA(dlg, FILECHOOSER_FOLDERS, LB_GETCURSEL, 0, 0));
          if (sel >= 0) Enter(dlg, *c, ListItemText(dlg, FILECHOOSER_FOLDERS, sel));
          return TRUE;
        }
        if (Accept(dlg, *c)) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      if (id == FILECHOOSER_FOLDERS && code == LBN_DBLCLK) {
        int sel = static_cast<int>(SendDlgItemMessageA(dlg, FILECHOOSER_FOLDERS, LB_GETCURSEL, 0, 0));
        if (sel >= 0) Enter(dlg, *c, ListItemText(dlg, FILECHOOSER_FOLDERS, sel));
        return TRUE;
      }
      if (id == FILECHOOSER_FILES && code == LBN_SELCHANGE) {
        // With several files selected, the caret index is the item the user touched last, and its
        // name goes into the field; the current selection is used when there is none.
        int sel = static_cast<int>(SendDlgItemMessageA(dlg, FILECHOOSER_FILES, LB_GETCARETINDEX, 0, 0));
        if (sel < 0) sel = static_cast<int>(SendDlgItemMessageA(dlg, FILECHOOSER_FILES, LB_GETCURSEL, 0, 0));
        if (sel >= 0) SetDlgItemTextA(dlg, FILECHOOSER_NAME, ListItemText(dlg, FILECHOOSER_FILES, sel).c_str());
        return TRUE;
      }
      if (id == FILECHOOSER_FILES && code == LBN_DBLCLK) {
        if (Accept(dlg, *c)) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == FILECHOOSER_FILTER && code == CBN_SELCHANGE) {
        Fill(dlg, *c);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      // A window property must be removed before its window is gone.
      RemovePropA(dlg, "QmChooser");
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

namespace ui {

// Searches forwards, because 0x5C is both the backslash and a possible trail byte: in the pair
// 0x95 0x5C it belongs to the character and separates nothing.
size_t LastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\') {
      last = i;
    } else if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      ++i;  // a trail byte 0x5C is part of its character
    }
  }
  return last;
}

// "C:\docs\old" gives "C:\docs", and "C:\docs" gives "C:\" with its backslash, since "C:" alone
// does not name the root. A root or a name without a separator has no parent here and comes back
// unchanged.
std::string ChooserParent(const std::string& folder) {
  size_t slash = LastSeparator(folder);
  if (slash == std::string::npos) return folder;
  if (slash == 2 && folder.size() > 1 && folder[1] == ':') return folder.substr(0, 3);
  return slash == 0 ? folder.substr(0, 1) : folder.substr(0, slash);
}

std::string ChooserJoin(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder + (folder.back() == '\\' ? "" : "\\") + name;
}

std::string ListItemText(HWND dlg, WORD id, int index, bool combo) {
  HWND c = GetDlgItem(dlg, id);
  LRESULT n = SendMessageA(c, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // A negative length is the list's error answer for an index it does not have.
  if (n < 0) return std::string();
  // One byte more than the length, for the null that the control writes behind the text; the
  // resize below takes it off again.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(c, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return text;
}

FileDialogAnswer RunFileChooser(const OPENFILENAMEA& ofn, bool save) {
  // Without a host that shows windows nobody can answer (unless a test's modal script
  // does): the dialog is cancelled.
  if (!HostPumpInstalled() && !UiModalScriptInstalled()) return FileDialogAnswer{};
  Chooser c;
  c.ofn = &ofn;
  c.save = save;
  // Several files can be chosen only when opening; a save has one target even if the caller sets
  // the flag.
  c.multi = (ofn.Flags & OFN_ALLOWMULTISELECT) != 0 && !save;
  c.filters = ParseFileFilter(ofn.lpstrFilter);
  if (c.filters.empty()) c.filters.push_back(FileFilter{"*.*", {}});
  char current[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof current, current);
  c.folder = ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? ofn.lpstrInitialDir : current;
  // A starting folder that does not exist is replaced by the current directory, so the lists have
  // something to show.
  if (!PathIsDirectoryA(c.folder.c_str())) c.folder = current;
  ModalKindScope kind(UiModalKind::FileChooser);
  INT_PTR r = DialogBoxIndirectParamA(nullptr, &kChooser, ofn.hwndOwner, &ChooserProc, reinterpret_cast<LPARAM>(&c));
  // Any result but IDOK, a failed creation included, becomes an answer with nothing chosen.
  return r == IDOK ? c.answer : FileDialogAnswer{};
}

}  // namespace ui

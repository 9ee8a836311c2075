// The open and save file dialogs of the layer.
//
// GetOpenFileNameA and GetSaveFileNameA show the layer's own file chooser (a folder
// list, a file list filtered by the caller's patterns, a name field) when a host shows
// windows. Headless, or when a test has scripted an answer, they return the scripted
// answer instead. No shell and no outside program is involved in choosing a file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/winuser.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of description and patterns, NUL-separated, two NULs at the end
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 takes the first pair
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
// The error of the last dialog that returned FALSE (0 for a plain cancel).
DWORD CommDlgExtendedError();

// ---- the chooser's parts, also used by tests ----

// The pattern pairs of a filter: description and its ';'-separated patterns.
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilter(LPCSTR filter);
// Whether a file name (CP932) matches one of the patterns ('*' and '?', no case).
bool FileNameMatches(const std::string& name, const std::vector<std::string>& patterns);
// A folder's entries as the chooser lists them (CP932 names, sorted, hidden ones and
// names that do not convert to CP932 left out): sub-folders, and the files matching
// the patterns. False when the folder cannot be read.
bool ListFolder(const std::string& windowsFolder, const std::vector<std::string>& patterns,
                std::vector<std::string>& folders, std::vector<std::string>& files);
// Writes a choice into the caller's buffer as the dialogs return it: one file as its
// full path; several (multi-select) as the folder, then each name, NUL-separated, two
// NULs at the end. Sets nFileOffset and nFileExtension. False when it does not fit.
bool StoreFileChoice(OPENFILENAMEA* ofn, const std::string& folder, const std::vector<std::string>& names);

// The chooser's control ids (tests drive it through them).
constexpr WORD FILECHOOSER_PATH = 0x480;     // the folder shown
constexpr WORD FILECHOOSER_FOLDERS = 0x481;  // sub-folders, ".." first; double click or Enter goes in
constexpr WORD FILECHOOSER_FILES = 0x482;    // files matching the filter
constexpr WORD FILECHOOSER_NAME = 0x483;     // the name field
constexpr WORD FILECHOOSER_FILTER = 0x484;   // the filter's descriptions

// ---- headless answers (tests and programs without a display) ----

// What the user did: chosen or cancelled; the folder (Windows path, CP932) and the
// chosen names in it.
struct FileDialogAnswer {
  bool chosen = false;
  std::string folder;
  std::vector<std::string> names;
};
// Answers every following dialog through the function (null: none). It sees the
// caller's structure and whether it is the save dialog.
using FileDialogScript = std::function<FileDialogAnswer(const OPENFILENAMEA& ofn, bool save)>;
void UiSetFileDialogScript(FileDialogScript script);

// The file dialogs: the scripted answer, the filter, the folder listing and the way a
// choice is written back into the caller's buffer.
#include "platform/ui/filedlg.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/ui/uiinternal.h"

namespace {

std::mutex g_scriptLock;
FileDialogScript g_script;
thread_local DWORD t_lastError = 0;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Wildcard match over CP932 bytes; a double-byte character is one '?' and never
// compared by case.
bool Match(const char* name, const char* pattern) {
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
      same = pattern[0] == name[0] && pattern[1] == name[1];
    } else {
      same = *pattern && Lower(*pattern) == Lower(*name);
    }
    if (same) {
      pattern += (*pattern == '?') ? 1 : len;
      name += len;
      continue;
    }
    if (!starPattern) return false;
    pattern = starPattern;
    int skip = (IsDBCSLeadByte(static_cast<BYTE>(*starName)) && starName[1]) ? 2 : 1;
    starName += skip;
    name = starName;
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

BOOL RunDialog(OPENFILENAMEA* ofn, bool save) {
  t_lastError = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  FileDialogScript script;
  {
    std::lock_guard<std::mutex> g(g_scriptLock);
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
  // A typed name without an extension takes the default one.
  if (answer.names.size() == 1 && ofn->lpstrDefExt && *ofn->lpstrDefExt &&
      answer.names[0].find('.') == std::string::npos) {
    answer.names[0] += std::string(".") + ofn->lpstrDefExt;
  }
  if (!StoreFileChoice(ofn, answer.folder, answer.names)) {
    t_lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(LPCSTR filter) {
  std::vector<FileFilter> out;
  if (!filter) return out;
  const char* p = filter;
  while (*p) {
    FileFilter f;
    f.description = p;
    p += std::strlen(p) + 1;
    std::string patterns = p;
    if (*p) p += std::strlen(p) + 1;
    size_t start = 0;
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
  if (find == INVALID_HANDLE_VALUE) return PathIsDirectoryA(windowsFolder.c_str()) != FALSE;
  do {
    std::string name = data.cFileName;
    if (name.empty() || name[0] == '.' || (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(name);
    } else if (FileNameMatches(name, patterns)) {
      files.push_back(name);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
  auto byName = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<BYTE>(Lower(x)) < static_cast<BYTE>(Lower(y));
    });
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  return true;
}

bool StoreFileChoice(OPENFILENAMEA* ofn, const std::string& folder, const std::vector<std::string>& names) {
  if (!ofn || !ofn->lpstrFile || names.empty()) return false;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '\\' && !(base.size() == 3 && base[1] == ':')) base.pop_back();
  std::string out;
  if (names.size() == 1) {
    bool absolute = IsAbsoluteWindowsPath(names[0].c_str());
    out = absolute || base.empty() ? names[0] : base + (base.back() == '\\' ? "" : "\\") + names[0];
    size_t slash = out.rfind('\\');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = out.rfind('.');
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameStart ? dot + 1 : out.size());
    out.push_back('\0');
  } else {
    out = base;
    out.push_back('\0');
    ofn->nFileOffset = static_cast<WORD>(out.size());
    ofn->nFileExtension = 0;
    for (const std::string& n : names) {
      out += n;
      out.push_back('\0');
    }
  }
  out.push_back('\0');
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

void UiSetFileDialogScript(FileDialogScript script) {
  std::lock_guard<std::mutex> g(g_scriptLock);
  g_script = std::move(script);
}

namespace ui {

FileDialogAnswer RunFileChooser(const OPENFILENAMEA&, bool) {
  // Headless there is nobody to ask: the dialog is cancelled.
  return FileDialogAnswer{};
}

}  // namespace ui

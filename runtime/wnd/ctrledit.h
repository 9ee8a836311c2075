// The text edit control of the dialogs and the file dialogs of both programs.
//
// cCtrlEdit binds a multi-line edit box to a string and keeps its text within a
// maximum length, a line width and a number of lines while the user types: long lines
// wrap onto the next one, and edits that would break the limits (one line too many, a
// Backspace join that makes a line too long) silently bring back the last good text.
#pragma once

#include "platform/ui/filedlg.h"
#include "runtime/base/containers.h"
#include "runtime/base/cstr.h"
#include "runtime/wnd/dlg.h"

// The binding of a text edit: id, bound string and limits (0: the default), the
// character-counting flag and four values kept for the caller.
struct EDITBIND {
  WORD nId = 0;
  cStr* lpStr = nullptr;
  int nMaxLen = 0;
  int nLineWidth = 0;
  int nMaxLines = 0;
  int bCountChars = 0;
  int nValue[4]{};
};

class cCtrlEdit : public cCtrl {
 public:
  static constexpr int DEFAULT_MAX_LEN = 4096;
  static constexpr int DEFAULT_LINE_WIDTH = 1024;
  static constexpr int DEFAULT_MAX_LINES = 32;

  cStr* m_lpStr = nullptr;
  int m_nMaxLen = DEFAULT_MAX_LEN;
  int m_bCountChars = 0;  // lengths in characters (a double-byte character once, line feeds not at all)
  int m_nLineWidth = DEFAULT_LINE_WIDTH;
  int m_nMaxLines = DEFAULT_MAX_LINES;
  int m_bAttaching = 0;
  cStr m_strKept;  // the last text accepted
  int m_nSelStart = 0, m_nSelEnd = 0;
  int m_nValue[4]{};

  cCtrlEdit() { m_nKind = CTRL_EDIT; }
  void Attach(cDlg* owner, const EDITBIND* bind);
  void DataToCtrl() override;
  void CtrlToData() override;
  void OnChange() override;
  // Bytes read from the edit at most: the maximum length, or 2 x it - 1 with character counting.
  int ReadLimit() const;

 private:
  bool m_bBusy = false;
  int Measure(const std::string& text) const;
};

// A text edit with its binding, as the pages keep them in item vectors.
class cCtrlEditItem {
 public:
  cCtrlEdit m_Ctrl;
  EDITBIND m_Bind;
  void Attach(cDlg* owner) { m_Ctrl.Attach(owner, &m_Bind); }
  WORD GetId() const { return m_Ctrl.GetId(); }
};

// The open dialog. The path buffer is cleared first; with an out list, the chosen
// files are added to it as full paths. 1 when the user chose, else 0.
int SelectFileDialog(HWND owner, char* path, int size, const char* initialDir, const char* title, const char* filter,
                     const char* defExt, int multiSelect, V<cStr>* list);
// The save dialog over a path buffer of MAX_PATH bytes, cleared first unless keep is set.
int SelectFileDialogEx(HWND owner, char* path, const char* initialDir, const char* title, const char* filter,
                       const char* defExt, int keep);
// The hook of both dialogs: default processing for every message.
UINT_PTR SelectFileHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

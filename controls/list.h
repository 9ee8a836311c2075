// The list editor: a list box that shows one row per record of a vector and edits a
// working copy of it with cut, copy, paste, append, insert, clear, delete and set-count,
// inside a minimum and maximum count, with single or multiple selection, keyboard
// accelerators and a popup menu, and the launchers of the element edit dialogs.
// cCtrlListBase holds what does not depend on the record type: the selection, the
// list box's subclass, the command ids and their dispatch. cCtrlList<T> holds the
// vectors and the commands.
#pragma once

#include "controls/list_dialogs.h"
#include "runtime/base/containers.h"
#include "runtime/wnd/dlg.h"

// Last-action codes that pages read after a list command.
enum : int {
  LIST_OP_CUT = 0,
  LIST_OP_COPY = 1,
  LIST_OP_PASTE = 2,
  LIST_OP_APPEND = 3,
  LIST_OP_INSERT = 4,
  LIST_OP_CLEAR = 5,
  LIST_OP_DELETE = 6,
  LIST_OP_EDIT = 7,
};

// Index of each command in the id tables.
enum : int { LIST_CUT, LIST_COPY, LIST_PASTE, LIST_APPEND, LIST_INSERT, LIST_CLEAR, LIST_DELETE, LIST_COMMANDS };

class cCtrlListBase : public cCtrl {
 public:
  int m_nCurSel = -1;
  int m_nAnchor = -1;
  V<int> m_vSel;
  int m_nSavedSel = -1;
  V<int> m_vSavedSel;
  int m_nTop = 0;
  int m_bMulti = 0;
  int m_bNumbering = 0;
  int m_nMin = 0;
  int m_nMax = 0;
  int m_bSelOptional = 0;
  int m_nFirst = 0;
  int m_bEndLine = 0;
  WORD m_nAccelId[LIST_COMMANDS]{};
  WORD m_nMenuId[LIST_COMMANDS]{};
  int m_nLastOp = 0;
  HMENU m_hPopup = nullptr;     // the context menu: the first popup of the menu resource
  HMENU m_hPopupBar = nullptr;  // the loaded menu that holds it
  cStr m_strEndLine;
  // Refusals beeped so far by every list (the beep itself leaves no trace).
  static inline int s_nBeeps = 0;

  cCtrlListBase();
  ~cCtrlListBase() override;

  // Records in the working vector (hidden leading ones included).
  virtual int RecordCount() const = 0;
  virtual void LoadCurrent() = 0;
  virtual void Fill() = 0;
  virtual int Cut() = 0;
  virtual int Copy() = 0;
  virtual int Paste() = 0;
  virtual int Append() = 0;
  virtual int Insert() = 0;
  virtual int Clear() = 0;
  virtual int Delete(int row = -1, int onlyCurrent = 0) = 0;

  void RestoreSel() override;
  void OnEndEdit() override;
  void OnKeyDown(WPARAM key, LPARAM lParam, int ctrlHeld) override;

  // Rows shown: the records after the hidden ones, and the end line.
  int RowCount() const { return RecordCount() - m_nFirst + m_bEndLine; }
  bool IsEndLine(int row) const { return m_bEndLine && m_nFirst + row == RecordCount(); }
  int GetCurSel();
  // The record index of the current row; -1 for none and for the end line.
  int GetCurIndex();
  void Select(int row, int load);
  void SelectOnly(int row, int load);
  // Selects the row after the current one.
  void SelectNext(int load);
  // The row under a point of the screen, selected as a right click selects it: 1 when a
  // row was hit.
  int SelectAtPoint(const POINT* screenPoint);
  int CountSelected() const;
  int GetCaret() { return static_cast<int>(Send(LB_GETCARETINDEX, 0, 0)); }
  int GetAnchor() { return static_cast<int>(Send(LB_GETANCHORINDEX, 0, 0)); }
  int GetCount() { return static_cast<int>(Send(LB_GETCOUNT, 0, 0)); }

  // Accelerators and popup menu by form (mode 0 append and clear, 1 insert and delete)
  // and list type 1-4, or with ids the page gives.
  int SetAccelMenu(WORD accelId, WORD menuId, int mode, int type);
  int SetAccel(WORD accelId, int mode, int type);
  int SetPopupMenu(WORD menuId, int mode, int type);
  void SetAccelCustom(WORD accelId, const WORD ids[LIST_COMMANDS]);
  void SetPopupMenuCustom(WORD menuId, const WORD ids[LIST_COMMANDS]);
  // Runs the command whose accelerator (or popup) id the low word names, only while
  // the list has the focus: that command's result, 0 when none matched.
  int OnAccelCommand(WPARAM wParam);
  int OnMenuCommand(WPARAM wParam);

  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageA(m_hWnd, message, wParam, lParam); }

 protected:
  // The part of attaching that does not depend on the record type: the window, the
  // sort style taken away, the subclass (once) and the options.
  void AttachBase(cDlg* owner, WORD id);
  void SizeFlags(int n);
  // The row becomes the current row and, in a multiple selection, the one row chosen (the
  // others let go): the next command acts on what the list shows.
  void ChooseOnly(int row);
  void Refused();
  int RunCommand(const WORD ids[LIST_COMMANDS], WPARAM wParam);
  static LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

template <class T>
struct LISTBIND {
  using TextProc = void (*)(cStr* text, int index, T* record);
  DWORD nId = 0;
  int bMulti = 0;
  V<T>* lpSource = nullptr;
  V<T>* lpWork = nullptr;
  T* lpCurrent = nullptr;
  int bNumbering = 0;
  int nMin = 0;
  int nMax = 0;
  int nFirst = 0;
  int bEndLine = 0;
  int bSelOptional = 0;
  TextProc lpText = nullptr;

  void Set(UINT id, V<T>* source, V<T>* work, T* current, int multi, TextProc text, int numbering, int minCount,
           int maxCount, int firstShown, int endLine, int selOptional) {
    nId = id & 0xFFFF;
    lpSource = source;
    lpWork = work;
    lpCurrent = current;
    bMulti = multi;
    lpText = text;
    bNumbering = numbering;
    nMin = minCount;
    nMax = maxCount;
    nFirst = firstShown;
    bEndLine = endLine;
    bSelOptional = selOptional;
  }
};

#include "controls/list_impl.h"

// The record-typed half of the list editor; included by list.h.
#pragma once

#include <algorithm>
#include <utility>

#include "controls/numfmt.h"
#include "runtime/base/cstr.h"

// A cleared record: its own defaults; a string list's record is the empty text.
template <class T>
void ListRecordDefault(T& record) {
  // Used for any record type with a SetDefault method.
  record.SetDefault();
}
// For a cStr, overload resolution prefers this plain function to the template above.
inline void ListRecordDefault(cStr& record) { record = ""; }

// Moves records between three places: the source vector, the working vector and the single record
// that the controls edit. DataToCtrl copies source to working, and CtrlToData copies it back;
// until then the commands touch only the working vector. LoadCurrent and StoreCurrent do the same
// between the current row and the edited record. A command changes the vector first, then the
// flags and current row, then loads the record, and ends in Done, which redraws the list from
// those members.
template <class T>
class cCtrlList : public cCtrlListBase {
 public:
  using TextProc = typename LISTBIND<T>::TextProc;

  // The list only points at both vectors and the edited record and never frees them, so they must
  // outlive it.
  V<T>* m_lpSource = nullptr;
  V<T>* m_lpWork = nullptr;
  T* m_lpCurrent = nullptr;
  // Belongs to this list object, so what is copied here can be pasted only here.
  V<T> m_vClipboard;
  // What the edited record becomes when the end line or no record is current.
  T m_Default;
  TextProc m_lpText = nullptr;

  int RecordCount() const override { return m_lpWork ? m_lpWork->Size() : 0; }

  // Takes everything it needs out of the binding during the call. The order matters: the working
  // vector, m_nFirst and m_bEndLine must be set before RowCount sizes the flags, and m_lpCurrent
  // before Select loads the first record.
  void Attach(cDlg* owner, const LISTBIND<T>* bind) {
    AttachBase(owner, static_cast<WORD>(bind->nId));
    m_lpSource = bind->lpSource;
    m_lpWork = bind->lpWork;
    if (m_lpSource && m_lpWork) m_lpWork->Assign(*m_lpSource);
    m_bMulti = bind->bMulti;
    m_nFirst = bind->nFirst;
    m_bEndLine = bind->bEndLine;
    m_vSel.clear();
    m_vSavedSel.clear();
    if (m_lpWork && m_bMulti) SizeFlags(RowCount());
    m_lpCurrent = bind->lpCurrent;
    m_lpText = bind->lpText;
    m_bNumbering = bind->bNumbering;
    m_nMin = bind->nMin;
    m_nMax = bind->nMax;
    m_bSelOptional = bind->bSelOptional;
    // A list that may be empty and has no end line can have no row to choose, so a selection
    // cannot be required.
    if (m_nMin <= 0 && !m_bEndLine) m_bSelOptional = 1;
    m_nCurSel = m_nSavedSel = m_nAnchor = -1;
    m_nTop = 0;
    if (m_lpWork && !m_lpWork->empty()) Select(0, 1);
    Fill();
    RestoreSel();
  }

  void Fill() override {
    if (!m_hWnd) return;
    int count = RecordCount();
    // The width comes from the highest number shown: 14 records with 2 hidden are numbered up to
    // 12.
    int width = m_bNumbering ? GetDigitCountU(static_cast<unsigned>(count - m_nFirst)) : 0;
    // This also drops the list box's selection and scroll position; both are sent again below from
    // the members.
    Send(LB_RESETCONTENT, 0, 0);
    cStr text, number, row;
    for (int i = m_nFirst; i < count; ++i) {
      text = "";
      // The callback gets the index in the whole vector, hidden records included, while the number
      // printed starts at 1 for the first shown row.
      if (m_lpText) m_lpText(&text, i, &(*m_lpWork)[static_cast<size_t>(i)]);
      if (m_bNumbering) {
        FormatIntZero(&number, i - m_nFirst + 1, width);
        row.Format("%s %s", number.c_str(), text.c_str());
        Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
      } else {
        Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      }
    }
    if (m_bEndLine) Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_strEndLine.c_str()));
    Send(LB_SETTOPINDEX, static_cast<WPARAM>(m_nTop), 0);
    if (m_bMulti) {
      for (int i = 0; i < m_vSel.Size(); ++i) Send(LB_SETSEL, static_cast<WPARAM>(m_vSel[static_cast<size_t>(i)]), i);
      Send(LB_SETCARETINDEX, static_cast<WPARAM>(m_nCurSel), 0);
      Send(LB_SETANCHORINDEX, static_cast<WPARAM>(m_nAnchor), 0);
    } else {
      Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurSel), 0);
    }
  }

  // Without a current row the edited record keeps its contents.
  void LoadCurrent() override {
    if (m_nCurSel < 0 || !m_lpCurrent) return;
    // The end line stands for no record: the controls show a blank one, as after a click on it.
    if (IsEndLine(m_nCurSel)) {
      *m_lpCurrent = m_Default;
      return;
    }
    if (T* r = Record(m_nFirst + m_nCurSel)) *m_lpCurrent = *r;
  }

  // Reads the list box's state into the members, and must do so before Fill empties the box. Gives
  // 1 when a record was loaded, 0 when the row stands for none and the edited record was set to
  // the default.
  int OnSelChange() {
    m_nTop = static_cast<int>(Send(LB_GETTOPINDEX, 0, 0));
    if (m_bMulti) {
      int count = GetCount();
      SizeFlags(count);
      // LB_GETSEL answers -1 on an error, so only a positive value counts as chosen.
      for (int i = 0; i < count; ++i) m_vSel[static_cast<size_t>(i)] = Send(LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
      m_nCurSel = GetCaret();
      m_nAnchor = GetAnchor();
      // A Ctrl+click can leave the caret on a row it has just let go. The first row still chosen
      // then becomes current: with rows 1 and 4 chosen, letting go of 4 makes row 1 the one
      // edited.
      if (m_lpCurrent && !(m_nCurSel >= 0 && m_nCurSel < count && m_vSel[static_cast<size_t>(m_nCurSel)])) {
        for (int i = 0; i < count; ++i) {
          if (!m_vSel[static_cast<size_t>(i)]) continue;
          m_nCurSel = m_nAnchor = i;
          Send(LB_SETCARETINDEX, static_cast<WPARAM>(i), 0);
          Send(LB_SETANCHORINDEX, static_cast<WPARAM>(i), 0);
          break;
        }
      }
    } else {
      m_nCurSel = GetCurSel();
    }
    if (m_nCurSel < 0 || IsEndLine(m_nCurSel) || m_nFirst + m_nCurSel >= RecordCount()) {
      if (m_lpCurrent) *m_lpCurrent = m_Default;
      Fill();
      return 0;
    }
    LoadCurrent();
    Fill();
    return 1;
  }

  // The reverse of LoadCurrent. The list is refilled because a row's text may depend on what was
  // changed.
  int StoreCurrent() {
    if (m_nCurSel < 0 || IsEndLine(m_nCurSel)) return 0;
    if (m_lpCurrent) {
      if (T* r = Record(m_nFirst + m_nCurSel)) *r = *m_lpCurrent;
    }
    Fill();
    RestoreSel();
    return 1;
  }

  void DataToCtrl() override {
    if (m_lpSource && m_lpWork) m_lpWork->Assign(*m_lpSource);
    if (m_lpCurrent) {
      // Cast to unsigned, -1 exceeds any count, so this catches both no current record and one
      // past the end of the new data.
      if (static_cast<unsigned>(GetCurIndex()) >= static_cast<unsigned>(RecordCount())) {
        // The last shown record's row: 10 records with 2 hidden give 7, and no shown records give
        // -1.
        int last = RecordCount() - 1 - m_nFirst;
        if (m_bMulti) {
          SelectOnly(last, 1);
        } else {
          Select(last, 1);
        }
      }
      LoadCurrent();
    }
    Fill();
  }

  void CtrlToData() override {
    if (m_lpSource && m_lpWork) m_lpSource->Assign(*m_lpWork);
  }

  // Copies chosen records in list order, whatever the order they were clicked in, and replaces the
  // earlier clipboard.
  int Copy() override {
    m_nLastOp = LIST_OP_COPY;
    if (!m_lpWork) return Beep();
    if (!m_bMulti) {
      int row = GetCurSel();
      if (row < 0 || IsEndLine(row) || !Record(m_nFirst + row)) return Beep();
      m_vClipboard.assign(1, *Record(m_nFirst + row));
      return 1;
    }
    V<T> copied;
    for (int row = 0; row < m_vSel.Size(); ++row) {
      if (!m_vSel[static_cast<size_t>(row)] || IsEndLine(row)) continue;
      if (T* r = Record(m_nFirst + row)) copied.push_back(*r);
    }
    // The end line alone copies nothing: refused, as a single selection refuses it, and
    // what was copied before stays to be pasted.
    if (copied.empty()) return Beep();
    m_vClipboard = std::move(copied);
    return 1;
  }

  // Copies first, so a refused copy deletes nothing. If the deletion is refused, the copied
  // records stay on the clipboard. The last-action code is set at the end because Copy and Delete
  // each write their own.
  int Cut() override {
    if (!Copy()) return 0;
    if (!Delete(-1, 0)) return 0;
    m_nLastOp = LIST_OP_CUT;
    return 1;
  }

  // Inserts before the current row; on the end line that means after the last record. Hidden
  // records do not count towards the maximum: with a maximum of 10 and 8 shown, three records are
  // refused. A full list refuses even an empty clipboard.
  int Paste() override {
    m_nLastOp = LIST_OP_PASTE;
    int row = GetCurSel();
    if (!m_lpWork || row < 0) return Beep();
    // The whole clipboard must fit: a paste never takes the list past its maximum.
    if (RecordCount() + m_vClipboard.Size() > m_nFirst + m_nMax || RecordCount() >= m_nFirst + m_nMax) return Beep();
    int at = m_nFirst + row;
    if (at > RecordCount()) at = RecordCount();
    m_lpWork->insert(m_lpWork->begin() + at, m_vClipboard.begin(), m_vClipboard.end());
    if (m_bMulti) {
      for (int i = 0; i < m_vClipboard.Size(); ++i) {
        // New flags go in at the same row, so the flags of later rows move along with their
        // records.
        m_vSel.insert(m_vSel.begin() + std::min<int>(row, m_vSel.Size()), 0);
        m_vSavedSel.insert(m_vSavedSel.begin() + std::min<int>(row, m_vSavedSel.Size()), 0);
      }
    }
    // The first record pasted is the one row chosen and the record the controls edit.
    if (!m_vClipboard.empty()) {
      ChooseOnly(at - m_nFirst);
      LoadCurrent();
    }
    return Done();
  }

  int Append() override {
    m_nLastOp = LIST_OP_APPEND;
    if (!m_lpWork || RecordCount() >= m_nFirst + m_nMax) return Beep();
    m_lpWork->push_back(T());
    // With 5 shown records and an end line RowCount is 6, so the new record is on row 6 - 1 - 1 =
    // 4.
    ChooseOnly(RowCount() - 1 - m_bEndLine);
    LoadCurrent();
    return Done();
  }

  // Inserts before the current row, or before the first shown record when no row is current.
  int Insert() override {
    m_nLastOp = LIST_OP_INSERT;
    int row = GetCurSel();
    if (row < 0) row = 0;
    if (!m_lpWork || RecordCount() >= m_nFirst + m_nMax) return Beep();
    int at = std::min(m_nFirst + row, RecordCount());
    m_lpWork->insert(m_lpWork->begin() + at, T());
    if (m_bMulti) {
      // Only the size matters for m_vSel, since ChooseOnly rewrites its flags.
      m_vSel.push_back(0);
      m_vSavedSel.push_back(0);
    }
    // The new record is the one row chosen and the record the controls edit.
    ChooseOnly(at - m_nFirst);
    LoadCurrent();
    return Done();
  }

  // Resets records in place; their number stays the same, so minimum and maximum play no part.
  int Clear() override {
    m_nLastOp = LIST_OP_CLEAR;
    if (!m_lpWork) return Beep();
    if (!m_bMulti) {
      int row = GetCurSel();
      if (row >= 0 && !IsEndLine(row)) {
        if (T* r = Record(m_nFirst + row)) {
          ListRecordDefault(*r);
          if (m_lpCurrent) *m_lpCurrent = *r;
        }
      }
      return Done();
    }
    for (int row = 0; row < m_vSel.Size(); ++row) {
      if (!m_vSel[static_cast<size_t>(row)] || IsEndLine(row)) continue;
      if (T* r = Record(m_nFirst + row)) ListRecordDefault(*r);
    }
    // The current record may be among those just reset, so the edited copy is read again.
    if (m_nCurSel >= 0 && !IsEndLine(m_nCurSel)) LoadCurrent();
    return Done();
  }

  // The row argument counts only in a single selection and onlyCurrent only in a multiple one. The
  // list never goes below its minimum of shown records. A single selection without a record to
  // delete returns 0 without a beep.
  int Delete(int row = -1, int onlyCurrent = 0) override {
    m_nLastOp = LIST_OP_DELETE;
    if (!m_lpWork) return Beep();
    if (!m_bMulti) {
      int cur = row == -1 ? GetCurSel() : row;
      if (cur < 0 || IsEndLine(cur) || m_nFirst + cur >= RecordCount()) return 0;
      if (m_nFirst + m_nMin >= RecordCount()) return Beep();
      m_lpWork->EraseAt(m_nFirst + cur);
      m_nCurSel = cur;
      // The next record normally moves up into the deleted row and becomes current. After the last
      // one the selection steps back: deleting row 4 of 5 leaves row 3.
      if (m_nFirst + m_nCurSel >= RecordCount()) {
        m_nCurSel--;
        Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurSel), 0);
        if (RecordCount() <= m_nFirst) {
          if (m_lpCurrent) ListRecordDefault(*m_lpCurrent);
          m_nCurSel = -1;
        } else {
          LoadCurrent();
        }
      } else {
        LoadCurrent();
      }
      return Done();
    }
    if (m_nFirst + m_nMin >= RecordCount()) return Beep();
    int erased = 0;
    // After an erase r stays, because the next record has moved into that row. The loop ends at
    // the minimum: of three chosen rows in a list of 5 with minimum 3, only the first two go.
    for (int r = 0; r < m_vSel.Size() && m_nFirst + m_nMin < RecordCount();) {
      bool take = onlyCurrent ? r == m_nCurSel : m_vSel[static_cast<size_t>(r)] != 0;
      if (!take || IsEndLine(r) || m_nFirst + r >= RecordCount()) {
        ++r;
        continue;
      }
      m_lpWork->EraseAt(m_nFirst + r);
      m_vSel.erase(m_vSel.begin() + r);
      if (r < m_vSavedSel.Size()) m_vSavedSel.erase(m_vSavedSel.begin() + r);
      // Keeps the current row on the same record when one above it goes.
      if (r < m_nCurSel) m_nCurSel--;
      ++erased;
      if (onlyCurrent) break;
    }
    if (!erased) return Beep();
    int records = RecordCount() - m_nFirst;
    if (records <= 0) {
      if (m_lpCurrent) ListRecordDefault(*m_lpCurrent);
      m_nCurSel = -1;
    } else if (IsEndLine(m_nCurSel)) {
      if (m_lpCurrent) ListRecordDefault(*m_lpCurrent);
    } else if (m_nCurSel >= records) {
      m_nCurSel = records - 1;
    }
    // Sets the flags anew, so one row at most is chosen after a deletion.
    ChooseOnly(m_nCurSel);
    if (m_nCurSel >= 0 && !IsEndLine(m_nCurSel)) LoadCurrent();
    return Done();
  }

  // n counts shown records; the hidden ones are added for the resize. A count outside the minimum
  // and maximum is refused.
  int SetCount(int n) {
    if (!m_lpWork || n < m_nMin || n > m_nMax) return Beep();
    m_lpWork->resize(static_cast<size_t>(m_nFirst + n));
    if (m_bMulti) {
      m_vSel.resize(static_cast<size_t>(RowCount()), 0);
      m_vSavedSel.resize(static_cast<size_t>(RowCount()), 0);
    }
    // A current row that no longer stands for a record, the end line included, moves to the first
    // row.
    if (m_nCurSel == -1 || m_nFirst + m_nCurSel >= RecordCount()) {
      m_nCurSel = 0;
      Send(LB_SETCURSEL, 0, 0);
      if (RecordCount() > m_nFirst) {
        if (m_lpCurrent) *m_lpCurrent = (*m_lpWork)[static_cast<size_t>(m_nFirst)];
      } else {
        if (m_lpCurrent) ListRecordDefault(*m_lpCurrent);
        m_nCurSel = -1;
      }
    } else {
      LoadCurrent();
    }
    ChooseOnly(m_nCurSel);
    return Done();
  }

  // Opens the edit dialog of the current record through the editor's dialog runner,
  // hiding (mode 1) or disabling (mode 2) the other windows meanwhile: its end code, 0
  // when nothing opened. The list is refilled when the dialog was not cancelled.
  int EditCurrent(WORD dialogId, sEditContext* context, cWndList* windows, int hideMode, int passSelf, void* handedOn) {
    m_nLastOp = LIST_OP_EDIT;
    return OpenRecordDlg(dialogId, context, windows, hideMode, passSelf, handedOn);
  }
  // An object given in handedOn takes precedence over the list itself; passSelf is then only
  // passed along as the flag.
  int OpenRecordDlg(WORD dialogId, const sEditContext* context, cWndList* windows, int hideMode, int passSelf,
                    void* handedOn) {
    sListDialogRequest request;
    request.lpContext = context;
    if (handedOn) {
      request.lpHandedOn = handedOn;
      request.bHandedOn = passSelf;
    } else if (passSelf) {
      request.lpHandedOn = this;
      request.bHandedOn = passSelf;
    }
    return Open(dialogId, windows, hideMode, request);
  }
  int EditCurrentItem(WORD dialogId, cWndList* windows, int hideMode, int passSelf) {
    m_nLastOp = LIST_OP_EDIT;
    return OpenItemDlg(dialogId, windows, hideMode, passSelf);
  }
  // Sends no edit context and leaves the last-action code alone; EditCurrentItem sets the code.
  int OpenItemDlg(WORD dialogId, cWndList* windows, int hideMode, int passSelf) {
    sListDialogRequest request;
    if (passSelf) {
      request.lpHandedOn = this;
      request.bHandedOn = 1;
    }
    return Open(dialogId, windows, hideMode, request);
  }
  // Inserts a default record and opens its dialog; a cancelled dialog takes the record
  // out again (0), a confirmed one moves the selection past it (1).
  int InsertAndEditItem(WORD dialogId, cWndList* windows, int hideMode, int passSelf) {
    if (!Insert()) return 1;
    m_nLastOp = LIST_OP_INSERT;
    if (OpenItemDlg(dialogId, windows, hideMode, passSelf) == 0) {
      // The row serves a single selection and the 1 a multiple one, so in both only the new record
      // goes.
      Delete(m_nCurSel, 1);
      // Delete has overwritten the code.
      m_nLastOp = LIST_OP_INSERT;
      return 0;
    }
    SelectNext(1);
    return 1;
  }

 private:
  // The pointer holds only until the working vector changes its size.
  T* Record(int i) {
    if (!m_lpWork || i < 0 || i >= m_lpWork->Size()) return nullptr;
    return &(*m_lpWork)[static_cast<size_t>(i)];
  }
  int Beep() {
    Refused();
    return 0;
  }
  // Fill comes first, as RestoreSel checks the selection against the rows now in the list box.
  int Done() {
    Fill();
    RestoreSel();
    return 1;
  }
  int Open(WORD dialogId, cWndList* windows, int hideMode, sListDialogRequest& request) {
    // These checks come before any window is hidden or disabled, so an early return leaves none in
    // that state.
    if (GetCurIndex() == -1) return 0;
    iListDialogRunner* runner = GetListDialogRunner();
    if (!runner) return 0;
    if (windows && hideMode == 1) windows->ShowAll(0);
    if (windows && hideMode == 2) windows->EnableAll(0);
    request.nDialogId = dialogId;
    request.lpParent = m_lpOwner;
    request.lpWndList = windows;
    int result = runner->RunListDialog(request);
    // A dialog that could not be made then counts as cancelled, and the list is not refilled.
    if (result < 0) result = 0;  // no dialog could be made
    if (result != 0) {
      Fill();
      RestoreSel();
    }
    if (windows && hideMode == 1) windows->ShowAll(1);
    if (windows && hideMode == 2) windows->EnableAll(1);
    return result;
  }
};

// A list editor with its binding, as pages hold them.
template <class T>
struct cCtrlListItem : cCtrlList<T> {
  // Attach copies its values, so later changes here take effect only at the next Attach.
  LISTBIND<T> bind;
};

// The record list row of a page: a list of records with its "挿入", "編集" and "削除"
// buttons, its keys and popup menu, and what the page redraws after them. A row whose
// records have a dialog of their own ("条件", "キー条件", "コマンド", a background layer)
// inserts and edits through it: an inserted record whose dialog is cancelled is taken out
// again, after OK the selection moves past it. A row without one (the flows) inserts a
// default record, which the page's other controls edit as the list's current record.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

#include "controls/list.h"
#include "editor/pages/input_dlgs.h"
#include "editor/pages/page_base.h"
#include "editor/pages/page_engine.h"

// The row's controls: the list and its buttons (0 where the row has none), and the insert
// key and popup item that the row runs itself (through the record's dialog) where the
// list editor does not insert.
struct sRecordListIds {
  WORD nList, nInsert, nEdit, nDelete;
  WORD nInsertKey, nInsertItem;
};

template <class T>
struct sRecordListRow {
  sRecordListIds ids{};
  WORD nDialog = 0;      // the record's dialog; 0: the page's own controls edit the record
  int nContextWord = 0;  // word 0 of the edit context the dialog gets
  // An insert needs a chosen row (the end line counts).
  bool bInsertOnRow = false;
  // Whether the clipboard may be pasted, asked while the list has the focus (a refusal is
  // the page's to tell); null: always.
  std::function<bool(const V<T>& clipboard)> mayPaste;
  // Each record a paste put into the list, checked (records pasted from another stage may
  // refer to entries this one lacks); null: none.
  std::function<void(T& record)> pasted;
  // After the list's selection moved, and after any other command of the row (one that
  // may have changed the records): what the page shows of them. Null: nothing.
  std::function<void()> selected;
  std::function<void()> edited;
  // The page's other controls edit the list's current record (a row bound with its page
  // base): after every command of the row they show the record then current as another
  // record (cPageEngine::AnotherRecord, then the rules), and after a change of one of them
  // their values go into the record, which goes back into the list at its row, so that
  // its line shows the change at once.
  bool bEditsCurrent = false;
  // The row's buttons that append a default record, reset the chosen records to their
  // defaults, and set the number of records shown (asked for beside the button, from 1
  // to the list's maximum); 0 where the row has none.
  WORD nAppend = 0, nClear = 0, nCount = 0;
};

// Opens the dialog on the list's current record, over the list and centred on it, with
// the record's edit context (whether it was just inserted, and the word): the dialog's end
// code, 0 without a current record or a dialog.
template <class T>
int OpenListRecord(cCtrlList<T>& list, WORD dialog, int isNew, int word, cWndList* windows) {
  const int index = list.GetCurIndex();
  if (!list.m_lpWork || index < 0 || index >= list.m_lpWork->Size()) return 0;
  sEditContext context;
  context.lpRecord = &(*list.m_lpWork)[static_cast<size_t>(index)];
  context.bInserted = isNew;
  context.nWord[0] = word;
  return list.EditCurrent(dialog, &context, windows, 0, 1, nullptr);
}

// Inserts a record before the current row and opens the dialog on it: a cancelled dialog
// takes the record out again (0); after OK the selection moves past it (1). At the list's
// maximum the list refuses with a beep and nothing opens (1).
template <class T>
int InsertListRecord(cCtrlList<T>& list, WORD dialog, int word, cWndList* windows) {
  if (!list.Insert()) return 1;
  const int kept = OpenListRecord(list, dialog, 1, word, windows) > 0 ? 1 : 0;
  if (kept) {
    list.SelectNext(1);
  } else {
    list.Delete(list.m_nCurSel, 1);
  }
  list.m_nLastOp = LIST_OP_INSERT;
  return kept;
}

template <class T>
class cRecordListRow {
 public:
  // The list and its buttons become rows of the page, in this order.
  void Bind(cPageEngine& rows, cDlg& page, cCtrlListItem<T>& list, sRecordListRow<T> row) {
    m_lpPage = &page;
    m_lpList = &list;
    m_Row = std::move(row);
    rows.Custom(m_Row.ids.nList, list, [&list](cDlg* owner) { list.Attach(owner, &list.bind); });
    for (WORD id : {m_Row.ids.nInsert, m_Row.ids.nEdit, m_Row.ids.nDelete, m_Row.nAppend, m_Row.nClear}) {
      if (id) rows.Button(id);
    }
    if (m_Row.nCount) m_lpCountButton = &rows.Button(m_Row.nCount);
  }
  // The same on the page base's rows: a row whose page's controls edit its current record.
  void Bind(cPageBase& page, cCtrlListItem<T>& list, sRecordListRow<T> row) {
    Bind(page.m_Rows, page, list, std::move(row));
    m_lpBase = &page;
    if (m_Row.bEditsCurrent) page.m_StoreEdits = [this] { return StoreCurrent(); };
  }

  // The page's controls show the list's current record as another record: its own
  // ranges first, then its values, then the rules, none of it a change of the person's.
  void ShowCurrent() {
    if (!m_lpBase || !m_lpBase->m_hWnd || !m_lpList) return;
    m_lpBase->m_Rows.AnotherRecord();
    ShowListCurrent(*m_lpBase, *m_lpList, m_lpBase->m_bShowing);
    m_lpBase->m_bShowing = 1;
    m_lpBase->UpdateCtrlState();
    m_lpBase->m_bShowing = 0;
  }
  // The page's controls into the current record, and it into the list at its row: true
  // when that changed the list's records.
  bool StoreCurrent() {
    if (!m_lpBase || !m_lpBase->m_hWnd || !m_lpList || !m_lpList->m_lpWork) return false;
    const V<T> before = *m_lpList->m_lpWork;
    StoreListCurrent(*m_lpBase, *m_lpList, m_lpBase->m_bShowing);
    return !(*m_lpList->m_lpWork == before);
  }

  // A command of the page: the list's notices, the buttons, the insert key and item, and
  // the list editor's keys and popup items (while the list has the focus). True when it
  // was the row's.
  bool Command(WPARAM wParam) {
    if (!m_lpList) return false;
    cCtrlList<T>& list = *m_lpList;
    const sRecordListIds& ids = m_Row.ids;
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    // A control the row has (an id of 0 is none).
    const auto is = [id](WORD want) { return want != 0 && id == want; };
    const bool click = code == BN_CLICKED;
    if (is(ids.nList)) {
      if (code == LBN_SELCHANGE) {
        list.OnSelChange();
        if (m_Row.bEditsCurrent) ShowCurrent();
        if (m_Row.selected) m_Row.selected();
        return true;
      }
      if (code != LBN_DBLCLK || !m_Row.nDialog) return true;
      Edit(0);
    } else if ((click && is(ids.nInsert)) || is(ids.nInsertKey) || is(ids.nInsertItem)) {
      Insert();
    } else if (click && is(ids.nEdit)) {
      Edit(0);
    } else if (click && is(ids.nDelete)) {
      list.Delete(-1, 0);
    } else if (click && is(m_Row.nAppend)) {
      list.Append();
    } else if (click && is(m_Row.nClear)) {
      list.Clear();
    } else if (click && is(m_Row.nCount)) {
      SetCount();
    } else if (!ListCommand(wParam)) {
      return false;
    }
    if (m_Row.bEditsCurrent) ShowCurrent();
    if (m_Row.edited) m_Row.edited();
    return true;
  }
  // The same, and then changed tells whether the records changed: a cancelled dialog, a
  // refused paste or a moved selection leaves them as they were.
  bool Command(WPARAM wParam, bool* changed) {
    const V<T> before = m_lpList && m_lpList->m_lpWork ? *m_lpList->m_lpWork : V<T>();
    if (!Command(wParam)) return false;
    *changed = m_lpList->m_lpWork && !(*m_lpList->m_lpWork == before);
    return true;
  }

 private:
  cWndList* Windows() const { return m_lpPage ? m_lpPage->m_lpWndList : nullptr; }

  void SetCount() {
    cCtrlList<T>& list = *m_lpList;
    int count = list.RecordCount() - list.m_nFirst;
    if (InputValueCtl(m_lpPage, Windows(), &count, 1, list.m_nMax, "データ数", m_lpCountButton, 0) == IDOK) {
      list.SetCount(count);
    }
  }

  void Edit(int isNew) { OpenListRecord(*m_lpList, m_Row.nDialog, isNew, m_Row.nContextWord, Windows()); }

  void Insert() {
    cCtrlList<T>& list = *m_lpList;
    if (m_Row.bInsertOnRow && list.GetCurSel() < 0) return;
    if (!m_Row.nDialog) {
      list.Insert();
      return;
    }
    InsertListRecord(list, m_Row.nDialog, m_Row.nContextWord, Windows());
  }

  // The list editor's key or popup item; the records a paste put into the list (the rows
  // from the one pasted at) are checked one by one.
  bool ListCommand(WPARAM wParam) {
    cCtrlList<T>& list = *m_lpList;
    const WORD id = LOWORD(wParam);
    const bool paste = id != 0 && (id == list.m_nAccelId[LIST_PASTE] || id == list.m_nMenuId[LIST_PASTE]);
    if (paste && m_Row.mayPaste && GetFocus() == list.m_hWnd && !m_Row.mayPaste(list.m_vClipboard)) return true;
    const int row = list.GetCurSel();
    const int before = list.RecordCount();
    if (!list.OnAccelCommand(wParam) && !list.OnMenuCommand(wParam)) return false;
    if (!m_Row.pasted) return true;
    const int added = list.m_nLastOp == LIST_OP_PASTE ? list.RecordCount() - before : 0;
    for (int i = 0; i < added && row >= 0; ++i) {
      const int at = list.m_nFirst + row + i;
      if (at >= list.RecordCount()) break;
      m_Row.pasted((*list.m_lpWork)[static_cast<size_t>(at)]);
    }
    if (added > 0) {
      list.LoadCurrent();
      list.Fill();
    }
    return true;
  }

  cDlg* m_lpPage = nullptr;
  cPageBase* m_lpBase = nullptr;
  cCtrlList<T>* m_lpList = nullptr;
  cCtrl* m_lpCountButton = nullptr;
  sRecordListRow<T> m_Row;
};

// The popup menu of a record list of a page, on the release of a right click over the
// list while the page is the sheet's current page and the sheet is active: the row under
// the pointer is selected first (a page run as a dialog: while it is active), and selected
// (when given) runs before the menu opens.
void ShowPageListPopup(cDlg& page, cCtrlListBase& list, const std::function<void()>& selected = nullptr);
// The window under the pointer asks its parents first (WM_SETCURSOR), also for the release
// of a right click: over one of the page's lists (tried in the order given), that list's
// popup menu. Nothing before the page is initialised.
void PopupOverList(cDlg& page, std::initializer_list<cCtrlListBase*> lists, UINT message, WPARAM wParam, LPARAM lParam,
                   const std::function<void()>& selected = nullptr);

// A list whose current record the page's other controls edit: they show it (what that
// sends back is no change of the person's: showing is set meanwhile), and they store
// their values into it, which goes back into the list at its row.
void ShowListCurrent(cDlg& page, const cCtrlListBase& list, int& showing);
template <class T>
void StoreListCurrent(cDlg& page, cCtrlList<T>& list, int& showing) {
  for (cCtrl* ctrl : page.m_Ctrls) {
    if (ctrl != &list) ctrl->CtrlToData();
  }
  showing = 1;
  list.StoreCurrent();
  showing = 0;
}

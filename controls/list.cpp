/*
 * Keeps a list box and a vector of records in step, for the part that works on any record type.
 * The current row, the anchor and the per-row flags live in members, because a refill wipes the
 * list box's own state; RestoreSel sends them back afterwards. Rows count from the first shown
 * record, so row r stands for record m_nFirst + r. AttachBase has to run before anything that
 * talks to the window. A key press goes out as a command id to the owner, and RunCommand turns
 * such an id into one of the virtual commands of the typed class.
 */
#include "controls/list.h"

#include "platform/ui/menu.h"
#include "resources/controls_ids.h"
#include "runtime/base/helpers.h"

namespace {

// The window property that leads from a list box handle back to its object; WndProc has no other
// way to find it.
const char kListProp[] = "CTRL_LIST_CLASS";

// Position i in both arrays means the same command as value i of the LIST_ enum, so the order of
// the columns below must follow that enum.
struct sListIds {
  int nMode, nType;
  WORD accel[LIST_COMMANDS];
  WORD menu[LIST_COMMANDS];
};

// The command ids of each form and list type (cut, copy, paste, append, insert, clear,
// delete; 0 = not offered).
const sListIds kListIds[] = {
    {0,
     1,
     {IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY, IDM_LIST1_PASTE_KEY, IDM_LIST1_APPEND_KEY, 0, IDM_LIST1_CLEAR_KEY, 0},
     {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, 0, 0, IDM_LIST1_CLEAR, 0}},
    {0,
     2,
     {IDM_LIST2_CUT_KEY, IDM_LIST2_COPY_KEY, IDM_LIST2_PASTE_KEY, IDM_LIST2_APPEND_KEY, 0, IDM_LIST2_CLEAR_KEY, 0},
     {IDM_LIST2_CUT, IDM_LIST2_COPY, IDM_LIST2_PASTE, 0, 0, IDM_LIST2_CLEAR, 0}},
    {0,
     3,
     {IDM_LIST3_CUT_KEY, IDM_LIST3_COPY_KEY, IDM_LIST3_PASTE_KEY, IDM_LIST3_APPEND_KEY, 0, IDM_LIST3_CLEAR_KEY, 0},
     {IDM_LIST3_CUT, IDM_LIST3_COPY, IDM_LIST3_PASTE, 0, 0, IDM_LIST3_CLEAR, 0}},
    {0,
     4,
     {IDM_LIST4_CUT_KEY, IDM_LIST4_COPY_KEY, IDM_LIST4_PASTE_KEY, IDM_LIST4_APPEND_KEY, 0, IDM_LIST4_CLEAR_KEY, 0},
     {IDM_LIST4_CUT, IDM_LIST4_COPY, IDM_LIST4_PASTE, 0, 0, IDM_LIST4_CLEAR, 0}},
    {1,
     1,
     {IDM_LIST1_CUT_KEY, IDM_LIST1_COPY_KEY, IDM_LIST1_PASTE_KEY, 0, IDM_LIST1_INSERT_KEY, 0, IDM_LIST1_DELETE_KEY},
     {IDM_LIST1_CUT, IDM_LIST1_COPY, IDM_LIST1_PASTE, 0, IDM_LIST1_INSERT, 0, IDM_LIST1_DELETE}},
    {1,
     2,
     {IDM_LIST2_CUT_KEY, IDM_LIST2_COPY_KEY, IDM_LIST2_PASTE_KEY, 0, IDM_LIST2_INSERT_KEY, 0, IDM_LIST2_DELETE_KEY},
     {IDM_LIST2_CUT, IDM_LIST2_COPY, IDM_LIST2_PASTE, 0, IDM_LIST2_INSERT, 0, IDM_LIST2_DELETE}},
    {1,
     3,
     {IDM_LIST3_CUT_KEY, IDM_LIST3_COPY_KEY, IDM_LIST3_PASTE_KEY, 0, IDM_LIST3_INSERT_KEY, 0, IDM_LIST3_DELETE_KEY},
     {IDM_LIST3_CUT, IDM_LIST3_COPY, IDM_LIST3_PASTE, 0, IDM_LIST3_INSERT, 0, IDM_LIST3_DELETE}},
    {1,
     4,
     {IDM_LIST4_CUT_KEY, IDM_LIST4_COPY_KEY, IDM_LIST4_PASTE_KEY, 0, IDM_LIST4_INSERT_KEY, 0, IDM_LIST4_DELETE_KEY},
     {IDM_LIST4_CUT, IDM_LIST4_COPY, IDM_LIST4_PASTE, 0, IDM_LIST4_INSERT, 0, IDM_LIST4_DELETE}},
};

// Gives null for a pair outside the table. SetAccel and SetPopupMenu test for that; the
// constructor does not, and so relies on the (1, 1) entry staying in the table.
const sListIds* FindIds(int mode, int type) {
  for (const sListIds& ids : kListIds) {
    if (ids.nMode == mode && ids.nType == type) return &ids;
  }
  return nullptr;
}

// Array parameters are plain pointers here, so both sides must really hold LIST_COMMANDS ids.
void CopyIds(WORD to[LIST_COMMANDS], const WORD from[LIST_COMMANDS]) {
  for (int i = 0; i < LIST_COMMANDS; ++i) to[i] = from[i];
}

}  // namespace

cCtrlListBase::cCtrlListBase() {
  m_nKind = CTRL_LIST;
  m_strEndLine = cStr(std::string(64, '-'));
  // The editable form's ids: one key never stands for two commands (Ctrl+I for append
  // and insert, Delete for clear and delete) on a list whose page sets no ids.
  CopyIds(m_nAccelId, FindIds(1, 1)->accel);
  CopyIds(m_nMenuId, FindIds(1, 1)->menu);
}

// The property test matters: WM_DESTROY has already undone the subclass and removed the property,
// and then nothing is restored a second time.
cCtrlListBase::~cCtrlListBase() {
  // A list box that outlives its list editor gets its own procedure back.
  if (m_lpPrevProc && m_hWnd && IsWindow(m_hWnd) && GetPropA(m_hWnd, kListProp) == this) {
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_lpPrevProc));
    RemovePropA(m_hWnd, kListProp);
  }
  // Destroying the loaded menu also destroys its submenus, so m_hPopup needs no call of its own.
  if (m_hPopupBar) DestroyMenu(m_hPopupBar);
}

void cCtrlListBase::AttachBase(cDlg* owner, WORD id) {
  cCtrl::Attach(owner, id);
  m_nKind = CTRL_LIST;
  if (!m_hWnd) return;
  LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  // Rows are matched to records by position, an order that sorting by text would break.
  SetWindowLongA(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(LBS_SORT));
  // Subclassed once: a second attach keeps the first subclass.
  if (!m_lpPrevProc) {
    // The property is set before the procedure is swapped, because WndProc treats a window without
    // it as none of its own and skips the list box's procedure.
    SetPropA(m_hWnd, kListProp, reinterpret_cast<HANDLE>(this));
    m_lpPrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&cCtrlListBase::WndProc)));
  }
}

LRESULT cCtrlListBase::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<cCtrlListBase*>(GetPropA(hwnd, kListProp));
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  WNDPROC previous = self->m_lpPrevProc;
  // The subclass is undone while the window still exists; the message then still reaches the list
  // box through the copy in previous.
  if (message == WM_DESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropA(hwnd, kListProp);
  } else if (message == WM_VSCROLL) {
    // Remembers the scroll position for the next refill. It is read before the list box handles
    // this message, so it is the top row from before this step.
    self->m_nTop = static_cast<int>(SendMessageA(hwnd, LB_GETTOPINDEX, 0, 0));
  }
  return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

// Keeps existing flags, gives new rows 0 and cuts the tail. Both vectors get the same size because
// RestoreSel falls back on the saved flags only when the sizes agree. RowCount can be negative
// when the vector holds fewer records than are hidden, hence the clamp before the cast to size_t.
void cCtrlListBase::SizeFlags(int n) {
  if (n < 0) n = 0;
  m_vSel.resize(static_cast<size_t>(n), 0);
  m_vSavedSel.resize(static_cast<size_t>(n), 0);
}

// Changes members only; the list box follows at the next RestoreSel. It sizes the flags by the
// present record count, so call it after the vector has changed. Row -1 leaves no flag set.
void cCtrlListBase::ChooseOnly(int row) {
  m_nCurSel = row;
  if (!m_bMulti) return;
  SizeFlags(RowCount());
  for (int& flag : m_vSel) flag = 0;
  if (row >= 0 && row < m_vSel.Size()) m_vSel[static_cast<size_t>(row)] = 1;
  m_nAnchor = row;
}

void cCtrlListBase::Refused() {
  ++s_nBeeps;
  MessageBeep(MB_OK);
}

// In a multiple selection the caret row counts only if its flag is set: with rows 0 and 3 chosen
// and the caret on row 5 the result is -1.
int cCtrlListBase::GetCurSel() {
  if (GetCount() <= 0) return -1;
  if (!m_bMulti) return static_cast<int>(Send(LB_GETCURSEL, 0, 0));
  int caret = GetCaret();
  if (caret >= 0 && caret < m_vSel.Size() && m_vSel[static_cast<size_t>(caret)]) return caret;
  return -1;
}

// With two hidden records, row 3 gives record 5.
int cCtrlListBase::GetCurIndex() {
  int row = GetCurSel();
  if (row < 0 || IsEndLine(row)) return -1;
  return m_nFirst + row;
}

// Row -1 becomes row 0 where a selection is required, and a row past the end becomes -1. In a
// multiple selection the row is added to those already chosen; SelectOnly is the one that lets
// them go first.
void cCtrlListBase::Select(int row, int load) {
  m_nCurSel = row;
  if (row == -1 && !m_bSelOptional) m_nCurSel = 0;
  if (m_nCurSel >= RowCount()) m_nCurSel = -1;
  if (load) LoadCurrent();
  if (!m_bMulti) {
    Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurSel), 0);
    return;
  }
  // As an unsigned number -1 is larger than any size, so one test covers both no row and a row
  // without a flag.
  if (static_cast<unsigned>(m_nCurSel) < m_vSel.size()) {
    m_vSel[static_cast<size_t>(m_nCurSel)] = 1;
  } else {
    m_nCurSel = m_vSel.Size() - 1;
  }
  Send(LB_SETSEL, TRUE, m_nCurSel);
  Send(LB_SETCARETINDEX, static_cast<WPARAM>(m_nCurSel), 0);
  m_nAnchor = m_nCurSel;
  Send(LB_SETANCHORINDEX, static_cast<WPARAM>(m_nCurSel), 0);
}

void cCtrlListBase::SelectOnly(int row, int load) {
  if (m_bMulti) {
    m_nCurSel = m_nAnchor = -1;
    Send(LB_SETCARETINDEX, static_cast<WPARAM>(-1), 0);
    Send(LB_SETANCHORINDEX, static_cast<WPARAM>(-1), 0);
    for (size_t i = 0; i < m_vSel.size(); ++i) {
      m_vSel[i] = 0;
      Send(LB_SETSEL, FALSE, static_cast<LPARAM>(i));
    }
  }
  Select(row, load);
}

// In a single selection, stepping on from the last row leaves nothing selected: with three rows
// and row 2 current, next is 3 and Select makes it -1.
void cCtrlListBase::SelectNext(int load) {
  int next = m_nCurSel + 1;
  if (m_bMulti) {
    for (int& flag : m_vSel) flag = 0;
    if (next >= 0 && next < m_vSel.Size()) m_vSel[static_cast<size_t>(next)] = 1;
  }
  Select(next, load);
}

// Counts from the members, not the list box; a chosen end line counts as a row too.
int cCtrlListBase::CountSelected() const {
  if (!m_bMulti) return m_nCurSel >= 0 ? 1 : 0;
  int n = 0;
  for (int flag : m_vSel) n += flag ? 1 : 0;
  return n;
}

int cCtrlListBase::SelectAtPoint(const POINT* screenPoint) {
  if (!m_hWnd || !screenPoint) return 0;
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  // The right and bottom edges of a window rectangle lie just outside it, hence >= there.
  if (screenPoint->x < r.left || screenPoint->x >= r.right || screenPoint->y < r.top || screenPoint->y >= r.bottom) {
    return 0;
  }
  // Rows counted from the client area with the list box's own row height, whatever
  // its border and font.
  POINT p = *screenPoint;
  ScreenToClient(m_hWnd, &p);
  int height = static_cast<int>(Send(LB_GETITEMHEIGHT, 0, 0));
  if (p.y < 0 || height <= 0) return 0;
  m_nTop = static_cast<int>(Send(LB_GETTOPINDEX, 0, 0));
  // With rows 16 pixels high, row 5 at the top and y = 40, this is 40 / 16 + 5 = row 7.
  int row = p.y / height + m_nTop;
  int count = GetCount();
  // The blank area below the last row hits nothing.
  if (row < 0 || row >= count) return 0;
  if (m_bMulti) {
    Send(LB_SETANCHORINDEX, static_cast<WPARAM>(row), 0);
    Send(LB_SETCARETINDEX, static_cast<WPARAM>(row), 0);
    m_nAnchor = row;
    SizeFlags(count);
    // A point on a row already chosen keeps the whole selection, so a menu command can act on the
    // group; on another row, that row alone becomes chosen.
    if (m_vSel[static_cast<size_t>(row)]) {
      Send(LB_SETSEL, TRUE, row);
    } else {
      for (int i = 0; i < count; ++i) {
        m_vSel[static_cast<size_t>(i)] = i == row ? 1 : 0;
        Send(LB_SETSEL, static_cast<WPARAM>(m_vSel[static_cast<size_t>(i)]), i);
      }
    }
  } else {
    Send(LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
  m_nCurSel = row;
  // RunCommand ignores ids while the list lacks the focus, so a command picked after this needs it
  // here.
  SetFocus(m_hWnd);
  LoadCurrent();
  return 1;
}

// Sends the remembered selection and scroll position to a refilled list box, so Fill has to come
// first. Where a selection is required it first makes sure that some row is chosen, if there is
// one.
void cCtrlListBase::RestoreSel() {
  if (!m_hWnd) return;
  int count = GetCount();
  if (m_bMulti) {
    if (!m_bSelOptional) {
      auto anySet = [this] {
        for (int flag : m_vSel) {
          if (flag) return true;
        }
        return false;
      };
      if (m_vSel.Size() > count) {
        m_vSel.resize(static_cast<size_t>(count));
        m_vSavedSel.resize(static_cast<size_t>(count));
        if (!anySet() && count > 0) {
          m_vSel[0] = 1;
          m_nCurSel = 0;
        }
      }
      if (!anySet()) {
        // With no flag left, the selection of the last call comes back, but only if the number of
        // rows is unchanged; otherwise row 0 is taken.
        if (m_vSel.size() == m_vSavedSel.size()) {
          m_vSel = m_vSavedSel;
          m_nCurSel = m_nSavedSel;
          if (!anySet() && !m_vSel.empty()) m_vSel[0] = 1;
        } else {
          if (m_vSel.empty()) m_vSel.push_back(0);
          m_vSel[0] = 1;
          m_nCurSel = 0;
        }
        m_nAnchor = m_nCurSel;
      }
    }
    // A refill that shortened the list can leave the anchor past its rows: a Shift+click
    // then extends from the current row, as the list shows it.
    if (m_nAnchor >= count) m_nAnchor = m_nCurSel < count ? m_nCurSel : -1;
    for (int i = 0; i < m_vSel.Size(); ++i) Send(LB_SETSEL, static_cast<WPARAM>(m_vSel[static_cast<size_t>(i)]), i);
    Send(LB_SETANCHORINDEX, static_cast<WPARAM>(m_nAnchor), 0);
    Send(LB_SETCARETINDEX, static_cast<WPARAM>(m_nCurSel), 0);
    // Sent after the caret, since moving the caret can scroll the list.
    Send(LB_SETTOPINDEX, static_cast<WPARAM>(m_nTop), 0);
    m_vSavedSel = m_vSel;
  } else {
    if (!m_bSelOptional) {
      // No current row falls back on the saved one, or on row 0 if none was saved.
      if (m_nCurSel == -1) m_nCurSel = m_nSavedSel == -1 ? 0 : m_nSavedSel;
      if (m_nCurSel >= count) m_nCurSel = 0;
    }
    Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurSel), 0);
    Send(LB_SETTOPINDEX, static_cast<WPARAM>(m_nTop), 0);
  }
  m_nSavedSel = m_nCurSel;
  // Drawing is switched on last, once selection and scroll position are in place.
  Send(WM_SETREDRAW, TRUE, 0);
}

void cCtrlListBase::OnEndEdit() { Send(LB_SETCURSEL, static_cast<WPARAM>(m_nCurSel), 0); }

void cCtrlListBase::OnKeyDown(WPARAM key, LPARAM, int ctrlHeld) {
  struct sKey {
    WPARAM vk;
    bool ctrl;
  };
  static const sKey kKeys[LIST_COMMANDS] = {{'X', true}, {'C', true},        {'V', true},       {'I', true},
                                            {'I', true}, {VK_DELETE, false}, {VK_DELETE, false}};
  for (int i = 0; i < LIST_COMMANDS; ++i) {
    if (!m_nAccelId[i] || kKeys[i].vk != key || (kKeys[i].ctrl && !ctrlHeld)) continue;
    SendMessageA(m_hOwner, WM_COMMAND, m_nAccelId[i], 0);
    break;  // one key sends one command, even where two ids share it
  }
}

// The lookup comes first, so an unknown pair changes neither the accelerators nor the ids.
int cCtrlListBase::SetAccel(WORD accelId, int mode, int type) {
  const sListIds* ids = FindIds(mode, type);
  if (!ids) {
    ECErrorBoxf("アクセラレータのIDが用意されていません！");
    return 0;
  }
  if (m_lpOwner)
    m_lpOwner->m_Accels.emplace_back(LoadAcceleratorsA(m_lpOwner->m_hInstance, MAKEINTRESOURCEA(accelId)), m_hWnd);
  CopyIds(m_nAccelId, ids->accel);
  return 1;
}

int cCtrlListBase::SetPopupMenu(WORD menuId, int mode, int type) {
  const sListIds* ids = FindIds(mode, type);
  if (!ids) {
    ECErrorBoxf("ポップアップメニューのIDが用意されていません！");
    return 0;
  }
  SetPopupMenuCustom(menuId, ids->menu);
  return 1;
}

// Both halves are tried even if the first fails, so an unknown pair reports two errors.
int cCtrlListBase::SetAccelMenu(WORD accelId, WORD menuId, int mode, int type) {
  int a = SetAccel(accelId, mode, type);
  int m = SetPopupMenu(menuId, mode, type);
  return a && m ? 1 : 0;
}

// The accelerator entry takes m_hWnd as it is at the call, so attach the list first.
void cCtrlListBase::SetAccelCustom(WORD accelId, const WORD ids[LIST_COMMANDS]) {
  if (m_lpOwner)
    m_lpOwner->m_Accels.emplace_back(LoadAcceleratorsA(m_lpOwner->m_hInstance, MAKEINTRESOURCEA(accelId)), m_hWnd);
  CopyIds(m_nAccelId, ids);
}

// m_hPopup points into the loaded menu, so the two are always replaced together. If loading fails
// both are null, yet the ids are still taken over.
void cCtrlListBase::SetPopupMenuCustom(WORD menuId, const WORD ids[LIST_COMMANDS]) {
  if (m_hPopupBar) DestroyMenu(m_hPopupBar);
  m_hPopupBar = LoadMenuA(m_lpOwner ? m_lpOwner->m_hInstance : nullptr, MAKEINTRESOURCEA(menuId));
  m_hPopup = m_hPopupBar ? GetSubMenu(m_hPopupBar, 0) : nullptr;
  CopyIds(m_nMenuId, ids);
}

int cCtrlListBase::RunCommand(const WORD ids[LIST_COMMANDS], WPARAM wParam) {
  WORD id = LOWORD(wParam);
  // Commands that are not offered hold id 0, so an incoming 0 would match the first of them.
  if (!m_hWnd || GetFocus() != m_hWnd || id == 0) return 0;
  for (int i = 0; i < LIST_COMMANDS; ++i) {
    if (ids[i] != id) continue;
    switch (i) {
      case LIST_CUT:
        return Cut();
      case LIST_COPY:
        return Copy();
      case LIST_PASTE:
        return Paste();
      case LIST_APPEND:
        return Append();
      case LIST_INSERT:
        return Insert();
      case LIST_CLEAR:
        return Clear();
      default:
        return Delete(-1, 0);
    }
  }
  return 0;
}

int cCtrlListBase::OnAccelCommand(WPARAM wParam) { return RunCommand(m_nAccelId, wParam); }
int cCtrlListBase::OnMenuCommand(WPARAM wParam) { return RunCommand(m_nMenuId, wParam); }

// The page frame of the database window: every page edits one category of the project
// database (a record list of cDatabase) in a working copy, which reaches the database only
// when the sheet applies. The page shows the records in its record list, with "新規",
// "クリア" and "データ数" below it; the list's current record is the one its other controls
// edit ("名称" and the page's own fields), and every edit goes back into the list at once.
#pragma once

#include "data/database/database.h"
#include "data/global/globals.h"
#include "editor/pages/browse_row.h"
#include "editor/pages/page_base.h"
#include "editor/pages/record_list_row.h"
#include "editor/pages/run_dialog.h"
#include "editor/services/dialog_registry.h"
#include "resources/controls_ids.h"
#include "resources/editor_database_ids.h"

// The ten pages in the order of the sheet's tabs.
enum eDbPage : int {
  DBPAGE_ANIME_SET,
  DBPAGE_ANIME,
  DBPAGE_CHARA_BMP,
  DBPAGE_SWORD_TYPE,
  DBPAGE_EFFECT,
  DBPAGE_CHARA_EFFECT,
  DBPAGE_SCR_EFFECT,
  DBPAGE_PICTURE,
  DBPAGE_SOUND,
  DBPAGE_BGM,
  DBPAGE_COUNT
};

// A page's place in the window: its dialog and record list; the records before the first
// shown one (entry 0 of most categories stands for "none" and is not edited); the count
// the database's list is grown to when the page is made, so that a record shows; the most
// records shown.
struct sDbPageInfo {
  WORD nDialog;
  WORD nList;
  int nFirst;
  int nEnsured;
  int nMax;
};
extern const sDbPageInfo g_DbPages[DBPAGE_COUNT];

// The name edit's limit: 12 characters, a double-byte character counting as one.
inline constexpr int kDbNameLength = 12;
// A path edit's limit in bytes.
inline constexpr int kDbPathLength = 260;

// The file-name option: while the check box is on, the name edit is disabled and shows the
// file part of the path edit's text without its extension (a file part without a "."
// leaves the name as it is); while it is off, the name edit is enabled. A rule of the page,
// so a derived name is stored with the edit that caused it.
void NameFromFile(cPageEngine& rows, cDlg& page, WORD check, WORD name, WORD path);

// What the sheet sees of every page.
class cDbPageBase : public cSheetPage {
 public:
  ~cDbPageBase() override;

  // The working copy into the database's list; nothing on a page whose window was never
  // made (a page the person never opened).
  virtual void Apply() = 0;
  // The current record again from the working copy, at the chosen row (the first shown
  // record when none or the end line is chosen).
  virtual void Reload() = 0;
  virtual cCtrlListBase& RecordList() = 0;
  // The controls show the list's current record (another one chosen).
  virtual void ShowCurrent() = 0;

  const int m_nIndex;

 protected:
  cDbPageBase(int index, cDlg* parent, cWndList* list);

  void OnAttached() override;
  void OnSetActive() override;
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

template <class T>
class cDbPage : public cDbPageBase {
 public:
  V<T> m_vWork;  // the working copy
  T m_Current;   // the list's current record, which the other controls edit
  cCtrlListItem<T> m_List;

  void Apply() override {
    if (m_bInitialised) m_List.CtrlToData();
  }
  void Reload() override {
    const int row = m_List.GetCurSel();
    int index = m_List.m_nFirst;
    if (row >= 0 && !m_List.IsEndLine(row)) index += row;
    if (index >= 0 && index < m_vWork.Size()) m_Current = m_vWork[static_cast<size_t>(index)];
  }
  cCtrlListBase& RecordList() override { return m_List; }
  void ShowCurrent() override { m_Row.ShowCurrent(); }

  // The list's line of a record: its name.
  static void ItemText(cStr* text, int, T* record) { text->Format("%s", record->m_strName.c_str()); }

 protected:
  // The frame's rows: the record list with its buttons, the name edit, the hidden drawing
  // surface. The database's list first gets the page's ensured count of default records.
  cDbPage(int index, V<T>& source, cDlg* parent, cWndList* list) : cDbPageBase(index, parent, list) {
    const sDbPageInfo& info = g_DbPages[index];
    while (source.Size() < info.nEnsured) source.push_back(T());
    m_vWork.Assign(source);
    m_List.bind.Set(info.nList, &source, &m_vWork, &m_Current, 1, &ItemText, 1, 1, info.nMax, info.nFirst, 1, 0);
    sRecordListRow<T> row;
    row.ids.nList = info.nList;
    row.bEditsCurrent = true;
    row.nAppend = IDC_DB_NEW;
    row.nClear = IDC_DB_CLEAR;
    row.nCount = IDC_DB_COUNT;
    m_Row.Bind(*this, m_List, std::move(row));
    m_Rows.Text(IDC_DB_NAME, &m_Current.m_strName, kDbNameLength, 1);
    m_Rows.Canvas(IDC_DB_SURFACE);
  }

  // The path of a page with one file: the path edit, its "参照" button with the chooser,
  // and the check box of the file-name option.
  void PathRows(WORD path, cStr* file, const sBrowseRow& browse, WORD check, int32_t* nameIsFile) {
    m_Rows.Text(path, file, kDbPathLength, 0);
    m_Rows.Check(check, nameIsFile);
    m_Rows.Button(browse.nButton);
    // The chooser writes the path edit, which the rules follow (the name from the file).
    BindBrowseRow(m_Rows, *this, browse, [this] { UpdateCtrlState(); });
    NameFromFile(m_Rows, *this, check, IDC_DB_NAME, path);
  }

  // The commands of the record list and its buttons; a page with lists of its own tries
  // them too.
  bool OnPageCommand(WPARAM wParam, bool* changed) override { return m_Row.Command(wParam, changed); }

  cRecordListRow<T> m_Row;

 private:
  void ShowRecord() override {
    Reload();
    m_Rows.AnotherRecord();
    DataToCtrl();
  }
};

// A page's frame list: its list box and buttons, and the dialog that edits one frame.
struct sDbFrameIds {
  WORD nList, nInsert, nEdit, nDelete, nDialog;
};
// The most frames a record holds.
inline constexpr int kDbMaxFrames = 99;

// A page whose records hold frames of their own (a sword type's swing, an effect's
// animation): besides the frame, the frame list over the current record's frames, with no
// working copy of its own, inserting before the chosen line (the end line too) and editing
// in the frame's dialog, its keys and popup menu inserting and deleting. Every change of
// the frames goes back into the working copy at once; another record shows its frames from
// the first. The list's clipboard stays while another record becomes current, so frames
// copy from one into another.
template <class T, class F>
class cDbFramesPage : public cDbPage<T> {
 public:
  cCtrlListItem<F> m_Frames;

 protected:
  cDbFramesPage(int index, V<T>& source, cDlg* parent, cWndList* list, const sDbFrameIds& ids,
                typename LISTBIND<F>::TextProc text)
      : cDbPage<T>(index, source, parent, list) {
    m_Frames.bind.Set(ids.nList, nullptr, &this->m_Current.m_vFrame, nullptr, 1, text, 0, 1, kDbMaxFrames, 0, 1, 0);
    sRecordListRow<F> frames;
    frames.ids = {ids.nList, ids.nInsert, ids.nEdit, ids.nDelete, 0, 0};
    frames.nDialog = ids.nDialog;
    m_FrameRow.Bind(this->m_Rows, *this, m_Frames, std::move(frames));
  }

  void OnAttached() override {
    cDbPage<T>::OnAttached();
    m_Frames.SetAccelMenu(IDA_LIST1_EDITABLE, IDM_LIST1_EDITABLE_MENU, 1, 1);
  }
  void OnShown() override { m_Frames.SelectOnly(0, 0); }
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    cDbPage<T>::OnMessage(message, wParam, lParam);
    PopupOverList(*this, {&m_Frames}, message, wParam, lParam);
  }
  bool OnPageCommand(WPARAM wParam, bool* changed) override {
    if (m_FrameRow.Command(wParam, changed)) {
      // The frames are the current record's: it goes back into the working copy.
      if (*changed) this->m_Row.StoreCurrent();
      return true;
    }
    if (!cDbPage<T>::OnPageCommand(wParam, changed)) return false;
    // Another record may have become current: its frames show from the first.
    m_Frames.SelectOnly(0, 0);
    return true;
  }

 private:
  cRecordListRow<F> m_FrameRow;
};

// Registers a frame's dialog Dlg in the dialog registry, through which a frames page's list
// opens it on its current frame of kind F (the handed-on object is that list, which the
// dialog opens centred on when it is handed on).
template <class Dlg, class F>
void RegisterFrameDialog(WORD dialogId) {
  DialogRegistry().Register(dialogId, [dialogId](const sListDialogRequest& request) {
    const sEditContext* context = request.lpContext;
    if (!context || !context->lpRecord) return 0;
    cCtrl* anchor = nullptr;
    if (request.lpHandedOn) anchor = static_cast<cCtrlList<F>*>(request.lpHandedOn);
    return RunNewDialog<Dlg>(dialogId, request.lpParent, request.lpWndList, static_cast<F*>(context->lpRecord), anchor,
                             request.bHandedOn);
  });
}

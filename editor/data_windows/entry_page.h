// The page of a palette entry that the block data window and the item data window's basic
// page are: one entry (a placed cell, a stage or common palette entry, or the project's
// default entry, by the edit context of the stage editing state) edited on a working copy,
// with its inheritance source and the "継承→" boxes that lock field groups to the source,
// its name, its appearance conditions, its graphic and mark with their choosers and two
// previews, "←"/"→" through a copy of its palette, and the store of the working copy on
// Apply. The concrete page adds its own fields and rules.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "data/global/globals.h"
#include "data/palette/palette_texts.h"
#include "data/stage/stage_context.h"
#include "editor/controls/canvas.h"
#include "editor/controls/fillers.h"
#include "editor/controls/list.h"
#include "editor/controls/page_step.h"
#include "editor/data_windows/data_sheet.h"
#include "editor/data_windows/graphic_dlg.h"
#include "editor/services/chips.h"
#include "editor/services/cond_list.h"
#include "editor/services/editconfig.h"
#include "editor/services/editor_shell.h"
#include "editor/services/list_configs.h"
#include "editor/services/list_text.h"
#include "editor/services/page_engine.h"
#include "editor/services/record_list_row.h"
#include "editor/services/stage_editor.h"
#include "resources/editor_controls_ids.h"
#include "runtime/base/log.h"

// What the shared page needs of an entry kind: its palettes, its cells, its default entry,
// the pointer of the editing state to the entry under edit, its chip drawer, its sheet's
// remembered page and its close notice.
template <class T>
struct sEntryKind;

template <>
struct sEntryKind<cEdBlock> {
  static constexpr int kLayer = LAYER_BLOCK;
  static V<cEdBlock>& Common() { return g_CommonPalette.m_vBlock; }
  static V<cEdBlock>& Stage() { return g_Stage.m_vBlockPalette; }
  static cCellLayer<cEdBlock>& Cells() { return g_Stage.m_vBlock; }
  static cEdBlock*& Edited() { return lpEditBlock; }
  static void RefreshStage() { g_Stage.UpdateBlockInheritStage(); }
  static void RefreshCommon() { g_Stage.UpdateBlockInheritCommon(); }
  static void Draw(cBitmapDC& back, const cEdBlock& entry) { DrawBlockChip(back, 0, 0, entry, 0); }
  static int32_t& SheetPage() { return EditConfig.m_nBlockSheetPage; }
  static void NoticeClosed(iEditorShell& shell) { shell.OnBlockDataClose(); }
};

template <>
struct sEntryKind<cEdItem> {
  static constexpr int kLayer = LAYER_ITEM;
  static V<cEdItem>& Common() { return g_CommonPalette.m_vItem; }
  static V<cEdItem>& Stage() { return g_Stage.m_vItemPalette; }
  static cCellLayer<cEdItem>& Cells() { return g_Stage.m_vItem; }
  static cEdItem*& Edited() { return lpEditItem; }
  static void RefreshStage() { g_Stage.UpdateItemInheritStage(); }
  static void RefreshCommon() { g_Stage.UpdateItemInheritCommon(); }
  static void Draw(cBitmapDC& back, const cEdItem& entry) { DrawItemChip(back, 0, 0, entry, 0); }
  static int32_t& SheetPage() { return EditConfig.m_nItemSheetPage; }
  static void NoticeClosed(iEditorShell& shell) { shell.OnItemDataClose(); }
};

// The controls every entry page has, by their ids in its dialog.
struct sEntryPageIds {
  WORD nDialog;
  WORD nSource, nSourceEntry;
  WORD nPrev, nNext, nNumber;
  WORD nName;
  WORD nConds, nCondInsert, nCondEdit, nCondDelete, nJudge, nOnce;
  WORD nGraphicKind, nGraphic, nGraphicSpin, nFrame, nFrameSpin, nGraphicList;
  WORD nTransparent;
  WORD nMarkKind, nMark, nMarkSpin, nMarkList;
  WORD nPreviewGraphic, nPreview;
};

// A field group that one "継承→" box locks to the inheritance source: the box, its flag in
// m_bbInherit, the controls enabled exactly while the box is unchecked, and those that a
// rule of the page enables (the box only disables them while it is checked).
struct sInheritGroup {
  WORD nCheck;
  int nFlag;
  std::vector<WORD> vFree;
  std::vector<WORD> vGoverned;
};

// The graphic number's and the frame's ranges for a graphic kind: a character's 40 frames,
// a special bitmap's 240 frames among the database's special bitmaps (entry 0 is none), the
// chips 1 .. 119 of the other sheets, which have no frames; a block bitmap of more than 8
// columns gives its every chip (at most 999), as the chooser shows them and the game draws
// them.
sRowRange GraphicNumberRange(long long kind, int specialBitmaps);
sRowRange GraphicFrameRange(long long kind);

// The working copy takes the entry; its inheritance flags keep the storage the boxes are
// bound to, one for each of the kind's field groups.
template <class T>
void LoadKeepingFlags(T& work, const T& entry) {
  V<int8_t> flags;
  flags.swap(work.m_bbInherit);
  work = entry;
  flags.assign(T::kGroups, 0);
  const size_t given = std::min(flags.size(), work.m_bbInherit.size());
  std::copy(work.m_bbInherit.begin(), work.m_bbInherit.begin() + static_cast<ptrdiff_t>(given), flags.begin());
  work.m_bbInherit.swap(flags);
}

// Each group's free controls enabled exactly while its box is unchecked; the controls a
// rule governs disabled while it is checked.
void LockInheritGroups(cPageEngine& rows, const std::vector<sInheritGroup>& groups);

// A command of a data page that is none of its lists': a "継承→" box clicked (checked, its
// fields take the source's values at once; unchecked, they keep theirs and can be edited),
// else the change hooks, else the rules after a change of a bound control.
void RunFieldCommand(cDlg& page, cPageEngine& rows, const std::vector<sInheritGroup>& groups, WPARAM wParam,
                     const std::function<void()>& applyInheritance, const std::function<void()>& update);
// The end of a data page's command: the lists' selections shown again, and after a change
// the sheet's Apply button enabled.
void EndPageCommand(cDlg& page, bool changed);
// The side of a preview canvas in dots: a chip's 32 dots at the display's scale, as the
// page's template is drawn.
int PreviewSide();
// Each preview canvas cleared to black, drawn (the chip at its 32 dots, enlarged to the
// canvas) and shown: only inside its own control, and only while the control is shown.
void DrawPreviews(V<cCtrlCanvasItem>& previews, const std::function<void(cBitmapDC& back)>& draw);

// The graphic chooser on the sheet of the graphic kind the combo box shows, and the mark
// chooser, opened from their buttons: a chip picked goes into the number edit, which
// checks it and tells the page.
void ChooseGraphicInto(cPageEngine& rows, cDlg* page, WORD number, WORD kindCombo, WORD button);
void ChooseMarkInto(cPageEngine& rows, cDlg* page, WORD number, WORD button);

template <class T>
class cEntryPage : public cDlg {
 public:
  using Kind = sEntryKind<T>;

  ~cEntryPage() override {
    Destroy();
    if (s_lpMaking == this) s_lpMaking = nullptr;
  }

  // Every message goes to the page object of its window (before its initialisation, the
  // page being made).
  static INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<cEntryPage*>(DlgOfWindow(hwnd));
    if (!self) self = s_lpMaking;
    return self ? self->MsgHook(hwnd, message, wParam, lParam) : FALSE;
  }

  LRESULT MsgHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT handled = WndProc(hwnd, message, wParam, lParam);
    switch (message) {
      case WM_INITDIALOG:
        // The editor-wide clipboard of appearance conditions, while the page lives.
        m_Conds.m_vClipboard = CondClipboard();
        Redraw();
        return TRUE;
      case WM_NOTIFY:
        OnNotice(reinterpret_cast<const NMHDR*>(lParam));
        Redraw();
        return FALSE;
      case WM_SETCURSOR:
        // The window under the pointer asks its parents first, also for the release of a
        // right click on the condition list: the list's popup menu.
        if (HIWORD(lParam) == WM_RBUTTONUP && reinterpret_cast<HWND>(wParam) == m_Conds.m_hWnd) ShowCondPopup();
        return FALSE;
      case WM_DESTROY:
        CondClipboard() = m_Conds.m_vClipboard;
        if (iEditorShell* shell = GetEditorShell()) Kind::NoticeClosed(*shell);
        return TRUE;
      case WM_CLOSE:
        Close(0);
        return TRUE;
      default:
        break;
    }
    if (handled && m_bInitialised) Redraw();
    return handled ? TRUE : FALSE;
  }

  void OnInit(WPARAM wParam, LPARAM lParam) override {
    cDlg::OnInit(wParam, lParam);
    m_Rows.Attach(this);
    ApplyListConfig(m_Conds, g_ListAppearConds);
    if (HasPalette()) {
      SetNoText(Label(), nEditIndex);
    } else {
      for (WORD id : {m_Ids.nNumber, m_Ids.nPrev, m_Ids.nNext}) m_Rows.Show(id, false);
    }
    Show();
    m_Conds.SelectOnly(0, 1);
    UpdateCtrlState();
    m_bInitialised = 1;
  }

  void OnCommand(WPARAM wParam, LPARAM lParam) override {
    cDlg::OnCommand(wParam, lParam);
    // What the page shows by itself (a refresh) is no change of the person's.
    if (!m_bInitialised || m_bShowing) {
      RedrawList();
      return;
    }
    bool changed = IsValueCommand(*this, wParam);
    if (!CondCommand(wParam, &changed)) {
      RunFieldCommand(
          *this, m_Rows, m_vGroups, wParam, [this] { ApplyInheritance(); }, [this] { UpdateCtrlState(); });
    }
    EndPageCommand(*this, changed);
  }

  // The previews show the entry's chip as the controls have it.
  void Redraw() override {
    if (!m_bInitialised) return;
    T chip;
    chip.m_cGraphicSrc = static_cast<int8_t>(Value(m_Ids.nGraphicKind));
    chip.m_sGraphic = static_cast<int16_t>(Value(m_Ids.nGraphic));
    chip.m_sFrame = static_cast<int16_t>(Value(m_Ids.nFrame));
    chip.m_cMarkDisp = static_cast<int8_t>(Value(m_Ids.nMarkKind));
    chip.m_sMarkNum = static_cast<int16_t>(Value(m_Ids.nMark));
    DrawPreviews(m_vPreview, [&chip](cBitmapDC& back) { Kind::Draw(back, chip); });
  }

  // --- The entry, for MovePageRecord

  // The palette copy "←" and "→" step through (a stage or common palette entry); null for
  // a placed cell and the default entry.
  V<T>* Palette() { return HasPalette() ? &m_vPalette : nullptr; }
  const T& Copy() const { return m_Work; }
  // The entry copied into the working copy and shown (once the page has its window).
  void SetRecord(const T* entry) {
    if (entry) LoadWork(*entry);
    ListSourceEntries(m_Work.m_cInheritKind);
    OnRecord();
    PrepareRanges();
  }

  // "←" (-1) and "→" (+1): the working copy goes into the palette copy and the neighbour
  // entry (1 .. last, wrapping) is shown; its own flags lock its groups.
  void StepEntry(int step) {
    m_bShowing = 1;
    const int moved = MovePageRecord(&Kind::Edited(), &nEditIndex, step, this, Label());
    m_bShowing = 0;
    if (!moved) return;
    OnStepped();
    m_Conds.SelectOnly(0, 1);
    UpdateCtrlState();
  }

  // The fields of every checked group taken from the source entry: the controls' values to
  // the working copy, the inheritance applied, the working copy shown again.
  void ApplyInheritance() {
    CtrlToData();
    m_Work.ApplyInherit(StageContext(g_Stage));
    Show();
  }

  // The enabling rules, ranges and item lists after a change.
  void UpdateCtrlState() {
    if (m_bUpdating) return;
    m_bUpdating = 1;
    m_Rows.Update();
    m_bUpdating = 0;
  }

  // Apply (the sheet's OK or Apply): the sheet's page remembered, the controls to the
  // working copy, the working copy stored by the edit context. A placed cell that changes
  // gets an undo step of its layer first; a palette that changes takes the whole copy and
  // the entries and cells that inherit from it are brought up to date. Only a change marks
  // the stage or the common palette changed.
  void Apply() {
    RememberSheetPage();
    CtrlToData();
    switch (nEditTarget) {
      case EDIT_CELL:
        StoreInCell(Kind::Cells(), static_cast<const T*>(Kind::Edited()), Kind::kLayer, m_Work);
        break;
      case EDIT_STAGE_PALETTE:
        if (!StoreInPalette(Kind::Stage(), m_vPalette, nEditIndex, m_Work)) break;
        Kind::RefreshStage();
        bStageChanged = 1;
        break;
      case EDIT_COMMON_PALETTE:
        if (!StoreInPalette(Kind::Common(), m_vPalette, nEditIndex, m_Work)) break;
        Kind::RefreshCommon();
        bCommonChanged = 1;
        break;
      case EDIT_PRJ_OPTION:
        if (Kind::Edited()) *Kind::Edited() = m_Work;
        break;
      default:
        break;
    }
  }

  T m_Work;                // the working copy every control is bound to
  V<T> m_vPalette;         // the palette copy (stage or common palette entries)
  V<cStr> m_vSourceNames;  // the items of the inheritance source entry combo box
  cPageEngine m_Rows;
  cCtrlListItem<cEdCondition> m_Conds;
  V<cEdCondition> m_vCondWork;
  cEdCondition m_CondCurrent;
  V<cCtrlCanvasItem> m_vPreview;  // the graphic's and the top right preview, 32 x 32

 protected:
  cEntryPage(const sEntryPageIds& ids, cDlg* parent, cWndList* list) : m_Ids(ids) {
    Init(ids.nDialog, parent, list);
    s_lpMaking = this;
    m_lpDlgProc = &cEntryPage::DlgProc;
    // The flags are bound where they lie: the working copy keeps their storage for good.
    m_Work.m_bbInherit.reserve(kFlagCapacity);
    m_Work.m_bbInherit.assign(T::kGroups, 0);
    if (nEditTarget == EDIT_STAGE_PALETTE) m_vPalette = Kind::Stage();
    if (nEditTarget == EDIT_COMMON_PALETTE) m_vPalette = Kind::Common();
  }

  // Binds the shared rows, the page's own (AddOwnRows) and the rules, then loads the entry
  // under edit: the concrete page's constructor calls it.
  void Build(std::vector<sInheritGroup> groups) {
    m_vGroups = std::move(groups);
    m_vPreview.resize(2);
    m_vPreview[0].bind.Set(m_Ids.nPreviewGraphic, PreviewSide(), PreviewSide());
    m_vPreview[1].bind.Set(m_Ids.nPreview, PreviewSide(), PreviewSide());
    BindList(m_Conds.bind, g_ListAppearConds, &m_Work.m_vCondition, &m_vCondWork, &m_CondCurrent, &CondText);

    // Rows, in the order they attach: the list with its buttons, the boxes, the value
    // edits, the name, the combo boxes, the previews and the other buttons.
    m_CondRow.Bind(m_Rows, *this, m_Conds,
                   CondListRow({m_Ids.nConds, m_Ids.nCondInsert, m_Ids.nCondEdit, m_Ids.nCondDelete,
                                IDM_LIST1_INSERT_KEY, IDM_LIST1_INSERT},
                               false));
    for (const sInheritGroup& group : m_vGroups) {
      m_Rows.Check(group.nCheck, &m_Work.m_bbInherit[static_cast<size_t>(group.nFlag)]);
    }
    m_Rows.Check(m_Ids.nOnce, &m_Work.m_bOnceTrue);
    m_Rows.Edit(m_Ids.nGraphic, &m_Work.m_sGraphic, static_cast<int16_t>(kNumberBound.nMin),
                static_cast<int16_t>(kNumberBound.nMax), m_Ids.nGraphicSpin, int16_t{1});
    m_Rows.Edit(m_Ids.nFrame, &m_Work.m_sFrame, static_cast<int16_t>(kFrameBound.nMin),
                static_cast<int16_t>(kFrameBound.nMax), m_Ids.nFrameSpin, int16_t{1});
    m_Rows.Edit(m_Ids.nMark, &m_Work.m_sMarkNum, int16_t{0}, int16_t{119}, m_Ids.nMarkSpin, int16_t{1});
    m_Rows.Text(m_Ids.nName, &m_Work.m_strName, kNameLength, 1);
    m_Rows.Combo(m_Ids.nSource, &m_Work.m_cInheritKind, SourceTable(), 0);
    m_Rows.Combo(m_Ids.nSourceEntry, &m_Work.m_sInheritNum, &m_vSourceNames, 1);
    m_Rows.Combo(m_Ids.nJudge, &m_Work.m_cJudgeType, g_strJudgeType, 0);
    m_Rows.Combo(m_Ids.nGraphicKind, &m_Work.m_cGraphicSrc, g_strGraphicSrc, 0);
    m_Rows.Combo(m_Ids.nTransparent, &m_Work.m_bTransparent, g_strOnOff, 0);
    m_Rows.Combo(m_Ids.nMarkKind, &m_Work.m_cMarkDisp, g_strMarkDisp, 0);
    AddOwnRows();
    for (cCtrlCanvasItem& preview : m_vPreview) {
      m_Rows.Custom(static_cast<WORD>(preview.bind.nId), preview,
                    [&preview](cDlg* page) { preview.Attach(page, &preview.bind); });
    }
    m_Rows.StepButtons(m_Ids.nPrev, m_Ids.nNext, [this](int step) { StepEntry(step); });
    m_Rows.Label(m_Ids.nNumber);
    m_Rows.Button(m_Ids.nGraphicList);
    m_Rows.Button(m_Ids.nMarkList);

    // The inheritance source: "継承しない" frees every group; a source or an entry chosen
    // applies the inheritance at once.
    m_Rows.OnChange(
        m_Ids.nSource,
        [this] {
          if (Value(m_Ids.nSource) == 0) {
            for (const sInheritGroup& group : m_vGroups) m_Rows.SetChecked(group.nCheck, 0);
            OnSourceNone();
          }
          ApplyInheritance();
        },
        false);
    m_Rows.OnChange(
        m_Ids.nSourceEntry, [this] { ApplyInheritance(); }, false);
    m_Rows.OnButton(m_Ids.nGraphicList, [this] { ChooseGraphic(); });
    m_Rows.OnButton(m_Ids.nMarkList, [this] { ChooseMark(); });

    // Rules: the graphic kind's ranges (an empty range disables the number and keeps it),
    // the mark, the page's own, then the boxes' locks, then the source.
    m_Rows.RangeFrom(m_Ids.nGraphicKind, {m_Ids.nFrame, m_Ids.nGraphic}, {}, [](long long kind, int k) {
      return k == 0 ? GraphicFrameRange(kind) : GraphicNumberRange(kind, g_Database.m_vBmpCharaExc.Size());
    });
    m_Rows.Step([this] {
      m_Rows.Enable(m_Ids.nGraphicList, Value(m_Ids.nGraphicKind) != CHIP_GRAPHIC_SPECIAL);
      m_Rows.Enable({m_Ids.nMark, m_Ids.nMarkList}, Value(m_Ids.nMarkKind) != 0);
    });
    OwnRules();
    m_Rows.Step([this] { LockGroups(); });
    m_Rows.Step([this] { SourceRule(); });

    SetRecord(Kind::Edited());
  }

  // The page's own rows and rules, and what it does besides the shared work when the
  // source becomes "継承しない", when it loads an entry and when it steps.
  virtual void AddOwnRows() = 0;
  virtual void OwnRules() {}
  virtual void OnSourceNone() {}
  virtual void OnRecord() {}
  virtual void OnStepped() {}

  // Every control shows the working copy, within the ranges of its values; what that sends
  // back is no change of the person's.
  void Show() {
    m_bShowing = 1;
    PrepareRanges();
    DataToCtrl();
    m_bShowing = 0;
  }

  // The value edits' ranges for the working copy about to be shown (the rules then keep
  // them with the controls), so that showing it never cuts a value to the range of what
  // the page showed before; a value without a range keeps the range it was bound with.
  void PrepareRanges() {
    const int special = g_Database.m_vBmpCharaExc.Size();
    SetRangeOf(m_Ids.nGraphic, GraphicNumberRange(m_Work.m_cGraphicSrc, special), kNumberBound);
    SetRangeOf(m_Ids.nFrame, GraphicFrameRange(m_Work.m_cGraphicSrc), kFrameBound);
    OwnRanges();
  }
  void SetRangeOf(WORD id, const sRowRange& range, const sRowRange& bound) {
    iPageEdit* edit = m_Rows.EditOf(id);
    if (!edit) return;
    const sRowRange& r = range.bExists && range.nMin <= range.nMax ? range : bound;
    edit->SetRange(r.nMin, r.nMax);
  }
  virtual void OwnRanges() {}

  // The whole value a row holds (a combo's item value, an edit's number).
  long long Value(WORD id) { return static_cast<long long>(m_Rows.ValueOf(id)); }

  bool HasPalette() const { return nEditTarget == EDIT_STAGE_PALETTE || nEditTarget == EDIT_COMMON_PALETTE; }
  HWND Label() { return GetDlgItem(m_hWnd, m_Ids.nNumber); }

  const sEntryPageIds m_Ids;
  std::vector<sInheritGroup> m_vGroups;

 private:
  static constexpr size_t kFlagCapacity = 64;
  static constexpr sRowRange kNumberBound{true, 1, 999};
  static constexpr sRowRange kFrameBound{true, 0, 999};
  static constexpr int kNameLength = 20;
  static inline cEntryPage* s_lpMaking = nullptr;

  // The sources an entry of the edit context may take: a placed cell either palette, a
  // stage palette entry the common palette, the others none.
  static const cStr* SourceTable() {
    switch (nEditTarget) {
      case EDIT_CELL:
        return g_strInheritCell;
      case EDIT_STAGE_PALETTE:
        return g_strInheritStage;
      default:
        return g_strInheritCommon;
    }
  }
  static bool MayInherit() { return nEditTarget == EDIT_CELL || nEditTarget == EDIT_STAGE_PALETTE; }

  void LoadWork(const T& entry) { LoadKeepingFlags(m_Work, entry); }

  // The source entry combo box lists the entries of the source palette.
  void ListSourceEntries(long long source) {
    if (source != INHERIT_COMMON && source != INHERIT_STAGE) return;
    if (source == m_nSourceListed) return;
    m_nSourceListed = source;
    MakePaletteNameList(m_vSourceNames, source == INHERIT_COMMON ? Kind::Common() : Kind::Stage());
    if (iPageCombo* combo = m_Rows.ComboOf(m_Ids.nSourceEntry)) combo->SetItems(&m_vSourceNames);
  }

  void SourceRule() {
    const long long source = MayInherit() ? Value(m_Ids.nSource) : 0;
    ListSourceEntries(source);
    m_Rows.Enable(m_Ids.nSource, MayInherit());
    m_Rows.Enable(m_Ids.nSourceEntry, source != 0);
    for (const sInheritGroup& group : m_vGroups) m_Rows.Enable(group.nCheck, source != 0);
  }

  void LockGroups() { LockInheritGroups(m_Rows, m_vGroups); }

  void RememberSheetPage() {
    if (m_lpSheet) Kind::SheetPage() = m_lpSheet->GetCurSel();
  }

  void OnNotice(const NMHDR* header) {
    if (!header) return;
    switch (header->code) {
      case PSN_SETACTIVE:
        Show();
        UpdateCtrlState();
        if (HasPalette()) SetNoText(Label(), nEditIndex);
        break;
      case PSN_KILLACTIVE:
        CtrlToData();
        break;
      case PSN_APPLY:
        Apply();
        break;
      case PSN_RESET:
        RememberSheetPage();
        break;
      default:
        break;
    }
  }

  bool CondCommand(WPARAM wParam, bool* changed) { return m_CondRow.Command(wParam, changed); }

  void ShowCondPopup() {
    if (m_bInitialised) ShowPageListPopup(*this, m_Conds);
  }

  void ChooseGraphic() { ChooseGraphicInto(m_Rows, this, m_Ids.nGraphic, m_Ids.nGraphicKind, m_Ids.nGraphicList); }
  void ChooseMark() { ChooseMarkInto(m_Rows, this, m_Ids.nMark, m_Ids.nMarkList); }

  cRecordListRow<cEdCondition> m_CondRow;
  long long m_nSourceListed = -1;  // the source palette m_vSourceNames lists
  int m_bShowing = 0;
  int m_bUpdating = 0;
};

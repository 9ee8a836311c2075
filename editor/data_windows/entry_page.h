// The pages of a palette entry. cPaletteEntryPage<T> is the base of every page that
// shows one entry of kind T (a placed cell, a stage or common palette entry, or the
// project's default entry, by the edit context of the stage editing state) on a working
// copy: the block and item data pages, the character pages and the item effect page.
// cEntryPage<T> is the page that the block data window and the item data window's basic
// page are: with its inheritance source and the "継承→" boxes that lock field groups to
// the source, its name, its appearance conditions, its graphic and mark with their
// choosers and two previews, "←"/"→" through a copy of its palette, and the store of the
// working copy, which its sheet's Apply runs. The concrete page adds its own fields and
// rules.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "controls/canvas.h"
#include "controls/list.h"
#include "controls/page_step.h"
#include "data/global/globals.h"
#include "data/palette/edchara.h"
#include "data/palette/palette_texts.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/data_sheet.h"
#include "editor/data_windows/entry_kind.h"
#include "editor/pages/cond_list.h"
#include "editor/pages/graphic_dlg.h"
#include "editor/pages/page_base.h"
#include "editor/pages/page_engine.h"
#include "editor/pages/page_helpers.h"
#include "editor/pages/record_list_row.h"
#include "editor/services/chips.h"
#include "editor/services/editconfig.h"
#include "editor/services/fillers.h"
#include "editor/services/list_configs.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "resources/controls_ids.h"
#include "runtime/base/log.h"

// The appearance conditions of the block, character and item pages: cut, copy, paste and
// delete by key and menu; the page inserts through the condition dialog itself.
inline constexpr sListConfig kAppearCondsList = EditableList(IDC_APPEAR_CONDS, 1, 0, 0, 99, false);

// The store of a data sheet's Apply by the edit context: the working copy into the placed
// cell (with an undo step of its layer), into the stage or common palette through the
// palette copy that "←"/"→" stepped through (null: none), or into the project's default
// entry. Only a change marks the stage or the common palette changed (what a save of it
// writes changed: a common palette's change marks the stage too where its entries and
// cells changed with it), and brings the entries and cells that inherit from a changed
// palette up to date.
template <class T>
void StoreByEditContext(V<T>* paletteCopy, const T& work) {
  using Kind = sEntryKind<T>;
  // What a save of the stage and of the common palette writes decides what is marked: a
  // working copy that differs only where no save looks (a character's default flow, a
  // field its inheritance gives again) changes nothing.
  if (nEditTarget == EDIT_CELL) {
    // One cell changes: marked when what a save writes for it does.
    const T* edited = Kind::Edited();
    const std::vector<uint8_t> before = edited ? SavedCellBytes(*edited) : std::vector<uint8_t>();
    if (StoreInCell(Kind::Cells(), edited, Kind::kLayer, work) && SavedCellBytes(work) != before) bStageChanged = 1;
    return;
  }
  // The palettes' edits write no cell themselves.
  cPaletteWatch watch;
  switch (nEditTarget) {
    case EDIT_STAGE_PALETTE:
      if (!paletteCopy || !StoreInPalette(Kind::Stage(), *paletteCopy, nEditIndex, work)) break;
      Kind::RefreshStage();
      break;
    case EDIT_COMMON_PALETTE:
      // The stage's entries and cells that take fields from the entries stored take them
      // again.
      if (!paletteCopy || !StoreInPalette(Kind::Common(), *paletteCopy, nEditIndex, work)) break;
      Kind::RefreshCommon();
      break;
    case EDIT_PRJ_OPTION:
      if (Kind::Edited()) *Kind::Edited() = work;
      break;
    default:
      break;
  }
  watch.Mark();
}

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

// A "継承→" box of a data page clicked: checked, its fields take the source's values at
// once; unchecked, they keep theirs and can be edited; the rules run after either. False
// for any other command.
bool InheritBoxCommand(cPageBase& page, const std::vector<sInheritGroup>& groups, WPARAM wParam,
                       const std::function<void()>& applyInheritance);
// The sources an entry of the edit context may take: a placed cell either palette, a
// stage palette entry the common palette, the others none.
const cStr* InheritSourceTable();
// A data page's message for its list of appearance conditions: the editor-wide clipboard
// taken when the page's window is made and given back when it goes, and the list's popup
// menu on the release of a right click over it.
void AppearCondsMessage(cDlg& page, cCtrlList<cEdCondition>& conds, UINT message, WPARAM wParam, LPARAM lParam);

// The steps "←"/"→" through the palette and the label of the entry's number.
struct sEntryStepIds {
  WORD nPrev, nNext, nNumber;
};

// The base of every page of a palette entry (the block and item data pages, the
// character pages, the item effect page), for the entry kind T: the working copy with the
// storage of its inheritance flags, the "継承→" boxes, the inheritance source rows, "←"/"→"
// through a copy of the palette with the entry's number, the previews, entering and
// leaving the page, and the store of the working copy by the edit context. A concrete page
// binds its rows with the helpers below in the order its controls attach.
template <class T>
class cPaletteEntryPage : public cSheetPage {
 public:
  using Kind = sEntryKind<T>;

  // The previews show the entry's chip (PreviewEntry).
  void Redraw() override {
    if (!m_bInitialised) return;
    const T entry = PreviewEntry();
    DrawPreviews(m_vPreview, [&entry](cBitmapDC& back) { Kind::Draw(back, 0, 0, entry); });
  }

  // --- The entry, for MovePageRecord and the sheet

  // The palette copy "←" and "→" step through (stage or common palette entries); null
  // for a placed cell and the default entry.
  V<T>* Palette() { return HasPalette() ? PaletteCopy() : nullptr; }
  const T& Copy() const { return m_Work; }
  // The entry copied into the working copy (nothing for null).
  virtual void SetRecord(const T* entry) = 0;
  // "←" (-1) and "→" (+1): the working copy goes into the palette copy and the neighbour
  // entry (1 .. last, wrapping) is shown; its own flags lock its groups.
  void StepEntry(int step) {
    m_bShowing = 1;
    sStepper stepper{*this};
    const int moved = MovePageRecord(&Kind::Edited(), &nEditIndex, step, &stepper, Label());
    m_bShowing = 0;
    if (!moved) return;
    OnStepped();
    UpdateCtrlState();
    Redraw();
  }
  // The fields of every checked group taken from the source entry: the controls' values to
  // the working copy, the inheritance applied, the working copy shown again.
  void ApplyInheritance() {
    StoreControls();
    m_Work.ApplyInherit(StageContext(g_Stage));
    Show();
  }
  // Apply (the sheet's OK or Apply): the sheet's page remembered, the controls to the
  // working copy, the working copy stored by the edit context. A placed cell that changes
  // gets an undo step of its layer first; a palette that changes takes the whole copy and
  // the entries and cells that inherit from it are brought up to date. Only a change marks
  // the stage or the common palette changed.
  void Apply() {
    RememberSheetPage();
    StoreControls();
    StoreByEditContext(PaletteCopy(), m_Work);
  }

  T m_Work;                       // the working copy every control is bound to
  V<cCtrlCanvasItem> m_vPreview;  // the page's previews, each of PreviewSide()
  V<cStr> m_vSourceNames;         // the items of the inheritance source entry combo box

 protected:
  cPaletteEntryPage(WORD dialog, const sEntryStepIds& steps, cDlg* parent, cWndList* list)
      : cSheetPage(dialog, parent, list), m_Steps(steps) {
    // The flags are bound where they lie: the working copy keeps their storage for good.
    m_Work.m_bbInherit.reserve(kFlagCapacity);
    m_Work.m_bbInherit.assign(T::kGroups, 0);
  }

  // --- Rows and rules, for the concrete page to bind in its order

  // The "継承→" boxes of the page's groups, each bound to its flag.
  void BindInheritBoxes(std::vector<sInheritGroup> groups) {
    m_vGroups = std::move(groups);
    for (const sInheritGroup& group : m_vGroups) {
      m_Rows.Check(group.nCheck, &m_Work.m_bbInherit[static_cast<size_t>(group.nFlag)]);
    }
  }
  // The previews, the steps and the number.
  void BindPreviewsAndSteps() {
    for (cCtrlCanvasItem& preview : m_vPreview) {
      m_Rows.Custom(static_cast<WORD>(preview.bind.nId), preview,
                    [&preview](cDlg* page) { preview.Attach(page, &preview.bind); });
    }
    m_Rows.StepButtons(m_Steps.nPrev, m_Steps.nNext, [this](int step) { StepEntry(step); });
    m_Rows.Label(m_Steps.nNumber);
  }
  // The inheritance source and its entry: "継承しない" frees every group, its boxes
  // unchecked and every flag of the entry cleared (those of the groups other pages show
  // too); a source or an entry chosen applies the inheritance at once.
  void BindSourceRows(WORD source, WORD entry) {
    m_nSource = source;
    m_nSourceEntry = entry;
    m_Rows.Combo(source, &m_Work.m_cInheritKind, InheritSourceTable(), 0);
    m_Rows.Combo(entry, &m_Work.m_sInheritNum, &m_vSourceNames, 1);
    m_Rows.OnChange(
        source,
        [this] {
          if (Value(m_nSource) == 0) {
            for (const sInheritGroup& group : m_vGroups) m_Rows.SetChecked(group.nCheck, 0);
            for (int8_t& flag : m_Work.m_bbInherit) flag = 0;
          }
          ApplyInheritance();
        },
        false);
    m_Rows.OnChange(
        entry, [this] { ApplyInheritance(); }, false);
  }
  // The rule of the boxes' locks.
  void LockRule() {
    m_Rows.Step([this] { LockInheritGroups(m_Rows, m_vGroups); });
  }
  // The rule of the source rows: a source only where the edit context may inherit, its
  // entry and the boxes only with a source.
  void SourceRule() {
    m_Rows.Step([this] {
      const long long source = MayInherit() ? Value(m_nSource) : 0;
      ListSourceEntries(source);
      m_Rows.Enable(m_nSource, MayInherit());
      m_Rows.Enable(m_nSourceEntry, source != 0);
      for (const sInheritGroup& group : m_vGroups) m_Rows.Enable(group.nCheck, source != 0);
    });
  }
  // The source entry combo box lists the entries of the source palette.
  void ListSourceEntries(long long source) {
    if (source != INHERIT_COMMON && source != INHERIT_STAGE) return;
    if (source == m_nSourceListed || !m_nSourceEntry) return;
    m_nSourceListed = source;
    MakePaletteNameList(m_vSourceNames, source == INHERIT_COMMON ? Kind::Common() : Kind::Stage());
    if (iPageCombo* combo = m_Rows.ComboOf(m_nSourceEntry)) combo->SetItems(&m_vSourceNames);
  }

  // --- What the concrete page gives

  // The copy of the palette the page steps through and stores into (null: none).
  virtual V<T>* PaletteCopy() = 0;
  // Whether the edit context has a palette to step through.
  virtual bool HasPalette() const { return nEditTarget == EDIT_STAGE_PALETTE || nEditTarget == EDIT_COMMON_PALETTE; }
  // The controls' values into the working copy, and the working copy into the controls.
  virtual void StoreControls() { cDlg::CtrlToData(); }
  virtual void ShowControls() { cDlg::DataToCtrl(); }
  // The entry the previews show (the working copy; a page may take fields from its
  // controls).
  virtual T PreviewEntry() { return m_Work; }
  // After a step to another entry, before the rules run.
  virtual void OnStepped() {}
  // The page entered again: before it shows the working copy, and after.
  virtual void OnEntering() {}
  virtual void OnEntered() {}
  // After the rows were attached (the lists' keys and menus).
  virtual void OnEntryAttached() {}
  // A command of the page's lists: true when it was one, and then changed tells whether it
  // changed the entry.
  virtual bool ListCommand(WPARAM /*wParam*/, bool* /*changed*/) { return false; }

  // The whole value a row holds (a combo's item value, an edit's number).
  long long Value(WORD id) { return static_cast<long long>(m_Rows.ValueOf(id)); }
  HWND Label() { return GetDlgItem(m_hWnd, m_Steps.nNumber); }
  static bool MayInherit() { return nEditTarget == EDIT_CELL || nEditTarget == EDIT_STAGE_PALETTE; }
  void RememberSheetPage() {
    if (m_lpSheet) Kind::SheetPage() = m_lpSheet->GetCurSel();
  }

  std::vector<sInheritGroup> m_vGroups;

 private:
  static constexpr size_t kFlagCapacity = 64;

  // The page as MovePageRecord steps it, through the page's own ways of storing and
  // showing its controls.
  struct sStepper {
    cPaletteEntryPage& page;
    V<T>* Palette() { return page.Palette(); }
    const T& Copy() const { return page.Copy(); }
    void CtrlToData() { page.StoreControls(); }
    void SetRecord(const T* entry) { page.SetRecord(entry); }
    void DataToCtrl() { page.ShowControls(); }
    void Redraw() { page.Redraw(); }
  };

  // Without a palette there is no number to show and nothing to step through: the steps
  // and the number are hidden, so that the page shows nothing it cannot do, and the steps
  // disabled as well, so that no key of the dialog's (a mnemonic, Enter on a focused
  // button) reaches a hidden button.
  void OnAttached() override {
    if (HasPalette()) {
      SetNoText(Label(), nEditIndex);
    } else {
      for (WORD id : {m_Steps.nNumber, m_Steps.nPrev, m_Steps.nNext}) m_Rows.Show(id, false);
      m_Rows.Enable({m_Steps.nPrev, m_Steps.nNext}, false);
    }
    OnEntryAttached();
  }
  void OnSetActive() override {
    OnEntering();
    Show();
    OnEntered();
    UpdateCtrlState();
    if (HasPalette()) SetNoText(Label(), nEditIndex);
    Redraw();
  }
  void OnReset() override { RememberSheetPage(); }
  // The page's lists' commands, then the "継承→" boxes.
  bool OnPageCommand(WPARAM wParam, bool* changed) override {
    return ListCommand(wParam, changed) || InheritBoxCommand(*this, m_vGroups, wParam, [this] { ApplyInheritance(); });
  }

  const sEntryStepIds m_Steps;
  WORD m_nSource = 0, m_nSourceEntry = 0;  // the source rows (none: 0)
  long long m_nSourceListed = -1;          // the source palette m_vSourceNames lists
};

template <class T>
class cEntryPage : public cPaletteEntryPage<T> {
  using Base = cPaletteEntryPage<T>;

 public:
  using Base::m_Rows;
  using Base::m_vPreview;
  using Base::m_Work;
  using typename Base::Kind;

  // The entry copied into the working copy and shown (once the page has its window).
  void SetRecord(const T* entry) override {
    if (entry) LoadKeepingFlags(m_Work, *entry);
    Base::ListSourceEntries(m_Work.m_cInheritKind);
    OnRecord();
    PrepareRanges();
  }

  V<T> m_vPalette;  // the palette copy (stage or common palette entries)
  cCtrlListItem<cEdCondition> m_Conds;
  V<cEdCondition> m_vCondWork;
  cEdCondition m_CondCurrent;

 protected:
  using Base::Value;

  cEntryPage(const sEntryPageIds& ids, cDlg* parent, cWndList* list)
      : Base(ids.nDialog, {ids.nPrev, ids.nNext, ids.nNumber}, parent, list), m_Ids(ids) {
    if (nEditTarget == EDIT_STAGE_PALETTE) m_vPalette = Kind::Stage();
    if (nEditTarget == EDIT_COMMON_PALETTE) m_vPalette = Kind::Common();
  }

  // Binds the shared rows, the page's own (AddOwnRows) and the rules, then loads the entry
  // under edit: the concrete page's constructor calls it.
  void Build(std::vector<sInheritGroup> groups) {
    m_vPreview.resize(2);
    m_vPreview[0].bind.Set(m_Ids.nPreviewGraphic, PreviewSide(), PreviewSide());
    m_vPreview[1].bind.Set(m_Ids.nPreview, PreviewSide(), PreviewSide());
    BindList(m_Conds.bind, kAppearCondsList, &m_Work.m_vCondition, &m_vCondWork, &m_CondCurrent, &CondText);

    // Rows, in the order they attach: the list with its buttons, the boxes, the value
    // edits, the name, the combo boxes, the previews and the other buttons.
    m_CondRow.Bind(m_Rows, *this, m_Conds,
                   CondListRow({m_Ids.nConds, m_Ids.nCondInsert, m_Ids.nCondEdit, m_Ids.nCondDelete,
                                IDM_LIST1_INSERT_KEY, IDM_LIST1_INSERT},
                               false));
    Base::BindInheritBoxes(std::move(groups));
    m_Rows.Check(m_Ids.nOnce, &m_Work.m_bOnceTrue);
    m_Rows.Edit(m_Ids.nGraphic, &m_Work.m_sGraphic, static_cast<int16_t>(kNumberBound.nMin),
                static_cast<int16_t>(kNumberBound.nMax), m_Ids.nGraphicSpin, int16_t{1});
    m_Rows.Edit(m_Ids.nFrame, &m_Work.m_sFrame, static_cast<int16_t>(kFrameBound.nMin),
                static_cast<int16_t>(kFrameBound.nMax), m_Ids.nFrameSpin, int16_t{1});
    m_Rows.Edit(m_Ids.nMark, &m_Work.m_sMarkNum, int16_t{0}, int16_t{119}, m_Ids.nMarkSpin, int16_t{1});
    m_Rows.Text(m_Ids.nName, &m_Work.m_strName, kNameLength, 1);
    Base::BindSourceRows(m_Ids.nSource, m_Ids.nSourceEntry);
    m_Rows.Combo(m_Ids.nJudge, &m_Work.m_cJudgeType, g_strJudgeType, 0);
    m_Rows.Combo(m_Ids.nGraphicKind, &m_Work.m_cGraphicSrc, g_strGraphicSrc, 0);
    m_Rows.Combo(m_Ids.nTransparent, &m_Work.m_bTransparent, g_strOnOff, 0);
    m_Rows.Combo(m_Ids.nMarkKind, &m_Work.m_cMarkDisp, g_strMarkDisp, 0);
    AddOwnRows();
    Base::BindPreviewsAndSteps();
    m_Rows.Button(m_Ids.nGraphicList);
    m_Rows.Button(m_Ids.nMarkList);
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
    Base::LockRule();
    Base::SourceRule();

    SetRecord(Kind::Edited());
  }

  // The page's own rows and rules, and what it does besides the shared work when it loads
  // an entry and when it steps (a page that steps calls this one).
  virtual void AddOwnRows() = 0;
  virtual void OwnRules() {}
  virtual void OnRecord() {}
  void OnStepped() override { m_Conds.SelectOnly(0, 1); }

  // The previews show the entry's chip as the controls have it.
  T PreviewEntry() override {
    T chip;
    chip.m_cGraphicSrc = static_cast<int8_t>(Value(m_Ids.nGraphicKind));
    chip.m_sGraphic = static_cast<int16_t>(Value(m_Ids.nGraphic));
    chip.m_sFrame = static_cast<int16_t>(Value(m_Ids.nFrame));
    chip.m_cMarkDisp = static_cast<int8_t>(Value(m_Ids.nMarkKind));
    chip.m_sMarkNum = static_cast<int16_t>(Value(m_Ids.nMark));
    return chip;
  }

  // Every control shows the working copy, within the ranges of its values.
  void ShowRecord() override {
    PrepareRanges();
    this->DataToCtrl();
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

  const sEntryPageIds m_Ids;

 private:
  static constexpr sRowRange kNumberBound{true, 1, 999};
  static constexpr sRowRange kFrameBound{true, 0, 999};
  static constexpr int kNameLength = 20;

  V<T>* PaletteCopy() override { return &m_vPalette; }

  void OnEntryAttached() override { ApplyListConfig(m_Conds, kAppearCondsList); }
  void OnShown() override { m_Conds.SelectOnly(0, 1); }
  void OnKillActive() override { this->CtrlToData(); }

  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    AppearCondsMessage(*this, m_Conds, message, wParam, lParam);
  }
  bool ListCommand(WPARAM wParam, bool* changed) override { return m_CondRow.Command(wParam, changed); }

  void ChooseGraphic() { ChooseGraphicInto(m_Rows, this, m_Ids.nGraphic, m_Ids.nGraphicKind, m_Ids.nGraphicList); }
  void ChooseMark() { ChooseMarkInto(m_Rows, this, m_Ids.nMark, m_Ids.nMarkList); }

  cRecordListRow<cEdCondition> m_CondRow;
};

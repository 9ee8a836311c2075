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

#include "controls/canvas.h"
#include "controls/fillers.h"
#include "controls/list.h"
#include "controls/page_step.h"
#include "data/global/globals.h"
#include "data/palette/edchara.h"
#include "data/palette/palette_texts.h"
#include "data/stage/stage_context.h"
#include "editor/data_windows/data_sheet.h"
#include "editor/pages/cond_list.h"
#include "editor/pages/graphic_dlg.h"
#include "editor/pages/page_base.h"
#include "editor/pages/page_engine.h"
#include "editor/pages/page_helpers.h"
#include "editor/pages/record_list_row.h"
#include "editor/services/chips.h"
#include "editor/services/editconfig.h"
#include "editor/services/editor_shell.h"
#include "editor/services/list_configs.h"
#include "editor/services/list_text.h"
#include "editor/services/stage_editor.h"
#include "resources/controls_ids.h"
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

template <>
struct sEntryKind<cEdChara> {
  static constexpr int kLayer = LAYER_CHARA;
  static V<cEdChara>& Common() { return g_CommonPalette.m_vChara; }
  static V<cEdChara>& Stage() { return g_Stage.m_vCharaPalette; }
  static cCellLayer<cEdChara>& Cells() { return g_Stage.m_vChara; }
  static cEdChara*& Edited() { return lpEditChara; }
  static void RefreshStage() { g_Stage.UpdateCharaInheritStage(); }
  static void RefreshCommon() { g_Stage.UpdateCharaInheritCommon(); }
};

// The store of a data sheet's Apply by the edit context: the working copy into the placed
// cell (with an undo step of its layer), into the stage or common palette through the
// palette copy that "←"/"→" stepped through (null: none), or into the project's default
// entry. Only a change marks the stage or the common palette changed, and brings the
// entries and cells that inherit from a changed palette up to date.
template <class T>
void StoreByEditContext(V<T>* paletteCopy, const T& work) {
  using Kind = sEntryKind<T>;
  switch (nEditTarget) {
    case EDIT_CELL:
      StoreInCell(Kind::Cells(), static_cast<const T*>(Kind::Edited()), Kind::kLayer, work);
      break;
    case EDIT_STAGE_PALETTE:
      if (!paletteCopy || !StoreInPalette(Kind::Stage(), *paletteCopy, nEditIndex, work)) break;
      Kind::RefreshStage();
      bStageChanged = 1;
      break;
    case EDIT_COMMON_PALETTE:
      if (!paletteCopy || !StoreInPalette(Kind::Common(), *paletteCopy, nEditIndex, work)) break;
      Kind::RefreshCommon();
      bCommonChanged = 1;
      break;
    case EDIT_PRJ_OPTION:
      if (Kind::Edited()) *Kind::Edited() = work;
      break;
    default:
      break;
  }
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

template <class T>
class cEntryPage : public cSheetPage {
 public:
  using Kind = sEntryKind<T>;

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

  // Apply (the sheet's OK or Apply): the sheet's page remembered, the controls to the
  // working copy, the working copy stored by the edit context. A placed cell that changes
  // gets an undo step of its layer first; a palette that changes takes the whole copy and
  // the entries and cells that inherit from it are brought up to date. Only a change marks
  // the stage or the common palette changed.
  void Apply() {
    RememberSheetPage();
    CtrlToData();
    StoreByEditContext(&m_vPalette, m_Work);
  }

  T m_Work;                // the working copy every control is bound to
  V<T> m_vPalette;         // the palette copy (stage or common palette entries)
  V<cStr> m_vSourceNames;  // the items of the inheritance source entry combo box
  cCtrlListItem<cEdCondition> m_Conds;
  V<cEdCondition> m_vCondWork;
  cEdCondition m_CondCurrent;
  V<cCtrlCanvasItem> m_vPreview;  // the graphic's and the top right preview, 32 x 32

 protected:
  cEntryPage(const sEntryPageIds& ids, cDlg* parent, cWndList* list)
      : cSheetPage(ids.nDialog, parent, list), m_Ids(ids) {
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
    m_Rows.Combo(m_Ids.nSource, &m_Work.m_cInheritKind, InheritSourceTable(), 0);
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

  // Every control shows the working copy, within the ranges of its values.
  void ShowRecord() override {
    PrepareRanges();
    DataToCtrl();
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

  void OnAttached() override {
    ApplyListConfig(m_Conds, g_ListAppearConds);
    if (HasPalette()) {
      SetNoText(Label(), nEditIndex);
    } else {
      for (WORD id : {m_Ids.nNumber, m_Ids.nPrev, m_Ids.nNext}) m_Rows.Show(id, false);
    }
  }
  void OnShown() override { m_Conds.SelectOnly(0, 1); }

  void OnSetActive() override {
    Show();
    UpdateCtrlState();
    if (HasPalette()) SetNoText(Label(), nEditIndex);
  }
  void OnKillActive() override { CtrlToData(); }
  bool OnApply() override {
    Apply();
    return true;
  }
  void OnReset() override { RememberSheetPage(); }

  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    AppearCondsMessage(*this, m_Conds, message, wParam, lParam);
  }
  void OnDestroyed() override {
    if (iEditorShell* shell = GetEditorShell()) Kind::NoticeClosed(*shell);
  }

  // The condition list's commands, then the "継承→" boxes.
  bool OnPageCommand(WPARAM wParam, bool* changed) override {
    return m_CondRow.Command(wParam, changed) ||
           InheritBoxCommand(*this, m_vGroups, wParam, [this] { ApplyInheritance(); });
  }

  void ChooseGraphic() { ChooseGraphicInto(m_Rows, this, m_Ids.nGraphic, m_Ids.nGraphicKind, m_Ids.nGraphicList); }
  void ChooseMark() { ChooseMarkInto(m_Rows, this, m_Ids.nMark, m_Ids.nMarkList); }

  cRecordListRow<cEdCondition> m_CondRow;
  long long m_nSourceListed = -1;  // the source palette m_vSourceNames lists
};

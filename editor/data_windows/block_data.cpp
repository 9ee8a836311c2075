/*
 * Edits one block entry on a sheet with a single page. The page adds rows bound to the working
 * copy m_Work, and its rules keep X within the chosen action's range and the item names on the
 * chosen palette. OnRecord resets the remembered action, so that loading an entry is not taken for
 * a choice by the person. The sheet passes Apply to the page and holds the global pointer to the
 * open block sheet.
 */
#include "editor/data_windows/block_data.h"

#include "editor/services/editor_shell.h"

namespace {

const sEntryPageIds kBlockIds = {
    .nDialog = IDD_BLOCK_PAGE,
    .nSource = IDC_BLOCK_SOURCE,
    .nSourceEntry = IDC_BLOCK_SOURCE_ENTRY,
    .nPrev = IDC_BLOCK_PREV,
    .nNext = IDC_BLOCK_NEXT,
    .nNumber = IDC_BLOCK_NUMBER,
    .nName = IDC_BLOCK_NAME,
    .nConds = IDC_APPEAR_CONDS,
    .nCondInsert = IDC_BLOCK_COND_INSERT,
    .nCondEdit = IDC_BLOCK_COND_EDIT,
    .nCondDelete = IDC_BLOCK_COND_DELETE,
    .nJudge = IDC_BLOCK_JUDGE,
    .nOnce = IDC_BLOCK_ONCE,
    .nGraphicKind = IDC_BLOCK_GRAPHIC_KIND,
    .nGraphic = IDC_BLOCK_GRAPHIC,
    .nGraphicSpin = IDC_BLOCK_GRAPHIC_SPIN,
    .nFrame = IDC_BLOCK_FRAME,
    .nFrameSpin = IDC_BLOCK_FRAME_SPIN,
    .nGraphicList = IDC_BLOCK_GRAPHIC_LIST,
    .nTransparent = IDC_BLOCK_TRANSPARENT,
    .nMarkKind = IDC_BLOCK_MARK_KIND,
    .nMark = IDC_BLOCK_MARK,
    .nMarkSpin = IDC_BLOCK_MARK_SPIN,
    .nMarkList = IDC_BLOCK_MARK_LIST,
    .nPreviewGraphic = IDC_BLOCK_PREVIEW_GRAPHIC,
    .nPreview = IDC_BLOCK_PREVIEW,
};

// The eleven field groups of a block, in the order of its inheritance flags.
std::vector<sInheritGroup> BlockGroups() {
  // Each group names its inherit box, its flag index and the controls it governs. The last list
  // includes controls such as X and the item entry, which the rules in OwnRules also enable or
  // disable.
  return {
      {IDC_BLOCK_INHERIT_NAME, 0, {IDC_BLOCK_NAME}, {}},
      {IDC_BLOCK_INHERIT_CONDS,
       1,
       {IDC_APPEAR_CONDS, IDC_BLOCK_COND_INSERT, IDC_BLOCK_COND_EDIT, IDC_BLOCK_COND_DELETE, IDC_BLOCK_JUDGE,
        IDC_BLOCK_ONCE},
       {}},
      {IDC_BLOCK_INHERIT_GRAPHIC,
       2,
       {IDC_BLOCK_GRAPHIC_KIND},
       {IDC_BLOCK_GRAPHIC, IDC_BLOCK_GRAPHIC_LIST, IDC_BLOCK_FRAME}},
      {IDC_BLOCK_INHERIT_FRONT, 3, {IDC_BLOCK_FRONT}, {}},
      {IDC_BLOCK_INHERIT_TRANSPARENT, 4, {IDC_BLOCK_TRANSPARENT}, {}},
      {IDC_BLOCK_INHERIT_MARK, 5, {IDC_BLOCK_MARK_KIND}, {IDC_BLOCK_MARK, IDC_BLOCK_MARK_LIST}},
      {IDC_BLOCK_INHERIT_TYPE, 6, {IDC_BLOCK_TYPE}, {}},
      {IDC_BLOCK_INHERIT_SIDE, 7, {IDC_BLOCK_SIDE}, {}},
      {IDC_BLOCK_INHERIT_ACTION, 8, {IDC_BLOCK_ACTION}, {IDC_BLOCK_ACTION_X}},
      {IDC_BLOCK_INHERIT_ITEM, 9, {IDC_BLOCK_ITEM_SOURCE}, {IDC_BLOCK_ITEM}},
      {IDC_BLOCK_INHERIT_SUMMON, 10, {IDC_BLOCK_NO_SUMMON}, {}},
  };
}

// Wide enough for every action's range; the row starts with it and is narrowed by SetRange.
constexpr int32_t kActionXBound = 999;

}  // namespace

// A range of 0 to 0 marks an action without a parameter, which the action rule uses to disable X.
sActionRange BlockActionRange(long long action) {
  switch (action) {
    case 1:  // ジャンプ X=高さ(hbl)
      return {1, 20, 7};
    case 3:  // 移動速度変更 X=％
      return {0, 500, 200};
    case 4:  // 左移動 X=移動速度
    case 5:  // 右移動 X=移動速度
      return {1, 200, 30};
    default:  // なし, ジャンプ禁止: no parameter
      return {0, 0, 0};
  }
}

cBlockDataPage::cBlockDataPage(cDlg* parent, cWndList* list) : cEntryPage(kBlockIds, parent, list) {
  Build(BlockGroups());
}

void cBlockDataPage::AddOwnRows() {
  m_Rows.Check(IDC_BLOCK_FRONT, &m_Work.m_bFront);
  m_Rows.Check(IDC_BLOCK_NO_SUMMON, &m_Work.m_bNoSummon);
  m_Rows.Edit(IDC_BLOCK_ACTION_X, &m_Work.m_nActionX, -kActionXBound, kActionXBound, IDC_BLOCK_ACTION_X_SPIN, 1);
  m_Rows.Combo(IDC_BLOCK_TYPE, &m_Work.m_cBlockType, g_strBlockType, 0);
  // Offset -1 makes the first item stand for the value -1.
  m_Rows.Combo(IDC_BLOCK_SIDE, &m_Work.m_cIneffSide, g_strIneffSide, -1);
  m_Rows.Combo(IDC_BLOCK_ACTION, &m_Work.m_cAction, g_strBlockAction, 0);
  // A common palette entry and the default block take items of the common palette only.
  const bool stageItems = nEditTarget == EDIT_CELL || nEditTarget == EDIT_STAGE_PALETTE;
  m_Rows.Combo(IDC_BLOCK_ITEM_SOURCE, &m_Work.m_cItemSrc, stageItems ? g_strItemSrcStage : g_strItemSrcCommon, 0);
  // Item numbers start at 1, so the first name stands for entry 1. The row refers to m_vItemNames
  // itself, which ListItems refills.
  m_Rows.Combo(IDC_BLOCK_ITEM, &m_Work.m_sItemNum, &m_vItemNames, 1);
}

void cBlockDataPage::OwnRules() {
  // The action: X takes the action's range; a new action chosen by the person gives X its
  // default (an inherited one keeps the source's X).
  m_Rows.Step([this] {
    const long long action = Value(IDC_BLOCK_ACTION);
    const sActionRange range = BlockActionRange(action);
    iPageEdit* x = m_Rows.EditOf(IDC_BLOCK_ACTION_X);
    if (!x) return;
    x->SetRange(range.nMin, range.nMax);
    const bool chosen = !m_Rows.Checked(IDC_BLOCK_INHERIT_ACTION);
    // Only a change from a known action counts: going from 4 to 3 sets X to 200, while the first
    // run after a load, with -1 remembered, leaves the stored X to Reapply.
    if (chosen && m_nPrevAction != -1 && m_nPrevAction != action) {
      x->SetShown(range.nDefault);
    } else {
      x->Reapply();
    }
    // Recorded for an inherited action too, so clearing the inherit box later does not by itself
    // count as a new action.
    m_nPrevAction = static_cast<int>(action);
    // Both bounds are tested because action 3 has minimum 0 but still takes a parameter, up to
    // 500.
    m_Rows.Enable(IDC_BLOCK_ACTION_X, range.nMin != 0 || range.nMax != 0);
  });
  // The taken item: its entry is chosen from the item palette named.
  m_Rows.Step([this] {
    const long long source = Value(IDC_BLOCK_ITEM_SOURCE);
    ListItems(source);
    // Source 0 takes no item: the entry is disabled, and ListItems leaves the names as they were.
    m_Rows.Enable(IDC_BLOCK_ITEM, source != 0);
  });
}

void cBlockDataPage::OwnRanges() {
  // Reads the action from the working record, not from the combo box as the action rule does.
  const sActionRange range = BlockActionRange(m_Work.m_cAction);
  if (iPageEdit* x = m_Rows.EditOf(IDC_BLOCK_ACTION_X)) x->SetRange(range.nMin, range.nMax);
}

void cBlockDataPage::OnRecord() {
  // Without this, moving from a record with action 4 to one with action 3 would replace the second
  // record's stored X with 200.
  m_nPrevAction = -1;
  ListItems(m_Work.m_cItemSrc);
}

void cBlockDataPage::ListItems(long long source) {
  if (source != INHERIT_COMMON && source != INHERIT_STAGE) return;
  // The rule can run often, so the names are rebuilt only when the palette changes.
  if (source == m_nItemsListed) return;
  m_nItemsListed = source;
  MakePaletteNameList(m_vItemNames, source == INHERIT_COMMON ? g_CommonPalette.m_vItem : g_Stage.m_vItemPalette);
  // Passed on after the refill, so that the combo box takes the new names.
  if (iPageCombo* combo = m_Rows.ComboOf(IDC_BLOCK_ITEM)) combo->SetItems(&m_vItemNames);
}

// ---- the sheet ----

cBlockDataSheet::cBlockDataSheet(cDlg* parent, cWndList* list, cBlockDataSheet** holder) : cPropSheet(1, parent, list) {
  Register(holder);
  // One data sheet is current at a time: the other kinds' pointers are cleared here, but their
  // sheets are not destroyed.
  lpBlockDataSheet = this;
  lpCharaDataSheet = nullptr;
  lpItemDataSheet = nullptr;
}

cBlockDataSheet::~cBlockDataSheet() {
  // The window first, so that its going tells a whole sheet.
  Destroy();
  // A newer block sheet may already have taken the pointer, and it must not lose it when this one
  // goes.
  if (lpBlockDataSheet == this) lpBlockDataSheet = nullptr;
}

bool cBlockDataSheet::Create() {
  m_lpPage = NewPage<cBlockDataPage>();
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "ブロックデータ");
  // Comes after the sheet is created, since there is no tab to select before that.
  SetCurSel(EditConfig.m_nBlockSheetPage);
  return true;
}

bool cBlockDataSheet::OnApply() {
  m_lpPage->Apply();
  return true;
}

void cBlockDataSheet::OnClosed() {
  if (iEditorShell* shell = GetEditorShell()) shell->OnBlockDataClose();
}

std::unique_ptr<iDataWindow> MakeBlockDataWindow(int, cDlg* parent, cWndList* list) {
  return MakeHeldSheet<cBlockDataSheet>(parent, list);
}

/*
 * Puts together the sheet that edits one item entry on two pages. The tables name the controls and
 * inheritance groups of the basic page for the shared entry page, which does the common work, and
 * the page adds rows for the offsets and the Z order. Each page edits its own working copy, and
 * CopyToPage carries it across. Only the basic page stores the entry, so the effect page's copy
 * must have reached it before OnApply runs.
 */
#include "editor/data_windows/item_data.h"

#include "editor/services/editor_shell.h"

namespace {

// The names must stay in the order in which sEntryPageIds declares them, as C++ demands of
// designated initialisers.
const sEntryPageIds kItemIds = {
    .nDialog = IDD_ITEM_PAGE,
    .nSource = IDC_ITEM_SOURCE,
    .nSourceEntry = IDC_ITEM_SOURCE_ENTRY,
    .nPrev = IDC_ITEM_PREV,
    .nNext = IDC_ITEM_NEXT,
    .nNumber = IDC_ITEM_NUMBER,
    .nName = IDC_ITEM_NAME,
    .nConds = IDC_APPEAR_CONDS,
    .nCondInsert = IDC_ITEM_COND_INSERT,
    .nCondEdit = IDC_ITEM_COND_EDIT,
    .nCondDelete = IDC_ITEM_COND_DELETE,
    .nJudge = IDC_ITEM_JUDGE,
    .nOnce = IDC_ITEM_ONCE,
    .nGraphicKind = IDC_ITEM_GRAPHIC_KIND,
    .nGraphic = IDC_ITEM_GRAPHIC,
    .nGraphicSpin = IDC_ITEM_GRAPHIC_SPIN,
    .nFrame = IDC_ITEM_FRAME,
    .nFrameSpin = IDC_ITEM_FRAME_SPIN,
    .nGraphicList = IDC_ITEM_GRAPHIC_LIST,
    .nTransparent = IDC_ITEM_TRANSPARENT,
    .nMarkKind = IDC_ITEM_MARK_KIND,
    .nMark = IDC_ITEM_MARK,
    .nMarkSpin = IDC_ITEM_MARK_SPIN,
    .nMarkList = IDC_ITEM_MARK_LIST,
    .nPreviewGraphic = IDC_ITEM_PREVIEW_GRAPHIC,
    .nPreview = IDC_ITEM_PREVIEW,
};

// The field groups of flags 0-7, which this page shows.
std::vector<sInheritGroup> ItemGroups() {
  // Each row gives the inheritance box, its flag number and the controls it governs; for the
  // graphic and the mark the kind stands in the first list, the controls that go with it in the
  // second.
  return {
      {IDC_ITEM_INHERIT_NAME, 0, {IDC_ITEM_NAME}, {}},
      {IDC_ITEM_INHERIT_CONDS,
       1,
       {IDC_APPEAR_CONDS, IDC_ITEM_COND_INSERT, IDC_ITEM_COND_EDIT, IDC_ITEM_COND_DELETE, IDC_ITEM_JUDGE,
        IDC_ITEM_ONCE},
       {}},
      {IDC_ITEM_INHERIT_OFFSET_X, 2, {IDC_ITEM_OFFSET_X}, {}},
      {IDC_ITEM_INHERIT_OFFSET_Y, 3, {IDC_ITEM_OFFSET_Y}, {}},
      {IDC_ITEM_INHERIT_GRAPHIC, 4, {IDC_ITEM_GRAPHIC_KIND}, {IDC_ITEM_GRAPHIC, IDC_ITEM_GRAPHIC_LIST, IDC_ITEM_FRAME}},
      {IDC_ITEM_INHERIT_Z, 5, {IDC_ITEM_Z}, {}},
      {IDC_ITEM_INHERIT_TRANSPARENT, 6, {IDC_ITEM_TRANSPARENT}, {}},
      {IDC_ITEM_INHERIT_MARK, 7, {IDC_ITEM_MARK_KIND}, {IDC_ITEM_MARK, IDC_ITEM_MARK_LIST}},
  };
}

constexpr int16_t kOffsetBound = 640;

}  // namespace

cItemBasicPage::cItemBasicPage(cDlg* parent, cWndList* list) : cEntryPage(kItemIds, parent, list) {
  // Called from this constructor, not the base's, where a virtual call would not yet reach this
  // class's AddOwnRows.
  Build(ItemGroups());
}

void cItemBasicPage::AddOwnRows() {
  // The minus turns the bound into an int, hence the cast back to the field's 16-bit type.
  m_Rows.Edit(IDC_ITEM_OFFSET_X, &m_Work.m_sOffsetX, static_cast<int16_t>(-kOffsetBound), kOffsetBound,
              IDC_ITEM_OFFSET_X_SPIN, int16_t{1});
  m_Rows.Edit(IDC_ITEM_OFFSET_Y, &m_Work.m_sOffsetY, static_cast<int16_t>(-kOffsetBound), kOffsetBound,
              IDC_ITEM_OFFSET_Y_SPIN, int16_t{1});
  m_Rows.Edit(IDC_ITEM_Z, &m_Work.m_cZ, int8_t{0}, int8_t{7}, IDC_ITEM_Z_SPIN, int8_t{1});
}

void cItemBasicPage::TakeWork(const cEdItem& work) {
  SetRecord(&work);
  // Before the page has its window there are no controls to fill, and the record alone is set.
  if (m_hWnd) Show();
}

// ---- the sheet ----

cItemDataSheet::cItemDataSheet(cDlg* parent, cWndList* list, cItemDataSheet** holder) : cPropSheet(1, parent, list) {
  Register(holder);
  // The item sheet becomes the current data sheet; these lines only reset the other two pointers
  // and destroy nothing.
  lpItemDataSheet = this;
  lpBlockDataSheet = nullptr;
  lpCharaDataSheet = nullptr;
}

cItemDataSheet::~cItemDataSheet() {
  // The window first, so that its going tells a whole sheet.
  Destroy();
  // A newer sheet may already have put itself here, and its pointer must stay.
  if (lpItemDataSheet == this) lpItemDataSheet = nullptr;
}

bool cItemDataSheet::Create() {
  // In tab order.
  m_lpBasicPage = NewPage<cItemBasicPage>();
  m_lpEffectPage = NewPage<cItemEffectPage>(this);
  // The title and the page choice below need the made sheet, so a failure leaves before them.
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "アイテムデータ");
  SetCurSel(EditConfig.m_nItemSheetPage);
  return true;
}

bool cItemDataSheet::OnApply() {
  m_lpBasicPage->Apply();
  return true;
}

void cItemDataSheet::OnClosed() {
  if (iEditorShell* shell = GetEditorShell()) shell->OnItemDataClose();
}

// A page not made yet is passed over, and any other value of `which` copies nothing.
void cItemDataSheet::CopyToPage(const cEdItem& item, int which) {
  if (which == ITEM_COPY_TO_EFFECT && m_lpEffectPage) m_lpEffectPage->SetRecord(&item);
  if (which == ITEM_COPY_TO_BASIC && m_lpBasicPage) m_lpBasicPage->TakeWork(item);
}

std::unique_ptr<iDataWindow> MakeItemDataWindow(int, cDlg* parent, cWndList* list) {
  return MakeHeldSheet<cItemDataSheet>(parent, list);
}

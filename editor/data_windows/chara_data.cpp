#include "editor/data_windows/chara_data.h"

#include "editor/services/editor_shell.h"

cCharaDataSheet::cCharaDataSheet(cDlg* parent, cWndList* list, cCharaDataSheet** holder) : cPropSheet(1, parent, list) {
  Register(holder);
  lpCharaDataSheet = this;
  lpBlockDataSheet = nullptr;
  lpItemDataSheet = nullptr;
  // Every character has a flow: one without is given the default flow in the entry
  // itself, before the pages copy it.
  if (lpEditChara && lpEditChara->m_vFlow.empty()) lpEditChara->m_vFlow.push_back(cEdFlow());
  if (nEditTarget == EDIT_STAGE_PALETTE) m_vPalette = g_Stage.m_vCharaPalette;
  if (nEditTarget == EDIT_COMMON_PALETTE) m_vPalette = g_CommonPalette.m_vChara;
}

cCharaDataSheet::~cCharaDataSheet() {
  // The window first, so that its going tells a whole sheet.
  Destroy();
  if (lpCharaDataSheet == this) lpCharaDataSheet = nullptr;
}

bool cCharaDataSheet::Create() {
  // In tab order, as eCharaPage counts them.
  m_lpBasicPage = NewPage<cCharaBasicPage>(this);
  m_lpLookPage = NewPage<cCharaLookPage>(this);
  m_lpStatusPage = NewPage<cCharaStatusPage>(this);
  m_lpFlowPage = NewPage<cCharaFlowPage>(this);
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "キャラデータ");
  SetCurSel(EditConfig.m_nCharaSheetPage);
  return true;
}

bool cCharaDataSheet::OnApply() {
  // The current page's working copy is the whole entry (OK and Apply leave it first, which
  // brings the other pages level), and it stores it once.
  if (cCharaPage* page = Page(GetCurSel())) page->Apply();
  return true;
}

void cCharaDataSheet::OnClosed() {
  if (iEditorShell* shell = GetEditorShell()) shell->OnCharaDataClose();
}

cCharaPage* cCharaDataSheet::Page(int index) const {
  switch (index) {
    case CHARA_PAGE_BASIC:
      return m_lpBasicPage;
    case CHARA_PAGE_LOOK:
      return m_lpLookPage;
    case CHARA_PAGE_STATUS:
      return m_lpStatusPage;
    case CHARA_PAGE_FLOW:
      return m_lpFlowPage;
    default:
      return nullptr;
  }
}

void cCharaDataSheet::SyncPages(const cEdChara& work, int page) {
  for (int index = CHARA_PAGE_BASIC; index <= CHARA_PAGE_FLOW; ++index) {
    cCharaPage* other = Page(index);
    if (index != page && other) other->TakeWork(work);
  }
}

std::unique_ptr<iDataWindow> MakeCharaDataWindow(int, cDlg* parent, cWndList* list) {
  return MakeHeldSheet<cCharaDataSheet>(parent, list);
}

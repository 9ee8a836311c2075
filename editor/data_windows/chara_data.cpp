#include "editor/data_windows/chara_data.h"

#include <new>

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
  // The pages first: their windows go, and they leave the window list.
  delete m_lpFlowPage;
  delete m_lpStatusPage;
  delete m_lpLookPage;
  delete m_lpBasicPage;
  m_lpBasicPage = nullptr;
  m_lpLookPage = nullptr;
  m_lpStatusPage = nullptr;
  m_lpFlowPage = nullptr;
  if (lpCharaDataSheet == this) lpCharaDataSheet = nullptr;
}

bool cCharaDataSheet::Create() {
  m_lpBasicPage = new (std::nothrow) cCharaBasicPage(m_lpParentClass, m_lpWndList, this);
  m_lpLookPage = new (std::nothrow) cCharaLookPage(m_lpParentClass, m_lpWndList, this);
  m_lpStatusPage = new (std::nothrow) cCharaStatusPage(m_lpParentClass, m_lpWndList, this);
  m_lpFlowPage = new (std::nothrow) cCharaFlowPage(m_lpParentClass, m_lpWndList, this);
  if (!m_lpBasicPage || !m_lpLookPage || !m_lpStatusPage || !m_lpFlowPage) {
    OutOfMemory();
    return false;
  }
  for (cDlg* page : std::initializer_list<cDlg*>{m_lpBasicPage, m_lpLookPage, m_lpStatusPage, m_lpFlowPage}) {
    m_Pages.push_back(page);
  }
  if (!cPropSheet::Create()) return false;
  SetWindowTextA(m_hSheet, "キャラデータ");
  SetCurSel(EditConfig.m_nCharaSheetPage);
  return true;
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

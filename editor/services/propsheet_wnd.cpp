#include "editor/services/propsheet_wnd.h"

#include <algorithm>
#include <new>

#include "runtime/base/helpers.h"
#include "runtime/base/mainwnd.h"

cPropSheet::cPropSheet(int modeless, cDlg* parent, cWndList* list)
    : m_bModeless(modeless), m_hParent(parent ? parent->m_hWnd : nullptr), m_lpParentClass(parent), m_lpWndList(list) {}

cPropSheet::~cPropSheet() {
  // A sheet deleted while it is open takes its window along instead of leaving it empty
  // on the screen.
  if (m_bModeless && m_hSheet) {
    DestroyWindow(m_hSheet);
    m_hSheet = nullptr;
  }
  m_lpPageHandles.reset();
  if (!m_lpWndList || !m_lpWndList->RemoveSheet(m_lpKey)) ErrorBoxf("ウインドウの破棄に失敗！");
  m_Pages.clear();
}

bool cPropSheet::Create() {
  m_bModeless = 1;
  for (cDlg* page : m_Pages) {
    page->m_bModeless = m_bModeless;
    page->m_lpSheet = this;
    page->m_lpParentClass = m_lpParentClass;
    page->m_nKind = 2;
  }
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(m_hParent, GWLP_HINSTANCE));
  const size_t count = m_Pages.size();
  m_lpPageHandles.reset(new (std::nothrow) HPROPSHEETPAGE[count ? count : 1]);
  if (!m_lpPageHandles) OutOfMemory();
  for (size_t i = 0; i < count; ++i) {
    PROPSHEETPAGEA psp{};
    psp.dwSize = sizeof(psp);
    psp.hInstance = instance;
    psp.pszTemplate = MAKEINTRESOURCEA(m_Pages[i]->m_nResId);
    // A page object's procedure takes it from the PROPSHEETPAGE that WM_INITDIALOG brings
    // (the same page run as a dialog of its own gets the object itself).
    const DLGPROC proc = m_Pages[i]->m_lpDlgProc;
    psp.pfnDlgProc = proc == &cDlg::ObjectProc ? &cDlg::PageProc : proc;
    psp.lParam = reinterpret_cast<LPARAM>(m_Pages[i]);
    m_lpPageHandles[i] = CreatePropertySheetPageA(&psp);
  }
  PROPSHEETHEADERA header{};
  header.dwSize = sizeof(header);
  header.dwFlags = PSH_MODELESS | PSH_USECALLBACK;
  header.hwndParent = m_hParent;
  header.hInstance = instance;
  header.nPages = static_cast<UINT>(count);
  header.nStartPage = 0;
  header.phpage = m_lpPageHandles.get();
  header.pfnCallback = &cPropSheet::PropSheetProc;
  const INT_PTR made = PropertySheetA(&header);
  // The layer answers -1 for a sheet it could not make.
  m_hSheet = made == -1 ? nullptr : reinterpret_cast<HWND>(made);
  for (cDlg* page : m_Pages) page->m_hSheet = m_hSheet;
  if (!m_hSheet) {
    ErrorBoxf("ウインドウの生成に失敗！");
    PostCloseTo(m_hParent);
    return false;
  }
  return true;
}

int cPropSheet::PropSheetProc(HWND window, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED) {
    const auto ex = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
    SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(ex & ~WS_EX_CONTEXTHELP));
  }
  return 0;
}

void cPropSheet::Destroy() {
  if (!m_bModeless || !m_hSheet) return;
  DestroyWindow(m_hSheet);
  m_hSheet = nullptr;
  // The pages' windows went with the sheet's: they are no longer registered windows.
  if (m_lpWndList) {
    for (cDlg* page : m_Pages) m_lpWndList->m_Dialogs.remove(page);
  }
}

void cPropSheet::SetCurSel(int index) { SendMessageA(m_hSheet, PSM_SETCURSEL, static_cast<WPARAM>(index), -1); }

int cPropSheet::GetCurSel() {
  auto tab = reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_GETTABCONTROL, 0, 0));
  return static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
}

void cPropSheet::RedrawCurPage() {
  const int index = GetCurSel();
  if (index >= 0 && static_cast<size_t>(index) < m_Pages.size()) m_Pages[static_cast<size_t>(index)]->Redraw();
}

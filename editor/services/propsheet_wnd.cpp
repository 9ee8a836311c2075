#include "editor/services/propsheet_wnd.h"

#include <algorithm>
#include <new>

#include "runtime/base/helpers.h"
#include "runtime/base/mainwnd.h"

cPropSheet::cPropSheet(int modeless, cDlg* parent, cWndList* list)
    : m_bModeless(modeless), m_hParent(parent ? parent->m_hWnd : nullptr), m_lpParentClass(parent), m_lpWndList(list) {}

cPropSheet::~cPropSheet() {
  // One order for every sheet: the sheet's window first, then the page objects, the last
  // added first. The window takes every page's window along while all the page objects
  // still exist, since a page's window may call into another page as it closes; then the
  // objects go in the reverse of their making, as a class's members do, so no page
  // outlives one made before it. A derived sheet's OnClosed needs the sheet whole: its
  // destructor calls Destroy first, and the window is found gone here.
  Destroy();
  m_lpPageHandles.reset();
  if (!m_lpWndList || !m_lpWndList->RemoveSheet(m_lpKey)) ErrorBoxf("ウインドウの破棄に失敗！");
  while (!m_Pages.empty()) m_Pages.pop_back();
}

bool cPropSheet::Create() {
  if (m_bPageMissing) {
    OutOfMemory();
    return false;
  }
  m_bModeless = 1;
  for (const auto& page : m_Pages) {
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
    psp.lParam = reinterpret_cast<LPARAM>(m_Pages[i].get());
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
  for (const auto& page : m_Pages) page->m_hSheet = m_hSheet;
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
    for (const auto& page : m_Pages) m_lpWndList->m_Dialogs.remove(page.get());
  }
}

bool cPropSheet::PageApplies(const cDlg* page) {
  if (!IsFirstPage(page)) return true;
  if (!OnApply()) return false;
  WakeOwner();
  return true;
}

void cPropSheet::PageResets(const cDlg* page) {
  if (IsFirstPage(page)) WakeOwner();
}

void cPropSheet::PageGoes(const cDlg* page) {
  // A sheet that never had its window (its making failed) never opened: nothing closed.
  if (IsFirstPage(page) && m_hSheet) OnClosed();
}

void cPropSheet::WakeOwner() const {
  if (m_hParent) PostMessageA(m_hParent, WM_NULL, 0, 0);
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

std::vector<cDlg*> cPropSheet::Pages() const {
  std::vector<cDlg*> pages;
  for (const auto& page : m_Pages) pages.push_back(page.get());
  return pages;
}
